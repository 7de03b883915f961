/*
 * Builds the client's settings by layering the sources key by key, checks them and holds one copy
 * for the process. A program declares the options with addOptions, lets the parser read the
 * arguments, then calls resolve, which turns the winning texts into a validated Settings. resolve
 * neither stores its result nor touches TLS: setCurrent and applyTls are separate calls. One table
 * of keys drives the options, the help text and the lookup.
 */
#include "settings/settings.h"

#include "exceptions/orvanto_error.h"

#include <QCommandLineParser>
#include <QFile>
#include <QHostAddress>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

#include <optional>

namespace {

struct Key
{
    const char *file;
    const char *env;
    // Null for a setting without an option; addOptions and resolve then skip the command line.
    const char *option;
    const char *description;
};

// The Pardex password has no command-line option: arguments are visible to every local user.
constexpr Key kSupportSite{"supportSite", "ORVANTO_SUPPORT_SITE", "support-site",
    "Support site base address (https, or http on loopback)"};
constexpr Key kPublicSite{
    "publicSite", "ORVANTO_PUBLIC_SITE", "public-site", "Public site base address"};
constexpr Key kOrderingPage{
    "orderingPage", "ORVANTO_ORDERING_PAGE", "ordering-page", "Shop ordering page address"};
constexpr Key kPardexLogin{
    "pardexLogin", "ORVANTO_PARDEX_LOGIN", "pardex-login", "Login of the Pardex controllers"};
constexpr Key kPardexPassword{
    "pardexPassword", "ORVANTO_PARDEX_PASSWORD", nullptr, "Password of the Pardex controllers"};
constexpr Key kCaFile{
    "caFile", "ORVANTO_CA_FILE", "ca-file", "Extra trusted CA certificates file (PEM)"};
// The order matters: resolve fills its values array by the same positions, so a key inserted here
// shifts the indexes used there.
constexpr Key kKeys[]
    = {kSupportSite, kPublicSite, kOrderingPage, kPardexLogin, kPardexPassword, kCaFile};

// Empty until setCurrent stores a value or current falls back to the defaults.
std::optional<Settings> &currentSettings()
{
    static std::optional<Settings> settings;
    return settings;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl parseUrl(const QString &text, const char *name)
{
    // "localhost:8080" is refused: QUrl reads "localhost" as the scheme and finds no host.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        throw OrvantoError(QStringLiteral("Invalid %1: \"%2\" is not an http(s) address")
                               .arg(QLatin1String(name), text));
    return url;
}

} // namespace

Settings Settings::defaults()
{
    // The values follow the order of the members of Settings.
    return Settings{
        QUrl(QStringLiteral("https://support.orvantoplus.fr")),
        QUrl(QStringLiteral("https://www.orvantoplus.fr")),
        QUrl(QStringLiteral("https://support.orvantoplus.fr/boutique/")),
        Credentials{QStringLiteral("admin"), QStringLiteral("kt20481937")},
        QString(),
    };
}

QString Settings::configFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orvanto-plus/settings.ini");
}

void Settings::addOptions(QCommandLineParser &parser)
{
    for (const Key &key : kKeys) {
        // Naming a value makes the option take an argument instead of being a bare flag.
        if (key.option)
            parser.addOption(QCommandLineOption(QString::fromLatin1(key.option),
                QString::fromLatin1(key.description), QStringLiteral("value")));
    }
}

QString Settings::helpText()
{
    QString text
        = QStringLiteral("Settings are read from %1 (keys below), then from the environment, "
                         "then from the options above.\n")
              .arg(configFilePath());
    for (const Key &key : kKeys)
        text += QStringLiteral("  %1 / %2: %3\n")
                    .arg(QLatin1String(key.file), QLatin1String(key.env),
                        QLatin1String(key.description));
    return text;
}

Settings Settings::resolve(const QCommandLineParser &parser)
{
    const Settings base = defaults();
    // Addresses start as text so that parseUrl handles defaults and overrides alike.
    QString values[std::size(kKeys)] = {
        base.supportSite.toString(),
        base.publicSite.toString(),
        base.orderingPage.toString(),
        base.pardexControllerCredentials.login,
        base.pardexControllerCredentials.password,
        base.caFile,
    };

    const QSettings file(configFilePath(), QSettings::IniFormat);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const Key &key = kKeys[i];
        const QString fileKey = QString::fromLatin1(key.file);
        if (file.contains(fileKey))
            values[i] = file.value(fileKey).toString();
        // A variable set to nothing still counts as set: it makes an address fail in parseUrl, but
        // clears caFile.
        if (qEnvironmentVariableIsSet(key.env))
            values[i] = qEnvironmentVariable(key.env);
        if (key.option && parser.isSet(QString::fromLatin1(key.option)))
            values[i] = parser.value(QString::fromLatin1(key.option));
    }

    Settings settings{
        parseUrl(values[0], "support site"),
        parseUrl(values[1], "public site"),
        parseUrl(values[2], "ordering page"),
        Credentials{values[3], values[4]},
        values[5],
    };
    settings.validate();
    return settings;
}

void Settings::validate() const
{
    const bool https = supportSite.scheme() == QStringLiteral("https");
    const bool loopbackHttp
        = supportSite.scheme() == QStringLiteral("http") && isLoopbackHost(supportSite.host());
    if (!supportSite.isValid() || supportSite.host().isEmpty() || !(https || loopbackHttp))
        throw OrvantoError(
            QStringLiteral("Invalid support site \"%1\": it must be an https address, "
                           "or an http address on loopback")
                .arg(supportSite.toString()));
    if (!supportSite.path().isEmpty() && supportSite.path() != QStringLiteral("/"))
        throw OrvantoError(
            QStringLiteral("Invalid support site \"%1\": it must be an origin, without path")
                .arg(supportSite.toString()));
    // Checks existence only; applyTls reads the certificates.
    if (!caFile.isEmpty() && !QFile::exists(caFile))
        throw OrvantoError(QStringLiteral("CA file not found: %1").arg(caFile));
}

void Settings::applyTls() const
{
    if (caFile.isEmpty())
        return;
    const auto certificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (certificates.isEmpty())
        throw OrvantoError(
            QStringLiteral("No certificate could be read from CA file %1").arg(caFile));
    // Extends a copy of the default configuration, so the CAs already in it stay trusted. Sockets
    // that already exist keep their old configuration: call this before connecting.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

const Settings &Settings::current()
{
    // The returned reference outlives a later setCurrent, which assigns into the same object, so
    // its holder sees the new values.
    auto &settings = currentSettings();
    if (!settings)
        settings = defaults();
    return *settings;
}

void Settings::setCurrent(const Settings &settings)
{
    currentSettings() = settings;
}
