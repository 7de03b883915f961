#include "data/audio_repository/audio_repository.h"

#include "data/store/stored_flag.h"
#include "model/camera/camera.h"

namespace {
QString key(const Camera &camera)
{
    return camera.title() + QStringLiteral(":isMuted");
}
} // namespace

AudioRepository::AudioRepository(KeyValueStore &store)
    : m_store(store)
{
}

// Not coroutines: the key is taken before the camera reference could dangle.
QCoro::Task<bool> AudioRepository::getIsMuted(const Camera &camera) const
{
    return readStoredFlag(m_store, key(camera), true);
}

QCoro::Task<> AudioRepository::setIsMuted(const Camera &camera, bool isMuted) const
{
    return writeStoredFlag(m_store, key(camera), isMuted);
}
