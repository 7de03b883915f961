#pragma once

#include "data/store/key_value_store.h"

#include <QCoro/QCoroTask>

class Camera;

/// Whether a camera's sound is muted, stored under its title + ":isMuted"; muted when unset.
class AudioRepository
{
public:
    explicit AudioRepository(KeyValueStore &store = KeyValueStore::instance());

    QCoro::Task<bool> getIsMuted(const Camera &camera) const;
    QCoro::Task<> setIsMuted(const Camera &camera, bool isMuted) const;

private:
    KeyValueStore &m_store;
};
