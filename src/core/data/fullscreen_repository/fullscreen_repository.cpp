/*
 * Keeps one yes/no flag per camera in the key-value store, delegating the reading and writing to
 * the stored-flag helpers.
 */
#include "data/fullscreen_repository/fullscreen_repository.h"

#include "data/store/stored_flag.h"
#include "model/camera/camera.h"

namespace {
QString key(const Camera &camera)
{
    // A camera titled Door uses "Door:isFullScreen", so cameras with equal titles share one flag.
    return camera.title() + QStringLiteral(":isFullScreen");
}
} // namespace

FullScreenRepository::FullScreenRepository(KeyValueStore &store)
    : m_store(store)
{
}

// Not coroutines: the key is taken before the camera reference could dangle.
QCoro::Task<bool> FullScreenRepository::getIsFullScreen(const Camera &camera) const
{
    return readStoredFlag(m_store, key(camera), false);
}

QCoro::Task<> FullScreenRepository::setIsFullScreen(const Camera &camera, bool isFullScreen) const
{
    return writeStoredFlag(m_store, key(camera), isFullScreen);
}
