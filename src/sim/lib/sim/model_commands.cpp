/*
 * Answers which commands a camera type understands and whether it is an HD type. All three queries
 * look the type name up in one constant table, built on first use and shared from then on. Names
 * must match exactly, including case. A type missing from the table is treated differently by each
 * query, so callers that care should ask isKnown first.
 */
#include "sim/model_commands.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace sim::models {

namespace {

// The commands are kept in two sets because a type may take some through one family and the rest
// through the other.
struct Model
{
    QSet<QString> control;
    QSet<QString> serial;
    bool hd = false;
};

// Types are put together from small command groups, so a change to a group reaches each type that
// uses it. TESSIL-R, for example, takes power, movement, light, auto and rail commands as Control,
// but zoom and stopCommandLoop as Serial.
const QHash<QString, Model> &catalogue()
{
    static const QHash<QString, Model> table = [] {
        const QSet<QString> power{QStringLiteral("on"), QStringLiteral("off")};
        const QSet<QString> rail{
            QStringLiteral("forward"), QStringLiteral("backward"), QStringLiteral("stop")};
        const QSet<QString> move{QStringLiteral("panLeft"), QStringLiteral("panRight"),
            QStringLiteral("tiltUp"), QStringLiteral("tiltDown")};
        const QSet<QString> zoom{QStringLiteral("zoomPlus"), QStringLiteral("zoomMinus")};
        const QSet<QString> toggleLight{QStringLiteral("toggleLight")};
        const QSet<QString> automatic{QStringLiteral("auto")};
        const QSet<QString> stopLoop{QStringLiteral("stopCommandLoop")};
        const QSet<QString> pellamLight{QStringLiteral("lightOn"), QStringLiteral("lightOff")};
        const QSet<QString> presets{QStringLiteral("goToPreset"), QStringLiteral("setPreset")};

        const Model tarsel{power, {}};
        const Model tarselR{power + rail, {}};
        const Model pellam{power, move + zoom + stopLoop + pellamLight + presets};
        const Model vorel{power, move + zoom + stopLoop + presets};
        const Model merrow{power + move + zoom + toggleLight + automatic, {}};
        // Merrow heads with Vorel zoom lenses.
        const Model tessil{power + move + toggleLight + automatic, zoom + stopLoop};
        // Both helpers take the model by value and return a changed copy, so the base model stays
        // as it was and the two can be nested, as for QUIRO-R-HD. Rail commands go to the control
        // set even where movement is serial.
        const auto withRail = [&rail](Model m) {
            m.control += rail;
            return m;
        };
        const auto hd = [](Model m) {
            m.hd = true;
            return m;
        };
        return QHash<QString, Model>{
            {QStringLiteral("Korvel"), {power + rail + move + toggleLight + zoom, {}}},
            {QStringLiteral("TARSEL"), tarsel},
            {QStringLiteral("TARSEL-HD"), hd(tarsel)},
            {QStringLiteral("TARSEL-R"), tarselR},
            {QStringLiteral("TARSEL-R-HD"), hd(tarselR)},
            {QStringLiteral("Pellam"), pellam},
            {QStringLiteral("PellamRail"), withRail(pellam)},
            {QStringLiteral("Vorel"), vorel},
            {QStringLiteral("VorelRail"), withRail(vorel)},
            {QStringLiteral("QUIRO"), vorel},
            {QStringLiteral("QUIRO-HD"), hd(vorel)},
            {QStringLiteral("QUIRO-R"), withRail(vorel)},
            {QStringLiteral("QUIRO-R-HD"), hd(withRail(vorel))},
            {QStringLiteral("Merrow"), merrow},
            {QStringLiteral("TESSIL"), tessil},
            {QStringLiteral("TESSIL-HD"), hd(tessil)},
            {QStringLiteral("TESSIL-R"), withRail(tessil)},
            {QStringLiteral("TESSIL-R-HD"), hd(withRail(tessil))},
            {QStringLiteral("Grendo"), withRail(merrow)},
            {QStringLiteral("Sellic"), tarsel},
            {QStringLiteral("SellicIPHD"), hd(tarsel)},
            {QStringLiteral("Fennor"), tarsel},
            {QStringLiteral("FennorRail"), tarselR},
            {QStringLiteral("FennorIp"), tarsel},
            {QStringLiteral("FennorIpHD"), hd(tarsel)},
            {QStringLiteral("FennorIpRail"), tarselR},
            {QStringLiteral("FennorIpHDRail"), hd(tarselR)},
        };
    }();
    return table;
}

} // namespace

bool isKnown(const QString &type)
{
    return catalogue().contains(type);
}

// An unknown type is taken to speak every command, so a caller using this as a filter lets its
// commands through. For a known type only the set of the given family counts: Pellam takes "on" as
// Control but not as Serial, and "panLeft" the other way round.
bool speaks(const QString &type, Family family, const QString &command)
{
    const auto it = catalogue().constFind(type);
    if (it == catalogue().constEnd())
        return true;
    return (family == Family::Control ? it->control : it->serial).contains(command);
}

// An unknown type yields a default Model, and so false.
bool isHd(const QString &type)
{
    return catalogue().value(type).hd;
}

} // namespace sim::models
