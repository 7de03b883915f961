#pragma once

#include <QtGlobal>

/// One capability of a camera, implemented the way one hardware family does it. A camera owns its
/// features; each feature keeps a reference to its camera.
class CameraFeature
{
public:
    virtual ~CameraFeature() = default;
    Q_DISABLE_COPY_MOVE(CameraFeature)

protected:
    CameraFeature() = default;
};
