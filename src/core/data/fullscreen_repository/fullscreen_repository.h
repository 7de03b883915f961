#pragma once

#include "data/store/key_value_store.h"

#include <QCoro/QCoroTask>

class Camera;

/// Whether a camera's video fills the screen, stored under its title + ":isFullScreen"; not full
/// screen when unset.
class FullScreenRepository
{
public:
    explicit FullScreenRepository(KeyValueStore &store = KeyValueStore::instance());

    QCoro::Task<bool> getIsFullScreen(const Camera &camera) const;
    QCoro::Task<> setIsFullScreen(const Camera &camera, bool isFullScreen) const;

private:
    KeyValueStore &m_store;
};
