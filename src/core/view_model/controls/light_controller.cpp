/*
 * Drives a light button from a locally kept flag that changes on taps and on one time-of-day
 * check, whose timer the constructor starts. When that timer fires, the check runs at once or,
 * while the camera is awaited, is marked due so that cameraReady runs it.
 */
#include "view_model/controls/light_controller.h"

#include "model/camera/camera.h"
#include "model/camera_features/light_camera.h"
#include "utils/task.h"
#include "view_model/controls/camera_command.h"
#include "view_model/controls/control_clock.h"

LightController::LightController(
    std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_button(new PressGesture({[this] { toggleLight(); }, {}, {}}, clock, this))
    , m_timeOfDay(clock.createTimer())
    , m_hour(clock.localTime().hour())
    , m_lightOnAtStart(m_camera->as<LightCamera>()->lightOnAtStart())
    , m_isLightOn(m_lightOnAtStart)
{
    connect(m_timeOfDay.get(), &ControlTimer::timeout, this, &LightController::applyTimeOfDay);
    m_timeOfDay->start(kTimeOfDayDelay, false);
}

LightController::~LightController()
{
    cancelTimeOfDay();
}

bool LightController::isTimeOfDayPending() const
{
    return m_timeOfDay->isActive() || m_ruleDue;
}

bool LightController::isNight(int hour)
{
    // The range wraps past midnight, hence the "or": 17, 23, 0 and 7 are night, 8 and 16 are day.
    return hour >= 17 || hour < 8;
}

void LightController::toggleLight()
{
    fireAndForget(
        cameraCommand(m_camera, m_isLightOn ? &LightCamera::lightOff : &LightCamera::lightOn));
    m_isLightOn = !m_isLightOn;
    Q_EMIT isLightOnChanged();
}

void LightController::cancelTimeOfDay()
{
    // Both are needed: the timer may already have fired and left the rule waiting for the camera.
    m_timeOfDay->stop();
    m_ruleDue = false;
}

void LightController::waitForCamera()
{
    m_waitingForCamera = true;
}

void LightController::cameraReady()
{
    // Cleared first, or applyTimeOfDay would only mark the rule due again.
    m_waitingForCamera = false;
    if (m_ruleDue) {
        m_ruleDue = false;
        applyTimeOfDay();
    }
}

void LightController::applyTimeOfDay()
{
    if (m_waitingForCamera) {
        m_ruleDue = true;
        return;
    }
    // Acts on the light as shown now, which taps of the first 2 s may have changed.
    if (isNight(m_hour) != m_lightOnAtStart)
        toggleLight();
}
