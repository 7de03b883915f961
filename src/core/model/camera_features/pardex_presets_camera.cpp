/*
 * Builds a command from the preset number and sends it through the camera's control, for going to
 * a preset or storing one.
 */
#include "model/camera_features/pardex_presets_camera.h"

#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_pardex.h"

namespace {
// The preset and the check byte (preset + offset), each as two lower-case hexadecimal digits.
QString presetCommand(const char *head, int preset, int offset)
{
    const auto hex
        = [](int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')); };
    // The offset is the sum of the head's bytes after ff, so 01+07 gives 8 for goToPreset: preset
    // 10 ends in 0a12, and preset 250 in fa02 because the check byte wraps.
    return QStringLiteral("z&baud=9600n81&cmd=%1%2%3")
        .arg(QLatin1String(head), hex(preset), hex(preset + offset));
}
} // namespace

PardexPresetsCamera::PardexPresetsCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexPresetsCamera::goToPreset(int preset)
{
    co_await m_camera.requirePardexControl()->sendCommand(presetCommand("0xff01000700", preset, 8));
}

QCoro::Task<> PardexPresetsCamera::setPreset(int preset)
{
    co_await m_camera.requirePardexControl()->sendCommand(presetCommand("0xff01000300", preset, 4));
}
