/*
 * Converts a CameraRecord to JSON and back; toJson writes the keys that fromJson requires, so a
 * new field must be added to both under the same key.
 */
#include "model/camera/camera_record.h"

#include "utils/json.h"

nlohmann::ordered_json CameraRecord::toJson() const
{
    // An ordered_json object keeps its keys as inserted, so this list sets their order in the
    // text.
    return {
        {"title", title.toStdString()},
        {"type", type.toStdString()},
        {"link", link.toStdString()},
        {"lan", lan.toStdString()},
        {"wan", wan.toStdString()},
        {"mac", mac.toStdString()},
        {"webPort", webPort},
        {"commandPort", commandPort},
        {"rtspPort", rtspPort},
        {"cameraNumber", cameraNumber},
        {"relayType", relayType.toStdString()},
    };
}

QString CameraRecord::toString() const
{
    return QString::fromStdString(toJson().dump());
}

CameraRecord CameraRecord::fromJson(const nlohmann::ordered_json &json)
{
    // Designated initializers must follow the declaration order, and they run in that order, so
    // the first bad key among them is the one that throws.
    return {
        .title = json::requireString(json, "title"),
        .type = json::requireString(json, "type"),
        .link = json::requireString(json, "link"),
        .lan = json::requireString(json, "lan"),
        .wan = json::requireString(json, "wan"),
        .mac = json::requireString(json, "mac"),
        .webPort = json::requireInteger(json, "webPort"),
        .commandPort = json::requireInteger(json, "commandPort"),
        .rtspPort = json::requireInteger(json, "rtspPort"),
        .cameraNumber = json::requireInteger(json, "cameraNumber"),
        .relayType = json::requireString(json, "relayType"),
    };
}
