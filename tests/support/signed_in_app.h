// Shared by the GUI tests that drive a whole simulated site through the client's window.
#pragma once

#include "data/store/key_value_store.h"
#include "sim/simulator.h"
#include "view_model/camera_view_session.h"

#include "support/app_window.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"

#include <QtTest>

#include <functional>
#include <memory>

/// The client's window signed in to a simulated site and open on its cameras list, as a
/// successful sign-in leaves it.
struct SignedInApp : AppWindow
{
    std::unique_ptr<sim::Simulator> sim;

    // The window goes before the site it talks to.
    ~SignedInApp() { engine.reset(); }

    /// Starts the simulator on `scenario`; false with `error` set when it did not start.
    [[nodiscard]] bool startSite(const sim::Scenario &scenario, QString *error)
    {
        sim = std::make_unique<sim::Simulator>(scenario);
        return sim->start(error);
    }

    /// Points the client at the site, stores the sign-in of its first account and loads the
    /// window on the cameras list; false when the window did not load.
    [[nodiscard]] bool signIn()
    {
        simfixture::useSite(sim->supportSiteUrl(), sim->scenario());
        simfixture::storeSignIn(sim->scenario().accounts.first());
        return load(QStringLiteral("/camerasList"));
    }

    /// startSite(), then signIn().
    [[nodiscard]] bool start(const sim::Scenario &scenario, QString *error)
    {
        if (!startSite(scenario, error))
            return false;
        if (signIn())
            return true;
        *error = QStringLiteral("the window did not load");
        return false;
    }

    /// Closes the window as AppWindow::close() does, then empties the store.
    [[nodiscard]] bool closeAndSignOut()
    {
        const bool ended = close();
        runTask(KeyValueStore::instance().removeAll());
        return ended;
    }

    /// The camera view's session; null on another page.
    CameraViewSession *session() const
    {
        return currentPage()->findChild<CameraViewSession *>(QStringLiteral("session"));
    }

    /// Opens the camera titled `title` as a tap on its card does, once its checks have passed,
    /// running `beforeTap` just before the tap, and waits until its view stands; false when its
    /// view did not open (callers verify it: a test must not go on without its view).
    [[nodiscard]] bool openCameraView(
        const QString &title, const std::function<void()> &beforeTap = {})
    {
        return openCamera(title, beforeTap)
            && QTest::qWaitFor([this] { return session() != nullptr; }, 5000)
            && QTest::qWaitFor([this] { return !busy(); }, 5000);
    }

    /// The commands the camera titled `title` received, in order.
    QStringList commands(const QString &title) const { return simfixture::commands(*sim, title); }
};
