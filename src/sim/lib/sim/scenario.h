#pragma once

#include "sim/fault.h"

#include <QList>
#include <QMap>
#include <QString>

#include <stdexcept>

namespace sim {

/// A scenario file that cannot be used; the message says where and why.
class ScenarioError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One camera server: an Axis video server or a Pardex controller, with its two addresses.
struct ServerConfig
{
    enum class Kind { Axis, Pardex };

    QString id;
    Kind kind = Kind::Axis;
    QString productNumber = QStringLiteral("P7214");
    QString firmwareVersion = QStringLiteral("5.51");
    QString mac; // as the support site's configuration gives it
    QString reportedMac; // what the server itself reports; empty: the same as mac
    QString lanAddress; // stands for its address on the customer's network
    QString wanAddress; // stands for its internet address
    bool answersAtLan = true;
    bool answersAtWan = true;
    quint16 webPort = 0; // 0: an ephemeral port, chosen at start
    quint16 commandPort = 0;
    quint16 rtspPort = 0;
    int ioPortCount = 4;
    /// How the RTSP service challenges a client: Digest, as real video servers do by default,
    /// or Basic.
    enum class RtspAuth { Digest, Basic };
    RtspAuth rtspAuth = RtspAuth::Digest;
    Fault fault;

    bool isAxis() const { return kind == Kind::Axis; }
    QString macReported() const { return reportedMac.isEmpty() ? mac : reportedMac; }
};

/// One camera as the support site configures it; its addresses and ports are its server's.
struct CameraConfig
{
    QString title;
    QString type; // the model type string ("CamType")
    QString link;
    QString relayType = QStringLiteral("Poussoir");
    int cameraNumber = 1;
    QString serverId;
    // Texts written into the configuration document instead of the server's actual values,
    // by child element name (camera_lan, camera_wan, mac, web_port, commande_port, rtsp_port).
    QMap<QString, QString> xmlOverrides;
};

/// A support-site customer, the login of the customer's camera servers, and the cameras.
struct AccountConfig
{
    QString login;
    QString email; // also accepted as the sign-in identifier when not empty
    QString password;
    QString customerId;
    QString cameraLogin;
    QString cameraPassword;
    QString cookieName;
    QString cookieValue;
    QList<ServerConfig> servers;
    QList<CameraConfig> cameras;

    QString cookie() const { return cookieName + QLatin1Char('=') + cookieValue; }
};

/// Everything the simulator serves: accounts, their servers and cameras, and standing faults.
/// Its JSON form is in scenario_json.h, the built-in sites in generated_sites.h.
struct Scenario
{
    QList<AccountConfig> accounts;
    QString pardexLogin = QStringLiteral("admin");
    QString pardexPassword = QStringLiteral("kt20481937");
    Fault supportSiteFault;

    const AccountConfig *account(const QString &login) const;
    const ServerConfig *server(const QString &id) const;
    ServerConfig *server(const QString &id);
    /// The first camera of that title (two cameras of a site may share one).
    const CameraConfig *camera(const QString &title) const;
    const AccountConfig *accountOfServer(const QString &serverId) const;
    QList<const CameraConfig *> camerasOfServer(const QString &serverId) const;
    /// The "camerasConfig" XML document of an account, with the servers' actual ports.
    QString camerasConfigXml(const AccountConfig &account) const;
    /// Throws ScenarioError on a duplicate login, cookie, server id or camera title, or a camera
    /// whose server is not in its account or has no such camera number.
    void validate() const;
};

} // namespace sim
