#pragma once

#include <QString>

/// The held movements, as named in a camera's blacklisted commands.
enum class Commands { panLeft, panRight, tiltUp, tiltDown };

/// "Commands." followed by the value's name.
QString toString(Commands command);
