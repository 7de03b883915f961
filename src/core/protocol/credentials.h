#pragma once

#include <QString>

#include <nlohmann/json.hpp>

/// The login of every camera server of the customer.
struct Credentials
{
    QString login;
    QString password;

    nlohmann::ordered_json toJson() const;
    /// Compact JSON text, the stored form.
    QString toString() const;
    /// Every key must be present and hold a JSON string; throws FormatError otherwise.
    static Credentials fromJson(const nlohmann::ordered_json &json);
    /// HTTP Basic value: "Basic " + Base64(login ":" password).
    QString toAuthorizationHeader() const;

    bool operator==(const Credentials &) const = default;
};
