#pragma once

#include <QString>

#include <nlohmann/json.hpp>

/// The customer's standing with the support site: its login cookie and identity.
struct HelpdeskCredentials
{
    /// The site's login cookie as one text, name=value.
    QString authCookie;
    /// The customer's identifier at the site, as the site sends it.
    QString customerId;
    /// The identifier typed in the sign-in form.
    QString login;

    nlohmann::ordered_json toJson() const;
    /// Compact JSON text, the stored form.
    QString toString() const;
    /// Every key must be present and hold a JSON string; throws FormatError otherwise.
    static HelpdeskCredentials fromJson(const nlohmann::ordered_json &json);

    bool operator==(const HelpdeskCredentials &) const = default;
};
