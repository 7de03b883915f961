/*
 * Holds the single definition behind each log category that the header declares.
 */
#include "sim/sim_logging.h"

namespace sim {

Q_LOGGING_CATEGORY(lcAxis, "orvanto.sim.axis")
Q_LOGGING_CATEGORY(lcHttp, "orvanto.sim.http")
Q_LOGGING_CATEGORY(lcProtocol, "orvanto.sim.protocol")
Q_LOGGING_CATEGORY(lcRtsp, "orvanto.sim.rtsp")

} // namespace sim
