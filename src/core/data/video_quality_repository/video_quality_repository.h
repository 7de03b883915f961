#pragma once

#include "data/store/key_value_store.h"
#include "model/video_quality.h"

#include <QCoro/QCoroTask>

class Camera;

/// A camera's video quality, stored by value name under its title + ":videoQuality".
class VideoQualityRepository
{
public:
    explicit VideoQualityRepository(KeyValueStore &store = KeyValueStore::instance());

    /// Never fails: nothing stored, another text ("Low" included) or a failing store give extreme.
    QCoro::Task<VideoQuality> getVideoQuality(const Camera &camera) const;
    QCoro::Task<> setVideoQuality(const Camera &camera, VideoQuality quality) const;

private:
    KeyValueStore &m_store;
};
