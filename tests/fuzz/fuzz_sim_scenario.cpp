// The simulator's scenario reader: a scenario or a ScenarioError, and a scenario written back
// reads again as the same file.
#include "sim/scenario_json.h"

#include "fuzz_support.h"

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    sim::Scenario scenario;
    try {
        scenario = sim::scenarioFromJson(fuzz::bytes(data, size));
    } catch (const sim::ScenarioError &) {
        return 0;
    }
    const QByteArray written = sim::scenarioToJson(scenario);
    const sim::Scenario again = sim::scenarioFromJson(written);
    FUZZ_ASSERT(sim::scenarioToJson(again) == written);
    return 0;
}
