#pragma once

#include "model/camera/camera.h"
#include "protocol/credentials.h"
#include "sim/scenario.h"
#include "sim/simulator.h"
#include "model/user_state.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <QStringList>

#include <memory>

/// Shared set-up of the integration tests that drive one camera against the simulated servers.
namespace simfixture {

/// The simulator on ephemeral loopback ports without video; null with `error` set on failure.
std::unique_ptr<sim::Simulator> start(const sim::Scenario &scenario, QString *error);

/// Makes the client use the scenario's Pardex controller login.
void usePardexLoginOf(const sim::Scenario &scenario);

/// Makes the client use `supportSite` and the scenario's Pardex controller login.
void useSite(const QUrl &supportSite, const sim::Scenario &scenario);

/// A camera of `type`, number `number`, at the addresses and ports of server `serverId`.
std::shared_ptr<Camera> cameraOnServer(
    const sim::Scenario &scenario, const QString &type, const QString &serverId, int number = 1);

/// A camera of `type` titled by its type, number `number` of server `serverId`.
sim::CameraConfig cameraOfType(const QString &type, const QString &serverId, int number = 1);

/// Stores `account`'s two sign-in records as a successful sign-in leaves them, after emptying
/// the store.
void storeSignIn(const sim::AccountConfig &account);

/// The camera servers' login of the sites below.
Credentials cameraLogin();
/// A user state holding cameraLogin().
UserState signedIn();

/// An account named `login` (password login + "-password") with three servers and no cameras:
/// an Axis "P7304" ("p7304", index 1), an Axis "P7214" ("single", 2) and a Pardex controller
/// ("pardex", 3). Server N answers at lan 127.0.<block>.N and wan 127.0.<block + 1>.N, with the
/// MAC address 00:40:8c:ab:cd:0N; each test program takes its own block.
sim::AccountConfig threeServerAccount(int block, const QString &login);
sim::Scenario scenarioOf(const sim::AccountConfig &account);
/// That account with a "Vorel" on the P7304, a "TARSEL" on the P7214 and a "Pardex1" on the
/// controller, each camera number 1.
sim::Scenario threeServerSite(int block, const QString &login);

/// Another device, of another MAC address, at `address` on the ports of `site`'s server
/// `serverId` (id "other-device"): it takes the camera login of that server's account and serves
/// streams, as a device that collects logins would. Its MAC address comes `macDelayMs` late.
sim::Scenario otherDeviceAt(
    const sim::Scenario &site, const QString &serverId, const QString &address, int macDelayMs);

/// The camera titled `title` of the simulator's site, its command channel open as the camera view
/// opens it: an Axis server's socket (firmware 5.51) or a Pardex controller's HTTP client.
std::shared_ptr<Camera> connected(const sim::Simulator &simulator, const QString &title);

/// The frames the camera titled `title` received that the simulator could decode, in order (those
/// its Axis server received for its other cameras left out).
QList<QJsonObject> frames(const sim::Simulator &simulator, const QString &title);
/// The commands of those frames.
QStringList commands(const sim::Simulator &simulator, const QString &title);

/// A site without video whose cameras a test drives one at a time, as the camera view does.
struct CameraSite
{
    std::unique_ptr<sim::Simulator> sim;
    QString underTest; // the title of the camera under test

    /// Starts the site and makes the client use its Pardex login; false with `error` set when it
    /// did not start.
    [[nodiscard]] bool start(const sim::Scenario &scenario, QString *error);
    /// The camera titled `title`, connected, from now on the camera under test.
    std::shared_ptr<Camera> connect(const QString &title);
    /// What the camera under test received, as frames() and commands() tell it.
    QList<QJsonObject> frames() const;
    QStringList commands() const;
};

/// The HTTP requests server `serverId` received, in order.
QList<QJsonObject> httpEvents(const sim::Simulator &simulator, const QString &serverId);
/// The same as "path?query" texts.
QStringList httpQueries(const sim::Simulator &simulator, const QString &serverId);

} // namespace simfixture
