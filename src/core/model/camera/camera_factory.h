#pragma once

#include "model/camera/camera.h"
#include "model/camera/camera_record.h"

#include <QStringList>

#include <memory>

/// The model catalogue: turns a model type string into its model class.
class CameraFactory
{
public:
    /// A new camera of the class the catalogue gives for record.type (exact match: case, hyphens
    /// and spaces count), its record set from the arguments and everything else in its initial
    /// state. Throws "Unknown camera type: " followed by the type.
    static std::shared_ptr<Camera> createCamera(CameraRecord record);

    /// The name of the model class the catalogue gives for `type` (such as "TarselHd" for
    /// "TARSEL-HD"), or an empty text for a type it does not know.
    static QString modelName(const QString &type);

    /// Every type string of the catalogue, in no particular order.
    static QStringList types();
};
