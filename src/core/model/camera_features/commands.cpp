/*
 * Turns a held movement into its text form by a switch that covers every value of the enum.
 */
#include "model/camera_features/commands.h"

QString toString(Commands command)
{
    switch (command) {
    case Commands::panLeft:
        return QStringLiteral("Commands.panLeft");
    case Commands::panRight:
        return QStringLiteral("Commands.panRight");
    case Commands::tiltUp:
        return QStringLiteral("Commands.tiltUp");
    case Commands::tiltDown:
        return QStringLiteral("Commands.tiltDown");
    }
    // Without a default, a compiler can warn of a value left out; reaching this line is undefined
    // behaviour, so a new value needs its own case.
    Q_UNREACHABLE();
}
