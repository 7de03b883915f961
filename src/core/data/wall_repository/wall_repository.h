#pragma once

#include "data/store/key_value_store.h"

#include <QCoro/QCoroTask>

/// The cameras screen's display choice: the list or the wall of live pictures ("camerasWall"),
/// and the wall's layout as its number of columns ("camerasWallLayout", 1 to 4; 0, stored as
/// nothing, for the largest that fits).
class WallRepository
{
public:
    explicit WallRepository(KeyValueStore &store = KeyValueStore::instance());

    /// Never fails: nothing stored, another text or a failing store give the list.
    QCoro::Task<bool> getShowsWall() const;
    QCoro::Task<> setShowsWall(bool showsWall) const;
    /// Never fails: nothing stored, another text or a failing store give 0.
    QCoro::Task<int> getLayout() const;
    QCoro::Task<> setLayout(int columns) const;

private:
    KeyValueStore &m_store;
};
