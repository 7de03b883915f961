/*
 * Reads a version text into three numbers and a list of pre-release identifiers, and orders
 * versions by them. The pattern settles the overall shape, parse then checks each part, and
 * compareIdentifiers decides once the numbers tie. The build tag is matched but not stored.
 */
#include "utils/version.h"

#include "exceptions/orvanto_error.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void malformed(const QString &text)
{
    throw FormatError(QStringLiteral("Malformed version: \"%1\"").arg(text));
}

// Semantic-version precedence of pre-release identifiers: numbers numerically and below words.
std::strong_ordering compareIdentifiers(const QString &a, const QString &b)
{
    // 2 sorts below 10, and 10 below beta; compared as text, "10" would come before "2".
    bool aNumeric = false;
    bool bNumeric = false;
    const qulonglong aNumber = a.toULongLong(&aNumeric);
    const qulonglong bNumber = b.toULongLong(&bNumeric);
    if (aNumeric && bNumeric)
        return aNumber <=> bNumber;
    if (aNumeric != bNumeric)
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return order <=> 0;
}

} // namespace

Version Version::parse(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A([0-9.]+)(?:-([0-9A-Za-z.-]+))?(?:\\+([0-9A-Za-z.-]+))?\\z"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        malformed(text);

    Version version;
    const QStringList parts = match.captured(1).split(QLatin1Char('.'));
    std::uint64_t *numbers[] = {&version.m_major, &version.m_minor, &version.m_patch};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const qulonglong number = parts[i].toULongLong(&ok);
        if (parts[i].isEmpty() || !ok)
            malformed(text);
        if (i < 3)
            *numbers[i] = number;
    }
    if (match.hasCaptured(2)) {
        version.m_preRelease = match.captured(2).split(QLatin1Char('.'));
        if (version.m_preRelease.contains(QString()))
            malformed(text);
    }
    return version;
}

std::strong_ordering Version::operator<=>(const Version &other) const
{
    if (const auto order = m_major <=> other.m_major; order != 0)
        return order;
    if (const auto order = m_minor <=> other.m_minor; order != 0)
        return order;
    if (const auto order = m_patch <=> other.m_patch; order != 0)
        return order;
    const bool preRelease = !m_preRelease.isEmpty();
    // True when just one side is a pre-release, which is then the lower: 5.10-beta comes before
    // 5.10.
    if (preRelease != !other.m_preRelease.isEmpty())
        return preRelease ? std::strong_ordering::less : std::strong_ordering::greater;
    for (qsizetype i = 0; i < m_preRelease.size() && i < other.m_preRelease.size(); ++i) {
        if (const auto order = compareIdentifiers(m_preRelease[i], other.m_preRelease[i]);
            order != 0)
            return order;
    }
    // The shared identifiers are all equal here, so the longer list is higher: beta is below
    // beta.1.
    return m_preRelease.size() <=> other.m_preRelease.size();
}
