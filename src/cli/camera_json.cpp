/*
 * Turns a camera into the JSON record that the command line prints. cameraDescription starts from
 * the camera's own JSON and adds the position given by the caller, the model name and the
 * capability names, then the fields that only some models have.
 */
#include "camera_json.h"

#include "model/camera/camera_factory.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/commands.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/relay_camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_features/zoomable_camera.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"

QString cameraModelName(const Camera &camera)
{
    return CameraFactory::modelName(camera.type());
}

QStringList cameraCapabilities(const Camera &camera)
{
    // The tests are independent, so one camera can pass several. The order of this table is the
    // order of the names in the output.
    const std::pair<bool, const char *> tests[] = {
        {camera.is<CameraAxis>(), "CameraAxis"},
        {camera.is<CameraPardex>(), "CameraPardex"},
        {camera.is<OnOffCamera>(), "OnOffCamera"},
        {camera.is<RelayCamera>(), "RelayCamera"},
        {camera.is<JoystickCamera>(), "JoystickCamera"},
        {camera.is<ZoomableCamera>(), "ZoomableCamera"},
        {camera.is<LightCamera>(), "LightCamera"},
        {camera.is<RailCamera>(), "RailCamera"},
        {camera.is<PresetsCamera>(), "PresetsCamera"},
        {camera.is<AutoCamera>(), "AutoCamera"},
        {camera.is<StopLoopCommand>(), "StopLoopCommand"},
    };
    QStringList names;
    for (const auto &[passes, name] : tests) {
        if (passes)
            names << QLatin1String(name);
    }
    return names;
}

nlohmann::ordered_json cameraDescription(const Camera &camera, int index)
{
    nlohmann::ordered_json json = camera.toJson();
    // ordered_json keeps insertion order, so new keys follow the record's own; a key already
    // present would be overwritten in its place.
    json["index"] = index;
    json["model"] = cameraModelName(camera).toStdString();
    // Made an array explicitly: a camera that passes no test then gives [] and not null.
    nlohmann::ordered_json capabilities = nlohmann::ordered_json::array();
    for (const QString &name : cameraCapabilities(camera))
        capabilities.push_back(name.toStdString());
    json["capabilities"] = std::move(capabilities);
    // The cast gives null for a camera without this capability, and the key is then left out.
    if (const auto *light = camera.as<LightCamera>())
        json["lightOnAtStart"] = light->lightOnAtStart();
    if (const auto *stopLoop = camera.as<StopLoopCommand>()) {
        nlohmann::ordered_json blacklisted = nlohmann::ordered_json::array();
        for (const Commands command : stopLoop->blacklistedCommands())
            blacklisted.push_back(toString(command).toStdString());
        json["blacklistedCommands"] = std::move(blacklisted);
    }
    return json;
}
