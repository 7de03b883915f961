#pragma once

#include "command_line.h"
#include "console.h"
#include "view_model/state_container.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class Interruption;

/// The commands of orvanto-cli, each on the client's own view models. Each gives the exit status.
class CliCommands
{
public:
    explicit CliCommands(Console &console);

    QCoro::Task<int> run(Invocation invocation);
    /// The signal that ended the command (after the camera was left), or 0.
    int interruptingSignal() const { return m_signal; }

private:
    QCoro::Task<int> login(QString identifier);
    QCoro::Task<int> logout();
    QCoro::Task<int> cameras(bool json, bool showIndex);
    QCoro::Task<int> status(QStringList titles, bool json);
    QCoro::Task<int> control(QString title, std::optional<int> index);
    QCoro::Task<int> url(
        QString title, std::optional<int> index, std::optional<VideoQuality> quality, bool reveal);

    /// The cameras list's fetch; prints "Error: " and the failure when it fails.
    QCoro::Task<const CameraList *> fetchCameras();
    /// A card's view model for each camera, after both of its checks have ended.
    QCoro::Task<std::vector<CameraViewModel *>> checkCameras(CameraList cameras);
    /// Opens the camera as a tap on its card does: the view model of the camera view, or null
    /// with the reason printed (and the exit status in m_openFailure). A title that several
    /// cameras share needs `index`.
    QCoro::Task<CameraViewModel *> openCamera(QString title, std::optional<int> index);
    /// Runs each line read as a control command until the input ends or a signal comes; false
    /// when a command failed.
    QCoro::Task<bool> runSession(
        CameraViewModel *view, UserViewModel *user, Interruption &interruption);
    /// The camera-server login in the user state, or an error line and no value.
    std::optional<Credentials> storedCredentials();

    void fail(const QString &message);

    Console &m_console;
    StateContainer m_state;
    int m_signal = 0;
    int m_openFailure = 1;
};
