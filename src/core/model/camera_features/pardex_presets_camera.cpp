#include "model/camera_features/pardex_presets_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_pardex.h"

PardexPresetsCamera::PardexPresetsCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexPresetsCamera::goToPreset(int)
{
    throw OrvantoError(QStringLiteral("PardexPresetsCamera.goToPreset not implemented"));
    co_return;
}

QCoro::Task<> PardexPresetsCamera::setPreset(int)
{
    throw OrvantoError(QStringLiteral("PardexPresetsCamera.setPreset not implemented"));
    co_return;
}
