#pragma once

#include "view_model/controls/press_gesture.h"
#include "view_model/controls/rail_button.h"

#include <QObject>

#include <memory>

class Camera;
class ControlClock;

/// RailController: the rail's speed steps. Forward and backward each count up to 4 taps; a tap
/// against the running direction, or on stop, clears the counts and stops. Taps only.
class RailController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RailButton *backward READ backward CONSTANT)
    Q_PROPERTY(PressGesture *stop READ stop CONSTANT)
    Q_PROPERTY(RailButton *forward READ forward CONSTANT)
    Q_PROPERTY(int backwardSteps READ backwardSteps NOTIFY stepsChanged)
    Q_PROPERTY(int forwardSteps READ forwardSteps NOTIFY stepsChanged)

public:
    static constexpr int kMaxSteps = 4;

    /// `camera` must be a RailCamera.
    RailController(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent = nullptr);

    RailButton *backward() const { return m_backward; }
    PressGesture *stop() const { return m_stop; }
    RailButton *forward() const { return m_forward; }
    int backwardSteps() const { return m_backwardSteps; }
    int forwardSteps() const { return m_forwardSteps; }

    /// Lets go of the buttons (a rail tap has no hold to end).
    Q_INVOKABLE void releaseAll();

Q_SIGNALS:
    void stepsChanged();

private:
    void handleBackward();
    void handleForward();
    void handleStop();
    void setSteps(int backward, int forward);

    const std::shared_ptr<Camera> m_camera;
    RailButton *m_backward;
    PressGesture *m_stop;
    RailButton *m_forward;
    int m_backwardSteps = 0;
    int m_forwardSteps = 0;
};
