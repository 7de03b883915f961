#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

/// The language of the client's screens: "fr", the language its texts are written in, or "en".
namespace InterfaceLanguage {

/// The first of the user's preferred languages (QLocale::system().uiLanguages()) that is French or
/// English; French when none is.
QString fromSystem(const QStringList &uiLanguages);

/// Declares --language.
void addOption(QCommandLineParser &parser);

/// Text for `--help`: where the choice is read.
QString helpText();

/// The option, else ORVANTO_LANGUAGE, else the settings file's "language" key, else the user's
/// languages; an empty value at any of them leaves the choice to the next. Throws OrvantoError on a
/// value other than "fr" or "en".
QString resolve(const QCommandLineParser &parser, const QStringList &uiLanguages);

} // namespace InterfaceLanguage
