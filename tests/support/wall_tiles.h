// Shared by the wall's GUI tests: the tiles on screen and their players.
#pragma once

#include "support/app_window.h"
#include "view_model/camera_wall_model.h"

#include <QQuickItem>

#include <algorithm>

/// The camera wall on the window's current page.
struct WallTiles
{
    const AppWindow &app;

    CameraWallModel *wall() const
    {
        return app.currentPage()->findChild<CameraWallModel *>(QStringLiteral("wallModel"));
    }

    /// The tiles on screen, in the wall's order.
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> found = app.items(QStringLiteral("wallTile"));
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        return found;
    }

    /// The tile of the camera titled `title`; null when it is not on screen.
    QQuickItem *tile(const QString &title) const
    {
        for (QQuickItem *tile : tiles()) {
            if (tile->property("title").toString() == title)
                return tile;
        }
        return nullptr;
    }

    static QObject *playerOf(QQuickItem *tile)
    {
        return tile->property("player").value<QObject *>();
    }

    /// The address a tile plays, its password masked.
    static QString addressOf(QQuickItem *tile)
    {
        return tile->findChild<QObject *>(QStringLiteral("tileStream"))
            ->property("maskedAddress")
            .toString();
    }

    bool allPlaying(int count) const
    {
        const QList<QQuickItem *> shown = tiles();
        return shown.size() == count && std::all_of(shown.begin(), shown.end(), [](auto *tile) {
            return playerOf(tile)->property("playing").toBool();
        });
    }

    /// What each tile shows, for a failure's message.
    QString states() const
    {
        QStringList states;
        for (QQuickItem *tile : tiles()) {
            const QObject *player = playerOf(tile);
            states << tile->property("title").toString() + QLatin1Char('=')
                    + (player->property("playing").toBool()
                            ? QStringLiteral("playing")
                            : player->property("errorString").toString());
        }
        return QStringLiteral("page %1 of %2, %3 cameras: ")
                   .arg(wall()->page())
                   .arg(wall()->pageCount())
                   .arg(wall()->count())
            + states.join(QStringLiteral(", "));
    }
};
