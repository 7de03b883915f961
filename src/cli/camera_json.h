#pragma once

#include "model/camera/camera.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

/// The model class of a camera, such as "TarselHd".
QString cameraModelName(const Camera &camera);

/// The names of the capability tests the camera passes, in a fixed order.
QStringList cameraCapabilities(const Camera &camera);

/// The record's JSON form, then "model", "capabilities", and "lightOnAtStart" and
/// "blacklistedCommands" on the models that have them.
nlohmann::ordered_json cameraDescription(const Camera &camera);
