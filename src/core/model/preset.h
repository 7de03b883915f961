#pragma once

/// One of the seven stored positions of a camera, counted from 0.
struct Preset
{
    int index = 0;
};
