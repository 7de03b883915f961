#pragma once

#include "model/camera/camera.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

/// The catalogue's name of the camera's model class, such as "TarselHd".
QString cameraModelName(const Camera &camera);

/// The names of the capability tests the camera passes, in a fixed order.
QStringList cameraCapabilities(const Camera &camera);

/// The record's JSON form, then "index" (the camera's position among those of its title),
/// "model", "capabilities", and "lightOnAtStart" and "blacklistedCommands" on the models that
/// have them.
nlohmann::ordered_json cameraDescription(const Camera &camera, int index);
