#pragma once

#include "view_model/controls/motion_controller.h"
#include "view_model/controls/press_gesture.h"

#include <QCoro/QCoroTask>

#include <memory>

class Camera;
class ControlClock;
class ZoomableCamera;

/// ZoomController: the plus and minus buttons of a ZoomableCamera. A hold sends the zoom at once
/// and repeats it every 150 ms unless the camera is a stop-loop camera; its end sends the
/// stop-loop command where there is one. A tap zooms once, and on a stop-loop camera stops 300 ms
/// later. Zooming leaves AutoMode alone.
class ZoomController : public MotionController
{
    Q_OBJECT
    Q_PROPERTY(PressGesture *plus READ plus CONSTANT)
    Q_PROPERTY(PressGesture *minus READ minus CONSTANT)

public:
    /// `camera` must be a ZoomableCamera.
    ZoomController(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent = nullptr);
    ~ZoomController() override;

    PressGesture *plus() const { return m_plus; }
    PressGesture *minus() const { return m_minus; }

    /// Ends a hold (with its stop), and sends the stop of a pending tap now.
    Q_INVOKABLE void releaseAll();

private:
    using Operation = QCoro::Task<> (ZoomableCamera::*)();

    void startZoomIn();
    void startZoomOut();
    void startZoom(Operation operation);
    void stopZoom();
    QCoro::Task<> tap(Operation operation);

    PressGesture *m_plus;
    PressGesture *m_minus;
};
