#pragma once

#include <QStringList>

class QCommandLineParser;
struct Settings;

/// Names the application and fixes its locale. The client and orvanto-cli share one name, so
/// they share the settings file, the store and the vault entries. After the application object.
void setUpApplication();

/// Trusts the settings' extra CA file and makes them the process's settings. Throws OrvantoError
/// when the CA file is unreadable.
void useSettings(const Settings &settings);

/// Whether `arguments` parse with `parser` and ask for its help or its version: those are
/// answered before the GUI starts, since the GUI needs a display. A command line that does not
/// parse (a toolkit option such as -platform) is left to the GUI's own parsing.
bool asksForHelpOrVersion(QCommandLineParser &parser, const QStringList &arguments);
