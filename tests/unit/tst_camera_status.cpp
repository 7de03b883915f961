// What a camera card shows and whether it opens, from its two connection outcomes.
#include "model/camera/camera_factory.h"
#include "support/test_main.h"
#include "view_model/camera_status.h"

#include <stdexcept>

namespace {

// The states a connection check can be in for the tables below; outcome() turns each into the
// LoadState<bool> that the tested functions read. value and falseValue are both finished checks
// and differ only in the bool they carry. The status table has no falseValue row; only
// outcomeCodes tells it apart from error.
enum class Outcome { loading, value, error, falseValue };

LoadState<bool> outcome(Outcome kind)
{
    switch (kind) {
    case Outcome::value:
        return LoadState<bool>::ofValue(true);
    case Outcome::falseValue:
        return LoadState<bool>::ofValue(false);
    case Outcome::error:
        return LoadState<bool>::ofError(std::make_exception_ptr(std::runtime_error("failed")));
    case Outcome::loading:
        // Falls out to the final return. With no default label, a compiler can warn when a new
        // enumerator has no case.
        break;
    }
    return LoadState<bool>::loading();
}

} // namespace

// The macro specialises a Qt template, so it stands outside the anonymous namespace. QFETCH reads
// the enum columns back through the meta-type system.
Q_DECLARE_METATYPE(Outcome)

class TestCameraStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs this with the test by the _data suffix and runs the test once per row. Each row
    // must stream its values in the order and types of the columns.
    void statusFollowsTheCardTable_data()
    {
        QTest::addColumn<Outcome>("local");
        QTest::addColumn<Outcome>("remote");
        QTest::addColumn<bool>("withIp");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("openable");
        QTest::addColumn<QString>("code");
        const QString wifi = QStringLiteral("Connectée en wifi");
        const QString internet = QStringLiteral("Connectée par internet");
        const QString checking = QStringLiteral("En cours de vérification");
        const QString offline = QStringLiteral("Non connectée");
        QTest::newRow("fresh card") << Outcome::loading << Outcome::loading << false << checking
                                    << false << QStringLiteral("checking");
        QTest::newRow("local answered, internet failed")
            << Outcome::value << Outcome::error << true << wifi << true << QStringLiteral("local");
        QTest::newRow("local answered, internet still checking")
            << Outcome::value << Outcome::loading << true << wifi << true
            << QStringLiteral("local");
        // Text and openability are decided separately: the unfinished local check still sets the
        // label, while the internet success already lets the card open.
        QTest::newRow("local checking, internet answered")
            << Outcome::loading << Outcome::value << true << checking << true
            << QStringLiteral("checking");
        QTest::newRow("local failed, internet answered")
            << Outcome::error << Outcome::value << true << internet << true
            << QStringLiteral("internet");
        // One failure is not enough for the offline text; with the other check still running the
        // card stays on checking, but cannot be opened.
        QTest::newRow("local failed, internet checking")
            << Outcome::error << Outcome::loading << false << checking << false
            << QStringLiteral("checking");
        QTest::newRow("both failed") << Outcome::error << Outcome::error << false << offline
                                     << false << QStringLiteral("none");
        // A MAC mismatch at the lan leaves the address written but no success.
        QTest::newRow("both failed, address kept") << Outcome::error << Outcome::error << true
                                                   << offline << false << QStringLiteral("none");
    }

    void statusFollowsTheCardTable()
    {
        QFETCH(Outcome, local);
        QFETCH(Outcome, remote);
        QFETCH(bool, withIp);
        QFETCH(QString, text);
        QFETCH(bool, openable);
        QFETCH(QString, code);
        CameraRecord record;
        record.title = QStringLiteral("Hangar");
        record.type = QStringLiteral("Grendo");
        const std::shared_ptr<Camera> camera = CameraFactory::createCamera(record);
        // Only these three fields vary between rows, so any difference in the results comes from
        // them and not from the record.
        const CameraState state = CameraState::fromCamera(camera).copyWith({
            .ip = withIp ? std::optional<QString>(QStringLiteral("127.0.10.6")) : std::nullopt,
            .localConnection = outcome(local),
            .remoteConnection = outcome(remote),
        });
        QCOMPARE(cameraStatusText(state), text);
        QCOMPARE(isCameraOpenable(state), openable);
        QCOMPARE(cameraStatusCode(cameraStatus(state)), code);
    }

    void outcomeCodes_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("code");
        QTest::newRow("answered") << Outcome::value << QStringLiteral("true");
        QTest::newRow("false") << Outcome::falseValue << QStringLiteral("false");
        QTest::newRow("failed") << Outcome::error << QStringLiteral("error");
        QTest::newRow("running") << Outcome::loading << QStringLiteral("loading");
    }

    void outcomeCodes()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, code);
        // The fetched variable hides the helper of the same name, so the :: prefix is needed to
        // call the function.
        QCOMPARE(connectionOutcomeName(::outcome(outcome)), code);
    }
};

ORVANTO_TEST_MAIN(TestCameraStatus)
#include "tst_camera_status.moc"
