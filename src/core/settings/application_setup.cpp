/*
 * Prepares the process before the main work starts: its name, version and locale, its settings,
 * and an early check for informative options.
 */
#include "settings/application_setup.h"

#include "settings/settings.h"
#include "version_info.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("orvanto-plus"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTO_VERSION));
    // The only locale: the toolkit's own texts are English, the product's are French literals.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void useSettings(const Settings &settings)
{
    // Runs first because it can throw; the previous settings then stay current.
    settings.applyTls();
    Settings::setCurrent(settings);
}

bool asksForHelpOrVersion(QCommandLineParser &parser, const QStringList &arguments)
{
    // parse only reports its result, whereas process would exit by itself on an error or a help
    // request.
    if (!parser.parse(arguments))
        return false;
    static const QStringList informative
        = {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?"),
            QStringLiteral("help-all"), QStringLiteral("v"), QStringLiteral("version")};
    // Lists names as typed, without dashes, so short and long spellings must both appear in the
    // list above.
    const QStringList found = parser.optionNames();
    return std::any_of(found.cbegin(), found.cend(),
        [](const QString &name) { return informative.contains(name); });
}
