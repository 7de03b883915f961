// The offline copy of the cameras list: typed cameras or an error, and a copy written from the
// cameras reads back to the same records.
#include "data/cameras_repository/cameras_repository.h"
#include "exceptions/orvanto_error.h"
#include "model/camera/camera.h"

#include "fuzz_support.h"

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CameraList cameras;
    try {
        cameras
            = CamerasRepository::camerasFromOfflineCopy(QString::fromUtf8(fuzz::bytes(data, size)));
    } catch (const OrvantoError &) {
        return 0;
    }
    QStringList records;
    for (const auto &camera : cameras)
        records << camera->record().toString();
    const QString copy = QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
    const CameraList again = CamerasRepository::camerasFromOfflineCopy(copy);
    FUZZ_ASSERT(again.size() == cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        FUZZ_ASSERT(again[i]->record() == cameras[i]->record());
    return 0;
}
