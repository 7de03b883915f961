#pragma once

#include "protocol/credentials.h"

#include <QString>
#include <QUrl>

class QCommandLineParser;

/// The client's settings: built-in defaults, then the config file, then the environment, then
/// command-line options.
struct Settings
{
    QUrl supportSite;
    QUrl publicSite;
    QUrl orderingPage;
    Credentials pardexControllerCredentials;
    /// Extra trusted CA certificates (PEM), for a test site.
    QString caFile;

    static Settings defaults();

    /// The config file read by `resolve`: "settings.ini" in the user's config directory.
    static QString configFilePath();

    /// Declares the command-line options shared by every program of the suite.
    static void addOptions(QCommandLineParser &parser);
    /// Text listing the config file keys and environment variables, for `--help`.
    static QString helpText();

    /// Defaults, config file, environment, then the parser's options; validated. Throws
    /// OrvantoError with a message for the user on a bad value.
    static Settings resolve(const QCommandLineParser &parser);

    /// Throws OrvantoError when a value is unusable (e.g. a support site that is neither https nor
    /// loopback).
    void validate() const;

    /// Trusts the extra CA file for every TLS connection of the process. Throws when unreadable.
    void applyTls() const;

    /// The settings in force for this process.
    static const Settings &current();
    static void setCurrent(const Settings &settings);
};
