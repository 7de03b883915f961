/*
 * Builds the camera object that matches a record's type text. One static hash maps each type text
 * to a maker function and a class name; creation, name lookup and the list of types all read it,
 * so one new row reaches all three. Types match exactly, case included. An unknown type throws on
 * creation but gives an empty text on name lookup.
 */
#include "model/camera/camera_factory.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/fennor.h"
#include "model/camera_models/fennor_ip.h"
#include "model/camera_models/fennor_ip_hd.h"
#include "model/camera_models/fennor_ip_hd_rail.h"
#include "model/camera_models/fennor_ip_rail.h"
#include "model/camera_models/fennor_rail.h"
#include "model/camera_models/grendo.h"
#include "model/camera_models/korvel.h"
#include "model/camera_models/merrow.h"
#include "model/camera_models/pardex1.h"
#include "model/camera_models/pardex1_rail.h"
#include "model/camera_models/pellam.h"
#include "model/camera_models/pellam_rail.h"
#include "model/camera_models/quiro.h"
#include "model/camera_models/quiro_hd.h"
#include "model/camera_models/quiro_r.h"
#include "model/camera_models/quiro_r_hd.h"
#include "model/camera_models/sellic.h"
#include "model/camera_models/sellic_ip_hd.h"
#include "model/camera_models/tarsel.h"
#include "model/camera_models/tarsel_hd.h"
#include "model/camera_models/tarsel_r.h"
#include "model/camera_models/tarsel_r_hd.h"
#include "model/camera_models/tessil.h"
#include "model/camera_models/tessil_hd.h"
#include "model/camera_models/tessil_r.h"
#include "model/camera_models/tessil_r_hd.h"
#include "model/camera_models/vorel.h"
#include "model/camera_models/vorel_rail.h"

#include <QHash>

namespace {

using Maker = std::shared_ptr<Camera> (*)(CameraRecord);

// Each instantiation has the same plain signature, so makers of different classes fit in one
// table. The class must derive from Camera and be constructible from a CameraRecord.
template<typename Model> std::shared_ptr<Camera> make(CameraRecord record)
{
    return std::make_shared<Model>(std::move(record));
}

/// A row of the catalogue: the model class and its name as the catalogue writes it.
struct Model
{
    // Stays null in the default row that value() returns for an unknown type; createCamera()
    // relies on this.
    Maker make = nullptr;
    const char *name = nullptr;
};

// Keys are compared with the type text of records, so renaming one makes records with the old text
// fail in createCamera(). The class name cannot be derived from the key: "TARSEL-HD" goes with
// "TarselHd", but "TESSIL-HD" with "TessilHD".
const QHash<QString, Model> &catalogue()
{
    // Built once, on the first call, and shared by reference afterwards. If two rows had the same
    // key, the later one would replace the earlier without a warning.
    static const QHash<QString, Model> models{
        {QStringLiteral("Korvel"), {make<Korvel>, "Korvel"}},
        {QStringLiteral("TARSEL"), {make<Tarsel>, "Tarsel"}},
        {QStringLiteral("TARSEL-HD"), {make<TarselHd>, "TarselHd"}},
        {QStringLiteral("TARSEL-R"), {make<TarselR>, "TarselR"}},
        {QStringLiteral("TARSEL-R-HD"), {make<TarselRHD>, "TarselRHD"}},
        {QStringLiteral("Pellam"), {make<Pellam>, "Pellam"}},
        {QStringLiteral("PellamRail"), {make<PellamRail>, "PellamRail"}},
        {QStringLiteral("Vorel"), {make<Vorel>, "Vorel"}},
        {QStringLiteral("VorelRail"), {make<VorelRail>, "VorelRail"}},
        {QStringLiteral("QUIRO"), {make<Quiro>, "Quiro"}},
        {QStringLiteral("QUIRO-HD"), {make<QuiroHd>, "QuiroHd"}},
        {QStringLiteral("QUIRO-R"), {make<QuiroR>, "QuiroR"}},
        {QStringLiteral("QUIRO-R-HD"), {make<QuiroRHD>, "QuiroRHD"}},
        {QStringLiteral("Merrow"), {make<Merrow>, "Merrow"}},
        {QStringLiteral("TESSIL"), {make<Tessil>, "Tessil"}},
        {QStringLiteral("TESSIL-HD"), {make<TessilHD>, "TessilHD"}},
        {QStringLiteral("TESSIL-R"), {make<TessilR>, "TessilR"}},
        {QStringLiteral("TESSIL-R-HD"), {make<TessilRHD>, "TessilRHD"}},
        {QStringLiteral("Grendo"), {make<Grendo>, "Grendo"}},
        {QStringLiteral("Sellic"), {make<Sellic>, "Sellic"}},
        {QStringLiteral("SellicIPHD"), {make<SellicIpHd>, "SellicIpHd"}},
        {QStringLiteral("Fennor"), {make<Fennor>, "Fennor"}},
        {QStringLiteral("FennorRail"), {make<FennorRail>, "FennorRail"}},
        {QStringLiteral("FennorIp"), {make<FennorIp>, "FennorIp"}},
        {QStringLiteral("FennorIpHD"), {make<FennorIpHd>, "FennorIpHd"}},
        {QStringLiteral("FennorIpRail"), {make<FennorIpRail>, "FennorIpRail"}},
        {QStringLiteral("FennorIpHDRail"), {make<FennorIpHdRail>, "FennorIpHdRail"}},
        {QStringLiteral("Pardex1"), {make<Pardex1>, "Pardex1"}},
        {QStringLiteral("Pardex1Rail"), {make<Pardex1Rail>, "Pardex1Rail"}},
    };
    return models;
}

} // namespace

std::shared_ptr<Camera> CameraFactory::createCamera(CameraRecord record)
{
    const Maker maker = catalogue().value(record.type).make;
    if (!maker)
        throw OrvantoError(QStringLiteral("Unknown camera type: ") + record.type);
    // The record is moved only now, since the lookup and the error text both read its type.
    return maker(std::move(record));
}

QString CameraFactory::modelName(const QString &type)
{
    // An unknown type has a null name, which QLatin1String takes as empty: "TARSEL-R" gives
    // "TarselR", "tarsel" gives an empty text.
    return QLatin1String(catalogue().value(type).name);
}

QStringList CameraFactory::types()
{
    // QHash keeps no fixed order and it may differ between runs, so a caller that needs a stable
    // list has to sort it.
    return catalogue().keys();
}
