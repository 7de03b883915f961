#include "utils/snapshot_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype kMaxNameBytes = 255;
// Beyond this many pictures in one second something else is wrong.
constexpr int kMaxCopies = 1000;

bool isUnsafe(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c < 0x80 && QByteArrayView("/\\:*?\"<>|").contains(char(c));
    }
}

QString safeTitle(const QString &title)
{
    QString name;
    name.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (c.isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, title.at(i + 1));
            if (isUnsafe(point)) {
                name += QLatin1Char('_');
            } else {
                name += c;
                name += title.at(i + 1);
            }
            ++i;
            continue;
        }
        // A lone surrogate has no UTF-8 form: its category is Other_Surrogate.
        name += isUnsafe(c.unicode()) ? QChar(QLatin1Char('_')) : c;
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    return name;
}

/// The longest start of `text` of at most `bytes` bytes of UTF-8 that ends between two
/// characters as the user sees them (a letter and its accents stay together).
QString cutToBytes(const QString &text, qsizetype bytes)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype used = 0;
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        used += QStringView(text).sliced(fits, at - fits).toUtf8().size();
        if (used > bytes)
            break;
        fits = at;
    }
    return text.left(fits);
}

} // namespace

QString snapshotFileName(const QString &title, const QDateTime &when, int copy, QStringView suffix)
{
    QString tail = QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    if (copy > 1)
        tail += QStringLiteral(" (%1)").arg(copy);
    tail += suffix;
    QString name = cutToBytes(safeTitle(title), kMaxNameBytes - tail.toUtf8().size()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("camera");
    return name + tail;
}

QString reserveSnapshotFile(const QString &folder, const QString &title, const QDateTime &when,
    QString *error, QStringView suffix)
{
    const QDir dir(folder);
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        const QString path = dir.filePath(snapshotFileName(title, when, copy, suffix));
        QFile file(path);
        // Made here or not at all: a picture that another one took meanwhile keeps its file.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        const QFileInfo taken(path);
        if (!taken.exists() && !taken.isSymLink()) {
            *error = file.errorString();
            return {};
        }
    }
    *error = QStringLiteral("too many captures in one second");
    return {};
}
