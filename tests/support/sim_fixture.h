#pragma once

#include "model/camera/camera.h"
#include "simulator.h"

#include <memory>

/// Shared set-up of the integration tests that drive one camera against the simulated servers.
namespace simfixture {

/// The simulator on ephemeral loopback ports without video; null with `error` set on failure.
std::unique_ptr<sim::Simulator> start(const sim::Scenario &scenario, QString *error);

/// Makes the client use the scenario's Pardex controller login.
void usePardexLoginOf(const sim::Scenario &scenario);

/// A camera of `type`, number `number`, at the addresses and ports of server `serverId`.
std::shared_ptr<Camera> cameraOnServer(const sim::Scenario &scenario, const QString &type,
                                       const QString &serverId, int number = 1);

} // namespace simfixture
