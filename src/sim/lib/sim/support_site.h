#pragma once

#include "sim/fault.h"
#include "sim/http_message.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>

namespace sim {

class EventLog;
class HttpServer;
struct AccountConfig;
struct Scenario;

/// The maker's support site: sign-in with one-time nonces, cameras configuration, pages.
class SupportSite : public QObject
{
    Q_OBJECT

public:
    SupportSite(const Scenario *scenario, EventLog *log, QObject *parent = nullptr);
    ~SupportSite() override;

    bool start(quint16 httpPort, const QSslConfiguration &ssl, quint16 httpsPort, QString *error);
    quint16 httpPort() const;
    quint16 httpsPort() const;
    void setFault(const Fault &fault);
    Fault fault() const;

    static const QList<QPair<QString, QString>> &pages();

private:
    HttpResponse handle(const HttpRequest &request, QJsonObject &event);
    HttpResponse nonce(const HttpRequest &request, QJsonObject &event);
    HttpResponse signIn(const HttpRequest &request, QJsonObject &event);
    HttpResponse camerasConfig(const HttpRequest &request, QJsonObject &event);
    HttpResponse page(const HttpRequest &request, QJsonObject &event);
    const AccountConfig *accountOfCookie(const HttpRequest &request, QJsonObject &event) const;

    const Scenario *m_scenario;
    EventLog *m_log;
    HttpServer *m_http = nullptr;
    HttpServer *m_https = nullptr;
    QSet<QString> m_nonces; // issued and not yet used
};

/// Reads a multipart/form-data body into (name, value) pairs in order; false when malformed.
bool parseMultipartForm(const QByteArray &contentType, const QByteArray &body,
    QList<QPair<QString, QByteArray>> *fields);
/// The cookie's name and which account's it is ("" when none matches), for the event log.
QJsonObject describeCookie(const Scenario &scenario, const QByteArray &cookieHeader);

} // namespace sim
