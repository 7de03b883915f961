// The cameras configuration answer to typed cameras: any answer either throws or gives cameras
// whose number and texts stay within bounds of the answer's size (no entity blow-up).
#include "data/cameras_repository/cameras_repository.h"
#include "exceptions/orvanto_error.h"
#include "model/camera/camera.h"

#include "fuzz_support.h"

namespace {
void checkBounded(const CameraList &cameras, qsizetype inputSize)
{
    // An item needs at least its eleven children's tags.
    FUZZ_ASSERT(qsizetype(cameras.size()) * 11 * 6 <= inputSize);
    for (const auto &camera : cameras) {
        FUZZ_ASSERT(camera);
        const CameraRecord &r = camera->record();
        for (const QString *text :
            {&r.title, &r.type, &r.link, &r.lan, &r.wan, &r.mac, &r.relayType})
            FUZZ_ASSERT(text->size() <= CamerasRepository::kFieldTextLimit);
    }
}
} // namespace

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the whole answer (JSON around the XML) or the XML document alone, which
    // the fuzzer reaches more easily.
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    try {
        if (data[0] & 1) {
            checkBounded(CamerasRepository::camerasFromAnswer(input), input.size());
        } else {
            const QString xml = QString::fromUtf8(input);
            checkBounded(CamerasRepository::camerasFromXml(xml), xml.size());
        }
    } catch (const OrvantoError &) {
    }
    return 0;
}
