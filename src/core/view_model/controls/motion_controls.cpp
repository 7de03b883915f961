/*
 * Builds the controls a camera supports and leads operation names and keys to their buttons. Each
 * capability is tested on its own, so a camera may get several controls or none, and those it
 * lacks stay null. A key becomes an operation name, the name a button, and the press or release
 * then runs on that button's gesture. The joystick and auto controls receive the same AutoMode,
 * which therefore has to exist before them.
 */
#include "view_model/controls/motion_controls.h"

#include "model/camera/camera.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/zoomable_camera.h"

MotionControls::MotionControls(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_autoMode(new AutoMode(this))
{
    if (camera->is<JoystickCamera>())
        m_joystick = new JoystickCommonController(camera, m_autoMode, clock, this);
    if (camera->is<ZoomableCamera>())
        m_zoom = new ZoomController(camera, clock, this);
    if (camera->is<RailCamera>())
        m_rail = new RailController(camera, clock, this);
    if (camera->is<AutoCamera>())
        m_auto = new AutoController(camera, m_autoMode, clock, this);
}

MotionControls::~MotionControls() = default;

PressGesture *MotionControls::button(const QString &operation) const
{
    if (m_joystick) {
        // The pad finds its buttons by command, so the four names are mapped to Commands first. A
        // name that matches none of them goes on to the other controls.
        const std::pair<const char *, Commands> directions[]
            = {{"panLeft", Commands::panLeft}, {"panRight", Commands::panRight},
                {"tiltUp", Commands::tiltUp}, {"tiltDown", Commands::tiltDown}};
        for (const auto &[name, direction] : directions) {
            if (operation == QLatin1String(name))
                return m_joystick->pad()->button(direction);
        }
    }
    // The control is tested before the name, so an operation of a control the camera lacks ends at
    // the null below.
    if (m_zoom && operation == QLatin1String("zoomPlus"))
        return m_zoom->plus();
    if (m_zoom && operation == QLatin1String("zoomMinus"))
        return m_zoom->minus();
    if (m_rail && operation == QLatin1String("forward"))
        return m_rail->forward();
    if (m_rail && operation == QLatin1String("backward"))
        return m_rail->backward();
    if (m_rail && operation == QLatin1String("stop"))
        return m_rail->stop();
    if (m_auto && operation == QLatin1String("auto"))
        return m_auto->button();
    return nullptr;
}

void MotionControls::releaseAll()
{
    if (m_joystick)
        m_joystick->releaseAll();
    if (m_zoom)
        m_zoom->releaseAll();
    if (m_rail)
        m_rail->releaseAll();
    // This is cancel() and not release(), so that a press still short of the long-press delay does
    // not turn into a tap.
    if (m_auto)
        m_auto->button()->cancel();
}

// Goes through button(), so a key whose control the camera lacks gives null, just as an unknown
// key does.
PressGesture *MotionControls::buttonForKey(int key) const
{
    switch (key) {
    case Qt::Key_Left:
        return button(QStringLiteral("panLeft"));
    case Qt::Key_Right:
        return button(QStringLiteral("panRight"));
    case Qt::Key_Up:
        return button(QStringLiteral("tiltUp"));
    case Qt::Key_Down:
        return button(QStringLiteral("tiltDown"));
    case Qt::Key_Plus:
    case Qt::Key_Equal: // "+" without Shift on many layouts
        return button(QStringLiteral("zoomPlus"));
    case Qt::Key_Minus:
        return button(QStringLiteral("zoomMinus"));
    case Qt::Key_PageUp:
        return button(QStringLiteral("forward"));
    case Qt::Key_PageDown:
        return button(QStringLiteral("backward"));
    default:
        return nullptr;
    }
}

bool MotionControls::keyPressed(int key, bool autoRepeat)
{
    PressGesture *pressed = buttonForKey(key);
    // An auto-repeat presses nothing but is still reported as handled, because the key belongs to
    // a control.
    if (pressed && !autoRepeat)
        pressed->press();
    return pressed != nullptr;
}

bool MotionControls::keyReleased(int key, bool autoRepeat)
{
    PressGesture *pressed = buttonForKey(key);
    // Qt also sends releases while a held key repeats. Passing one on would end the hold, or make
    // it a tap if it came before 500 ms.
    if (pressed && !autoRepeat)
        pressed->release();
    return pressed != nullptr;
}
