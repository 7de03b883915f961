#pragma once

// Every file a program under test may have written, read back to look for what must not be there.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <functional>

namespace testsupport {

/// HOME and the XDG directories of the test's session.
inline QStringList sessionFolders()
{
    QStringList folders;
    for (const char *name :
        {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            folders << folder;
    }
    return folders;
}

/// Calls `visit` with the path and content of every readable file under `places`, hidden ones
/// included and links not followed; returns how many files it read.
inline int forEachFile(const QStringList &places,
    const std::function<void(const QString &path, const QByteArray &content)> &visit)
{
    int files = 0;
    for (const QString &place : places) {
        if (place.isEmpty())
            continue;
        QDirIterator it(
            place, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            ++files;
            visit(file.fileName(), file.readAll());
        }
    }
    return files;
}

} // namespace testsupport
