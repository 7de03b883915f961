/*
 * Adds no feature, because the Pardex1 constructor already adds the rail.
 */
#include "model/camera_models/pardex1_rail.h"

Pardex1Rail::Pardex1Rail(CameraRecord record)
    : Pardex1(std::move(record))
{
}
