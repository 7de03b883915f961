/*
 * Defines the log categories; a rule for "orvanto.cameras" does not reach "orvanto.camera.socket".
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcCameras, "orvanto.cameras")
Q_LOGGING_CATEGORY(lcRouter, "orvanto.router")
Q_LOGGING_CATEGORY(lcSocketIO, "orvanto.camera.socket")
Q_LOGGING_CATEGORY(lcStore, "orvanto.store")
Q_LOGGING_CATEGORY(lcUnhandled, "orvanto.unhandled")
