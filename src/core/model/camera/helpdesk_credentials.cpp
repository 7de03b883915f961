/*
 * Converts HelpdeskCredentials to JSON and back, using the same three keys both ways.
 */
#include "model/camera/helpdesk_credentials.h"

#include "utils/json.h"

nlohmann::ordered_json HelpdeskCredentials::toJson() const
{
    return {{"authCookie", authCookie.toStdString()}, {"customerId", customerId.toStdString()},
        {"login", login.toStdString()}};
}

QString HelpdeskCredentials::toString() const
{
    return QString::fromStdString(toJson().dump());
}

HelpdeskCredentials HelpdeskCredentials::fromJson(const nlohmann::ordered_json &json)
{
    // The initializers are positional and all texts, so they must follow the struct's field order;
    // a swap would still compile.
    return HelpdeskCredentials{json::requireString(json, "authCookie"),
        json::requireString(json, "customerId"), json::requireString(json, "login")};
}
