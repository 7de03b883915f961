#pragma once

namespace sim {

/// The orvanto-sim command line: parses options, starts the simulator, runs until killed.
int runCli(int argc, char **argv);

} // namespace sim
