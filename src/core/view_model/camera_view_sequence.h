#pragma once

#include "model/camera/camera.h"
#include "protocol/credentials.h"
#include "model/user_state.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <memory>

class CameraViewModel;

/// How the camera view's opening treats the two relay reads that follow the camera's init.
enum class RelayChecks {
    /// Started and left to run (the screen shows the video meanwhile).
    started,
    /// Waited for, so that what follows sees their outcome; a failed read is only reported.
    awaited,
};

/// The camera view's opening, apart from the video: an on/off camera gets CameraAxis.init with
/// the credentials, then its relays 0 and 1 read when it has relays; a Pardex1 gets its controller
/// client. Fails where init fails.
QCoro::Task<> activateCamera(QPointer<CameraViewModel> viewModel, Credentials credentials,
    UserState user, RelayChecks relayChecks = RelayChecks::started);

/// The camera view's leaving: off, stop-loop, rail stop, then light off where the light is taken
/// to stay on (a "P7304" server or a Pardex controller), each only where the camera has it. Every
/// step runs whatever the ones before did; the first failure is thrown once the last step is done.
QCoro::Task<> deactivateCamera(std::shared_ptr<Camera> camera);

/// A camera view's opening while it prepares its camera: its leave sequence waits for it, as a
/// preparation that ended after the leave would switch the camera on with nobody to switch it off.
class CameraActivation : public QObject
{
    Q_OBJECT

public:
    bool isDone() const { return m_done; }
    /// The preparation ended, well or not.
    void finish();

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
};

/// deactivateCamera once `activation` (none: nothing to wait for) has ended.
QCoro::Task<> deactivateAfter(
    std::shared_ptr<CameraActivation> activation, std::shared_ptr<Camera> camera);
