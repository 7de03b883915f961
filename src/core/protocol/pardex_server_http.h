#pragma once

#include "protocol/credentials.h"
#include "utils/http_client.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>

/// The HTTP interface of a Pardex controller at one address and port: every command is a POST of
/// its text to "/act/p". Requests fail as AxisServerHttp's do, and likewise read the value before
/// their first wait.
class PardexServerHttp
{
public:
    /// `client` as for AxisServerHttp.
    PardexServerHttp(
        QString host, std::int64_t port, HttpClient client = HttpClient::withTimeouts());

    /// POST of the command text, authenticated with the controllers' own login in the
    /// controller's own "Authenticate" header.
    QCoro::Task<HttpResponse> sendCommand(QString command, Credentials controllerLogin) const;
    /// The MAC address, letters and digits only, upper case; this query takes the customer's
    /// login, in the standard "Authorization" header.
    QCoro::Task<QString> macAddress(Credentials credentials) const;

private:
    QString m_host;
    std::int64_t m_port;
    HttpClient m_client;
};
