/*
 * Turns version text into three numbers and a pre-release flag, and orders versions by them.
 */
#include "sim/firmware_version.h"

#include <QRegularExpression>
#include <QStringList>

namespace sim {

std::optional<FirmwareVersion> FirmwareVersion::parse(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9]+(?:\\.[0-9]+)*)(?:-([0-9A-Za-z.-]+))?(?:\\+([0-9A-Za-z.-]+))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QStringList parts = m.captured(1).split(QLatin1Char('.'));
    FirmwareVersion v;
    int *fields[] = {&v.major, &v.minor, &v.patch};
    // Missing parts stay 0 and parts after the third are ignored; "5.02" gives 5 and 2. A number
    // too large for int rejects the whole text.
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        *fields[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    v.preRelease = !m.captured(2).isEmpty();
    return v;
}

int FirmwareVersion::compare(const FirmwareVersion &o) const
{
    if (major != o.major)
        return major < o.major ? -1 : 1;
    if (minor != o.minor)
        return minor < o.minor ? -1 : 1;
    if (patch != o.patch)
        return patch < o.patch ? -1 : 1;
    if (preRelease != o.preRelease)
        return preRelease ? -1 : 1;
    return 0;
}

bool FirmwareVersion::singleByteCameraOne() const
{
    // Strictly above: 5.02 and 5.02-beta give false, while 5.10 gives true because 10 > 2.
    return compare(FirmwareVersion{5, 2, 0, false}) > 0;
}

} // namespace sim
