#pragma once

#include "sim/scenario.h"

#include <QByteArray>
#include <QJsonObject>

namespace sim {

/// Reads a scenario file and validates it. Throws ScenarioError on malformed JSON, a missing or
/// ill-typed field, an unknown server.
Scenario scenarioFromJson(const QByteArray &json);
/// The scenario file that scenarioFromJson reads back into the same scenario.
QByteArray scenarioToJson(const Scenario &scenario);
/// One server as the scenario file writes it.
QJsonObject serverToJson(const ServerConfig &server);

} // namespace sim
