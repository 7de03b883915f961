#include "support/sim_fixture.h"

#include "model/camera/camera_factory.h"
#include "settings/settings.h"

namespace simfixture {

std::unique_ptr<sim::Simulator> start(const sim::Scenario &scenario, QString *error)
{
    auto simulator = std::make_unique<sim::Simulator>(scenario);
    simulator->setRtspEnabled(false);
    if (!simulator->start(error))
        return nullptr;
    return simulator;
}

void usePardexLoginOf(const sim::Scenario &scenario)
{
    Settings settings = Settings::current();
    settings.pardexControllerCredentials = {scenario.pardexLogin, scenario.pardexPassword};
    Settings::setCurrent(settings);
}

std::shared_ptr<Camera> cameraOnServer(const sim::Scenario &scenario, const QString &type,
                                       const QString &serverId, int number)
{
    const sim::ServerConfig *config = scenario.server(serverId);
    return CameraFactory::createCamera({.title = QStringLiteral("Under test"),
                                        .type = type,
                                        .link = {},
                                        .lan = config->lanAddress,
                                        .wan = config->wanAddress,
                                        .mac = {},
                                        .webPort = config->webPort,
                                        .commandPort = config->commandPort,
                                        .rtspPort = config->rtspPort,
                                        .cameraNumber = number,
                                        .relayType = QStringLiteral("Poussoir")});
}

} // namespace simfixture
