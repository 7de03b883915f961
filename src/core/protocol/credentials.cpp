/*
 * Converts a login to and from its stored JSON form and builds the HTTP Basic header value.
 */
#include "protocol/credentials.h"

#include "utils/json.h"

nlohmann::ordered_json Credentials::toJson() const
{
    return {{"login", login.toStdString()}, {"password", password.toStdString()}};
}

QString Credentials::toString() const
{
    return QString::fromStdString(toJson().dump());
}

Credentials Credentials::fromJson(const nlohmann::ordered_json &json)
{
    return Credentials{json::requireString(json, "login"), json::requireString(json, "password")};
}

QString Credentials::toAuthorizationHeader() const
{
    // The two-argument arg fills both places at once, so a "%2" inside the login stays literal.
    // Login "a" with password "b" gives "a:b", hence "Basic YTpi".
    return QStringLiteral("Basic ")
        + QString::fromLatin1(QStringLiteral("%1:%2").arg(login, password).toUtf8().toBase64());
}
