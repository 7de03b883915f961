#pragma once

#include "view_model/controls/press_gesture.h"

#include <QObject>

#include <chrono>
#include <memory>

class Camera;
class ControlClock;
class ControlTimer;

/// LightController: the light button of a LightCamera. It first shows the light as the model's
/// lightOnAtStart says; 2 s after it is made it switches the light once by the hour noted at its
/// making: on at night (17:00 to 07:59) where the light starts off, off in the day where it starts
/// on. `isLightOn` is only what it sent or assumed; it never reads the light back.
class LightController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLightOn READ isLightOn NOTIFY isLightOnChanged)
    Q_PROPERTY(PressGesture *button READ button CONSTANT)

public:
    static constexpr std::chrono::milliseconds kTimeOfDayDelay{2000};

    /// `camera` must be a LightCamera.
    LightController(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent = nullptr);
    /// Cancels the time-of-day rule if it has not run.
    ~LightController() override;

    bool isLightOn() const { return m_isLightOn; }
    PressGesture *button() const { return m_button; }
    /// Whether the time-of-day rule is still to run (its delay running, or waiting for the camera).
    bool isTimeOfDayPending() const;

    /// 17:00 to 07:59.
    static bool isNight(int hour);

    /// `toggleLight`: sends lightOff when the light is shown on, else lightOn, without waiting,
    /// then flips `isLightOn` whatever becomes of the command.
    Q_INVOKABLE void toggleLight();
    /// The camera view is leaving: the time-of-day rule no longer runs.
    void cancelTimeOfDay();
    /// The camera is not prepared yet (its connection is still being opened): a time-of-day rule
    /// due before `cameraReady` waits for it, as its command would find no connection.
    void waitForCamera();
    /// The camera is prepared: a time-of-day rule that waited runs now.
    void cameraReady();

Q_SIGNALS:
    void isLightOnChanged();

private:
    void applyTimeOfDay();

    const std::shared_ptr<Camera> m_camera;
    PressGesture *m_button;
    std::unique_ptr<ControlTimer> m_timeOfDay;
    /// Noted at the making: a boundary passed during the 2 s does not count.
    const int m_hour;
    const bool m_lightOnAtStart;
    bool m_isLightOn;
    bool m_waitingForCamera = false;
    bool m_ruleDue = false;
};
