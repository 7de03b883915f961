#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

/// Strict readers for stored and received JSON: a missing or ill-typed member throws FormatError.
namespace json {

nlohmann::ordered_json parse(const QByteArray &text);
nlohmann::ordered_json parse(const QString &text);
const nlohmann::ordered_json &require(const nlohmann::ordered_json &object, const char *key);
QString requireString(const nlohmann::ordered_json &object, const char *key);
/// A JSON integer in the signed 64-bit range; 80.0 and "80" are refused.
std::int64_t requireInteger(const nlohmann::ordered_json &object, const char *key);
bool requireBool(const nlohmann::ordered_json &object, const char *key);

} // namespace json
