// Password masking as a property: a stream address built with any login and password, quoted in
// any log text, never shows the password (plain or as the address encodes it) once masked.
#include "model/camera/camera.h"
#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "protocol/credentials.h"
#include "utils/secret_mask.h"

#include "fuzz_support.h"

#include <QUrl>

#include <algorithm>

namespace {
std::shared_ptr<Camera> camera(const QString &type)
{
    CameraRecord record;
    record.title = QStringLiteral("Fuzz");
    record.type = type;
    record.lan = QStringLiteral("192.0.2.10");
    record.wan = QStringLiteral("198.51.100.7");
    record.mac = QStringLiteral("00:40:8C:00:00:01");
    record.webPort = 80;
    record.commandPort = 4000;
    record.rtspPort = 554;
    record.cameraNumber = 2;
    record.relayType = QStringLiteral("Poussoir");
    return CameraFactory::createCamera(record);
}
} // namespace

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::shared_ptr<Camera> cameras[] = {camera(QStringLiteral("Korvel")),
        camera(QStringLiteral("Vorel")), camera(QStringLiteral("Pardex1"))};
    if (size < 1)
        return 0;
    const QList<QByteArray> texts = fuzz::parts(fuzz::bytes(data + 1, size - 1), 4);
    const Credentials credentials{QString::fromUtf8(texts[0]), QString::fromUtf8(texts[1])};
    const QString before = QString::fromUtf8(texts[2]);
    const QString after = QString::fromUtf8(texts[3]);
    const QString &password = credentials.password;
    if (password.isEmpty())
        return 0;

    const auto &camera = cameras[data[0] % 3];
    CameraState state = CameraState::fromCamera(camera);
    state.ip = data[0] & 4 ? camera->lan() : camera->wan();
    const int position = (data[0] >> 3) % 4;
    const QString address = camera->rtspUrl(state, credentials, position);
    const QString other
        = camera->rtspUrl(state, Credentials{credentials.login, QStringLiteral("x")}, position);
    // The masked text does not depend on the password at all: it cannot show any of it, plain,
    // encoded or in part.
    for (const QString &separator : {QString(), QStringLiteral(" "), QStringLiteral("\n")}) {
        const QString masked = maskUrlPasswords(before + separator + address + separator + after);
        FUZZ_ASSERT(masked == maskUrlPasswords(before + separator + other + separator + after));
        // Apart from the whitespace, the line is the three texts, each masked on its own.
        const bool apart = !separator.isEmpty()
            && std::none_of(password.begin(), password.end(), [](QChar c) { return c.isSpace(); });
        if (apart && !maskUrlPasswords(before).contains(password)
            && !maskUrlPasswords(after).contains(password)
            && !maskUrlPasswords(other).contains(password))
            FUZZ_ASSERT(!masked.contains(password));
    }
    return 0;
}
