#include "route_table.h"

#include "view_model/router.h"

#include <QDirIterator>
#include <QHash>

namespace {
const QString kViewRoot = QStringLiteral(":/qt/qml/Orvanto/view");

// Screens live in folders of their own: find each one's file by its type name, once.
QHash<QString, QUrl> screenFiles()
{
    QHash<QString, QUrl> files;
    QDirIterator it(
        kViewRoot, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        files.insert(file.completeBaseName(), QUrl(QStringLiteral("qrc") + file.filePath()));
    }
    return files;
}
} // namespace

QUrl RouteTable::pageFor(const QString &path)
{
    static const QHash<QString, QUrl> files = screenFiles();
    const RouteInfo *route = Router::route(path);
    return files.value(route ? route->screen : QStringLiteral("UnknownRoute"),
        files.value(QStringLiteral("UnknownRoute")));
}
