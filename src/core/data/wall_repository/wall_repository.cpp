/*
 * Keeps two display settings in the shared key-value store: reads turn every exception into a
 * default, while a failed write reaches the awaiting caller.
 */
#include "data/wall_repository/wall_repository.h"

#include "data/store/stored_flag.h"

namespace {
const QString kShowsWall = QStringLiteral("camerasWall");
const QString kLayout = QStringLiteral("camerasWallLayout");

// Takes the store rather than the repository, so a suspended read does not depend on the
// repository object.
QCoro::Task<bool> readShowsWall(KeyValueStore &store)
{
    try {
        const bool shows = co_await readStoredFlag(store, kShowsWall, false);
        co_return shows;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<int> readLayout(KeyValueStore &store)
{
    QString text;
    try {
        text = (co_await store.read(kLayout)).value_or(QString());
    } catch (...) {
        co_return 0;
    }
    // "3" gives 3; "7", "abc" and the empty text of a missing entry give 0.
    bool ok = false;
    const int columns = text.toInt(&ok);
    co_return ok &&columns >= 1 && columns <= 4 ? columns : 0;
}
} // namespace

WallRepository::WallRepository(KeyValueStore &store)
    : m_store(store)
{
}

QCoro::Task<bool> WallRepository::getShowsWall() const
{
    return readShowsWall(m_store);
}

QCoro::Task<> WallRepository::setShowsWall(bool showsWall) const
{
    return writeStoredFlag(m_store, kShowsWall, showsWall);
}

QCoro::Task<int> WallRepository::getLayout() const
{
    return readLayout(m_store);
}

// Any count outside 1 to 4 clears the entry, which getLayout() then reads back as 0.
QCoro::Task<> WallRepository::setLayout(int columns) const
{
    if (columns >= 1 && columns <= 4)
        return m_store.write(kLayout, QString::number(columns));
    return m_store.remove(kLayout);
}
