#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

class CameraAxis;

/// Powers an Axis-hosted camera on when its view opens and off when it closes; the feature is the
/// capability itself.
class OnOffCamera : public CameraFeature
{
public:
    explicit OnOffCamera(CameraAxis &camera);

    /// Two frames in one write: the camera's number to address 0xF0, then "on" to the camera.
    QCoro::Task<> on();
    /// "Off" to cameras 1 to 4 and to 0xF0, whichever camera this is.
    QCoro::Task<> off();

private:
    CameraAxis &m_camera;
};
