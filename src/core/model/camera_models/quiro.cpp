/*
 * Passes the record on to Vorel and uses its features unchanged.
 */
#include "model/camera_models/quiro.h"

Quiro::Quiro(CameraRecord record)
    : Vorel(std::move(record))
{
}
