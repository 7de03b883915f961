/*
 * Gets the rail and all other features from the VorelRail constructor.
 */
#include "model/camera_models/quiro_r.h"

QuiroR::QuiroR(CameraRecord record)
    : VorelRail(std::move(record))
{
}
