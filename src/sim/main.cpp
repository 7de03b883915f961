/*
 * Passes the arguments to runCli() and exits with its result.
 */
#include "sim/sim_cli.h"

int main(int argc, char **argv)
{
    return sim::runCli(argc, argv);
}
