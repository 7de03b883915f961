/*
 * Turns text into ordered JSON and reads members out of it by key, with a FormatError for bad
 * text, a missing key or a wrong type. The typed readers go through require first, which checks
 * the container and the key, then test the member's own type before reading it, so nothing is
 * coerced.
 */
#include "utils/json.h"

#include "exceptions/orvanto_error.h"

#include <limits>

namespace json {

nlohmann::ordered_json parse(const QByteArray &text)
{
    // With exceptions switched off the parser marks bad input by returning a discarded value.
    auto result = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (result.is_discarded())
        throw FormatError(QStringLiteral("Invalid JSON"));
    return result;
}

nlohmann::ordered_json parse(const QString &text)
{
    return parse(text.toUtf8());
}

const nlohmann::ordered_json &require(const nlohmann::ordered_json &object, const char *key)
{
    if (!object.is_object())
        throw FormatError(QStringLiteral("Expected a JSON object"));
    // The reference returned points into object, so it must not outlive it.
    const auto it = object.find(key);
    if (it == object.end())
        throw FormatError(QStringLiteral("Missing key \"%1\"").arg(QLatin1String(key)));
    return *it;
}

QString requireString(const nlohmann::ordered_json &object, const char *key)
{
    const auto &value = require(object, key);
    if (!value.is_string())
        throw FormatError(QStringLiteral("Key \"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value.get<std::string>());
}

std::int64_t requireInteger(const nlohmann::ordered_json &object, const char *key)
{
    const auto &value = require(object, key);
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, and these pass is_number_integer
        // too: 9223372036854775808 would turn negative in the signed read below.
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>()
                > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw FormatError(QStringLiteral("Key \"%1\" is out of range").arg(QLatin1String(key)));
        return value.get<std::int64_t>();
    }
    throw FormatError(QStringLiteral("Key \"%1\" is not an integer").arg(QLatin1String(key)));
}

bool requireBool(const nlohmann::ordered_json &object, const char *key)
{
    const auto &value = require(object, key);
    if (!value.is_boolean())
        throw FormatError(QStringLiteral("Key \"%1\" is not a boolean").arg(QLatin1String(key)));
    return value.get<bool>();
}

} // namespace json
