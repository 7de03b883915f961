// Which controls the camera view's panel shows, for every camera type of the catalogue.
#include "model/camera/camera_factory.h"
#include "view_model/camera_state_handle.h"
#include "view_model/camera_view_session.h"

#include "support/test_main.h"

class TestCameraViewPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsFollowTheType_data()
    {
        QTest::addColumn<QString>("type");
        // zoom, pan/tilt, rail, light, auto, presets
        QTest::addColumn<QString>("controls");
        // Each pattern has one fixed position per control, with a dot where it is absent: "..RL.."
        // means rail and light only. The type name does not settle the rail, since Korvel, Grendo
        // and Pardex1 show one without a suffix.
        const QList<QPair<QStringList, QString>> table = {
            {{"Korvel"}, "ZJRL.."},
            {{"TARSEL", "TARSEL-HD"}, "......"},
            {{"TARSEL-R", "TARSEL-R-HD"}, "..R..."},
            {{"Pellam", "QUIRO", "QUIRO-HD", "Vorel"}, "ZJ.L.P"},
            {{"PellamRail", "QUIRO-R", "QUIRO-R-HD", "VorelRail"}, "ZJRL.P"},
            {{"Merrow", "TESSIL", "TESSIL-HD"}, "ZJ.LA."},
            {{"TESSIL-R", "TESSIL-R-HD"}, "ZJRLA."},
            {{"Grendo"}, "ZJRLA."},
            {{"Pardex1", "Pardex1Rail"}, "ZJRL.P"},
            {{"Sellic", "SellicIPHD"}, "......"},
            {{"Fennor", "FennorIp", "FennorIpHD"}, "...L.."},
            {{"FennorRail", "FennorIpRail", "FennorIpHDRail"}, "..RL.."},
        };
        int types = 0;
        for (const auto &[names, controls] : table) {
            for (const QString &type : names) {
                // The type name doubles as the row name, so a failure names the camera type at
                // once.
                QTest::newRow(qPrintable(type)) << type << controls;
                ++types;
            }
        }
        // Guards the table's size: adding or dropping a name fails here until the count is changed
        // too.
        QCOMPARE(types, 29);
    }

    void controlsFollowTheType()
    {
        QFETCH(QString, type);
        QFETCH(QString, controls);
        CameraRecord record;
        record.title = QStringLiteral("Test");
        record.type = type;
        const auto state = std::make_shared<const CameraState>(
            CameraState::fromCamera(CameraFactory::createCamera(record)));
        CameraViewSession session;
        // The session must have its camera before the has... queries below, which are what the
        // pattern is built from.
        session.setCamera(CameraStateHandle(state));
        // The first character is wrapped in QString so that + joins text; two bare char16_t values
        // would be added as numbers.
        const QString shown = QString(session.hasZoom() ? u'Z' : u'.')
            + (session.hasJoystick() ? u'J' : u'.') + (session.hasRail() ? u'R' : u'.')
            + (session.hasLight() ? u'L' : u'.') + (session.hasAuto() ? u'A' : u'.')
            + (session.hasPresets() ? u'P' : u'.');
        QCOMPARE(shown, controls);
    }
};

ORVANTO_TEST_MAIN(TestCameraViewPanel)
#include "tst_camera_view_panel.moc"
