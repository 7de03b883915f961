#include "camera_json.h"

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

#include <typeinfo>

#if defined(__GNUC__) || defined(__clang__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

QString cameraModelName(const Camera &camera)
{
    // The class itself is the catalogue's answer; no second table to keep in step.
    const char *raw = typeid(camera).name();
#if defined(__GNUC__) || defined(__clang__)
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), &std::free);
    if (status == 0 && demangled)
        return QString::fromLatin1(demangled.get());
    return QString::fromLatin1(raw);
#else
    QString name = QString::fromLatin1(raw);
    name.remove(QStringLiteral("class "));
    return name;
#endif
}

QStringList cameraCapabilities(const Camera &camera)
{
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

nlohmann::ordered_json cameraDescription(const Camera &camera)
{
    nlohmann::ordered_json json = camera.toJson();
    json["model"] = cameraModelName(camera).toStdString();
    nlohmann::ordered_json capabilities = nlohmann::ordered_json::array();
    for (const QString &name : cameraCapabilities(camera))
        capabilities.push_back(name.toStdString());
    json["capabilities"] = std::move(capabilities);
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
