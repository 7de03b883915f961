#pragma once

#include "sim/scenario.h"

namespace sim {

/// One account covering every family of controls; see the executable's --help.
Scenario demoScenario();

constexpr int kLargeSiteMaxCameras = 10000;
/// One account with `cameraCount` cameras (1 to kLargeSiteMaxCameras) in the mix of a real
/// site list; see the executable's --help. Throws ScenarioError outside that range.
Scenario largeSiteScenario(int cameraCount);

} // namespace sim
