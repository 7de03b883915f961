#pragma once

#include <QString>

namespace sim {

/// What each camera model takes from its Axis video server, as its hardware does: which
/// commands, in which frame family, and which stream table.
namespace models {

enum class Family { Control, Serial };

/// Whether the model's type string is one the site knows; the others are not judged.
bool isKnown(const QString &type);
/// Whether a camera of that type acts on the command sent in that family (control frames carry
/// the Merrow, Grendo, rail, automatic and power commands; serial frames the Vorel, Pellam and
/// preset ones).
bool speaks(const QString &type, Family family, const QString &command);
/// Whether the camera streams with the HD table.
bool isHd(const QString &type);

} // namespace models

} // namespace sim
