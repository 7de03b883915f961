#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

/// The eleven configured values of one camera, in the order of their JSON form.
struct CameraRecord
{
    QString title;
    QString type;
    QString link;
    QString lan;
    QString wan;
    QString mac;
    std::int64_t webPort = 0;
    std::int64_t commandPort = 0;
    std::int64_t rtspPort = 0;
    std::int64_t cameraNumber = 0;
    QString relayType;

    nlohmann::ordered_json toJson() const;
    /// Compact JSON text, the form of the offline copy.
    QString toString() const;
    /// Every key must be present with its JSON type (integers as JSON integers); extra keys are
    /// ignored. Throws FormatError otherwise.
    static CameraRecord fromJson(const nlohmann::ordered_json &json);

    bool operator==(const CameraRecord &) const = default;
};
