/*
 * Shifts a relay number by two when all three camera checks hold: relay 0 becomes port 2.
 */
#include "utils/relay_offset.h"

#include "model/camera/camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_models/camera_axis.h"

int relayOffset(const Camera &camera, int relay)
{
    const auto *axis = camera.as<CameraAxis>();
    if (axis && camera.is<OnOffCamera>() && axis->isOnP7304())
        return relay + 2;
    return relay;
}
