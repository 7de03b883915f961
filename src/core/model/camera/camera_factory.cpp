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

template<typename Model> std::shared_ptr<Camera> make(CameraRecord record)
{
    return std::make_shared<Model>(std::move(record));
}

const QHash<QString, Maker> &catalogue()
{
    static const QHash<QString, Maker> models{
        {QStringLiteral("Korvel"), make<Korvel>},
        {QStringLiteral("TARSEL"), make<Tarsel>},
        {QStringLiteral("TARSEL-HD"), make<TarselHd>},
        {QStringLiteral("TARSEL-R"), make<TarselR>},
        {QStringLiteral("TARSEL-R-HD"), make<TarselRHD>},
        {QStringLiteral("Pellam"), make<Pellam>},
        {QStringLiteral("PellamRail"), make<PellamRail>},
        {QStringLiteral("Vorel"), make<Vorel>},
        {QStringLiteral("VorelRail"), make<VorelRail>},
        {QStringLiteral("QUIRO"), make<Quiro>},
        {QStringLiteral("QUIRO-HD"), make<QuiroHd>},
        {QStringLiteral("QUIRO-R"), make<QuiroR>},
        {QStringLiteral("QUIRO-R-HD"), make<QuiroRHD>},
        {QStringLiteral("Merrow"), make<Merrow>},
        {QStringLiteral("TESSIL"), make<Tessil>},
        {QStringLiteral("TESSIL-HD"), make<TessilHD>},
        {QStringLiteral("TESSIL-R"), make<TessilR>},
        {QStringLiteral("TESSIL-R-HD"), make<TessilRHD>},
        {QStringLiteral("Grendo"), make<Grendo>},
        {QStringLiteral("Sellic"), make<Sellic>},
        {QStringLiteral("SellicIPHD"), make<SellicIpHd>},
        {QStringLiteral("Fennor"), make<Fennor>},
        {QStringLiteral("FennorRail"), make<FennorRail>},
        {QStringLiteral("FennorIp"), make<FennorIp>},
        {QStringLiteral("FennorIpHD"), make<FennorIpHd>},
        {QStringLiteral("FennorIpRail"), make<FennorIpRail>},
        {QStringLiteral("FennorIpHDRail"), make<FennorIpHdRail>},
        {QStringLiteral("Pardex1"), make<Pardex1>},
        {QStringLiteral("Pardex1Rail"), make<Pardex1Rail>},
    };
    return models;
}

} // namespace

std::shared_ptr<Camera> CameraFactory::createCamera(CameraRecord record)
{
    const Maker maker = catalogue().value(record.type);
    if (!maker)
        throw OrvantoError(QStringLiteral("Unknown camera type: ") + record.type);
    return maker(std::move(record));
}

QStringList CameraFactory::types()
{
    return catalogue().keys();
}
