#pragma once

#include "view_model/controls/auto_controller.h"
#include "view_model/controls/auto_mode.h"
#include "view_model/controls/control_clock.h"
#include "view_model/controls/joystick_common_controller.h"
#include "view_model/controls/rail_controller.h"
#include "view_model/controls/zoom_controller.h"

#include <QObject>
#include <QString>

#include <memory>

class Camera;

/// The motion controls of one camera view: the controls the camera's capabilities call for (null
/// where it has none) and the AutoMode they share, which lives as long as they do.
class MotionControls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(JoystickCommonController *joystick READ joystick CONSTANT)
    Q_PROPERTY(ZoomController *zoom READ zoom CONSTANT)
    Q_PROPERTY(RailController *rail READ rail CONSTANT)
    Q_PROPERTY(AutoController *autoController READ autoController CONSTANT)
    Q_PROPERTY(AutoMode *autoMode READ autoMode CONSTANT)

public:
    explicit MotionControls(std::shared_ptr<Camera> camera,
        ControlClock &clock = ControlClock::system(), QObject *parent = nullptr);
    /// Cancels every timer. A held movement gets no stop from here (the view's leaving stops the
    /// camera); a tap's pending stop goes out at once.
    ~MotionControls() override;

    JoystickCommonController *joystick() const { return m_joystick; }
    ZoomController *zoom() const { return m_zoom; }
    RailController *rail() const { return m_rail; }
    AutoController *autoController() const { return m_auto; }
    AutoMode *autoMode() const { return m_autoMode; }

    /// The button of a motion operation ("panLeft" ... "tiltDown", "zoomPlus", "zoomMinus",
    /// "forward", "backward", "stop", "auto"), or null when the camera has no such control.
    PressGesture *button(const QString &operation) const;

    /// Lets go of every button: a held movement ends with its stop, and a tap's pending stop goes
    /// out now.
    Q_INVOKABLE void releaseAll();

    /// The keyboard presses the same buttons as the pointer: the arrows the pad's, "+" and "-"
    /// the zoom's, Page Up and Page Down the rail's forward and backward. A key's auto-repeat is
    /// ignored, so a key held down is one hold. True when the key is one of these and the camera
    /// has its control.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);
    Q_INVOKABLE bool keyReleased(int key, bool autoRepeat);

private:
    PressGesture *buttonForKey(int key) const;

    AutoMode *m_autoMode;
    JoystickCommonController *m_joystick = nullptr;
    ZoomController *m_zoom = nullptr;
    RailController *m_rail = nullptr;
    AutoController *m_auto = nullptr;
};
