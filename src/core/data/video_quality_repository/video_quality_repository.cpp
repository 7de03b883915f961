#include "data/video_quality_repository/video_quality_repository.h"

#include "model/camera/camera.h"

namespace {
QString key(const Camera &camera)
{
    return camera.title() + QStringLiteral(":videoQuality");
}

QCoro::Task<VideoQuality> readQuality(KeyValueStore &store, QString key)
{
    QString text;
    try {
        text = (co_await store.read(key)).value_or(QString());
    } catch (...) {
        co_return VideoQuality::extreme;
    }
    // Only the three lower steps are matched; everything else is the default.
    for (const VideoQuality quality :
        {VideoQuality::low, VideoQuality::medium, VideoQuality::high}) {
        if (text == toString(quality))
            co_return quality;
    }
    co_return VideoQuality::extreme;
}
} // namespace

VideoQualityRepository::VideoQualityRepository(KeyValueStore &store)
    : m_store(store)
{
}

// Not coroutines: the key is taken before the camera reference could dangle.
QCoro::Task<VideoQuality> VideoQualityRepository::getVideoQuality(const Camera &camera) const
{
    return readQuality(m_store, key(camera));
}

QCoro::Task<> VideoQualityRepository::setVideoQuality(
    const Camera &camera, VideoQuality quality) const
{
    return m_store.write(key(camera), toString(quality));
}
