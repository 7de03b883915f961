#pragma once

#include "protocol/credentials.h"
#include "utils/http_client.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>

/// The HTTP interface of an Axis video server (VAPIX, under "/axis-cgi/") at one address and web
/// port, asked with the customer's login in the "Authorization" header. Every request has
/// 2-second time-outs and fails with TransportError on no connection, a time-out or a status
/// outside 200 to 299; nothing is retried. A host that is not a valid host name or address is
/// refused (OrvantoError) and nothing is sent. Each request reads the server before its first
/// wait: the value may be a temporary.
class AxisServerHttp
{
public:
    /// `client` is the one with the usual time-outs unless the caller gives its own (e.g. within
    /// the scope of its requests).
    AxisServerHttp(QString host, std::int64_t webPort, Credentials credentials,
        HttpClient client = HttpClient::withTimeouts());

    /// GET of a path with its query, such as "/axis-cgi/io/port.cgi?checkactive=1".
    QCoro::Task<HttpResponse> get(QString pathAndQuery) const;
    /// The product number, such as "P7304".
    QCoro::Task<QString> productNumber() const;
    /// The firmware version text, such as "5.02".
    QCoro::Task<QString> firmwareVersion() const;
    /// The MAC address, letters and digits only, upper case ("00408CABCDEF").
    QCoro::Task<QString> macAddress() const;
    /// POST of the restart.
    QCoro::Task<HttpResponse> restart() const;

private:
    QString m_host;
    std::int64_t m_webPort;
    Credentials m_credentials;
    HttpClient m_client;
};
