/*
 * Chooses the language of the screens from the command line, the environment, the settings file or
 * the desktop, in that order. The first source that isn't empty decides, and an explicit choice
 * outside the supported list is an error rather than a reason to try the next source.
 */
#include "settings/interface_language.h"

#include "exceptions/orvanto_error.h"
#include "settings/settings.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QSettings>

namespace {
// French first: the texts' own language, and the one when the desktop asks for none of these.
const QStringList kLanguages{QStringLiteral("fr"), QStringLiteral("en")};

// Matching is exact: "en" passes, while "EN" and "en-US" throw.
QString checked(const QString &value)
{
    if (!kLanguages.contains(value))
        throw OrvantoError(QStringLiteral("Invalid language \"%1\": it must be one of %2")
                               .arg(value, kLanguages.join(QStringLiteral(", "))));
    return value;
}
} // namespace

QString InterfaceLanguage::fromSystem(const QStringList &uiLanguages)
{
    // Keeps the desktop's order of preference and drops the region: "de-DE" then "en-GB" gives
    // "en", as German isn't supported.
    for (const QString &name : uiLanguages) {
        // "C" and "POSIX" name no language: QLocale takes them for the C locale, code "C".
        const QString code = QLocale::languageToCode(QLocale(name).language());
        if (kLanguages.contains(code))
            return code;
    }
    return kLanguages.constFirst();
}

void InterfaceLanguage::addOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("language"),
        QStringLiteral("Language of the screens: fr or en (default: the desktop's)"),
        QStringLiteral("language")));
}

QString InterfaceLanguage::helpText()
{
    return QStringLiteral("  language / ORVANTO_LANGUAGE: Language of the screens, fr or en; "
                          "empty or absent: the desktop's, else French\n");
}

QString InterfaceLanguage::resolve(const QCommandLineParser &parser, const QStringList &uiLanguages)
{
    const QString option = QStringLiteral("language");
    // An option given with an empty value counts as absent.
    if (parser.isSet(option) && !parser.value(option).isEmpty())
        return checked(parser.value(option));
    const QString fromEnvironment = qEnvironmentVariable("ORVANTO_LANGUAGE");
    // With "de" here the call throws, even if the file says "fr".
    if (!fromEnvironment.isEmpty())
        return checked(fromEnvironment);
    // A missing file or key yields an empty string and falls through to the desktop's languages.
    const QString fromFile = QSettings(Settings::configFilePath(), QSettings::IniFormat)
                                 .value(QStringLiteral("language"))
                                 .toString();
    if (!fromFile.isEmpty())
        return checked(fromFile);
    return fromSystem(uiLanguages);
}
