#pragma once

#include "model/camera_features/commands.h"
#include "view_model/controls/joystick_desktop_pad.h"
#include "view_model/controls/motion_controller.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <memory>

class AutoMode;
class Camera;
class ControlClock;

/// JoystickCommonController: pan and tilt of a JoystickCamera. A hold stops the camera, then sends
/// the direction at once and repeats it every 150 ms unless the camera's stop-loop command covers
/// it; its end sends the stop-loop command where there is one. A tap sends the direction once, and
/// on a stop-loop camera the stop 300 ms later. Any action switches AutoMode off.
class JoystickCommonController : public MotionController
{
    Q_OBJECT
    Q_PROPERTY(JoystickDesktopPad *pad READ pad CONSTANT)

public:
    /// `camera` must be a JoystickCamera; `autoMode` may be null.
    JoystickCommonController(std::shared_ptr<Camera> camera, AutoMode *autoMode,
        ControlClock &clock, QObject *parent = nullptr);
    ~JoystickCommonController() override;

    JoystickDesktopPad *pad() const { return m_pad; }

    /// Ends a hold (with its stop), and sends the stop of a pending tap now.
    Q_INVOKABLE void releaseAll();

private:
    /// The hold start of a direction (`_startPanRight` and the others).
    QCoro::Task<> startHold(Commands direction);
    /// The hold end of every direction: the hold is over, then `_stop`.
    void endHold();
    /// `_stop`: holdTimer cancelled, then the stop-loop command where the camera has one.
    QCoro::Task<> stop();
    /// The tap of a direction (`_panRight` and the others).
    QCoro::Task<> tap(Commands direction);
    void deactivateAutoMode();

    QPointer<AutoMode> m_autoMode;
    JoystickDesktopPad *m_pad;
    /// Counts hold starts and ends, so that a hold start still sending learns it is over.
    quint64 m_hold = 0;
};
