/*
 * Runs camera fetches against a local simulator and checks three things: the cameras returned, the
 * copy left in the store, and the state a view model ends in. Every test starts signed in with an
 * otherwise empty store and no faults; it then plants a copy or a fault before it fetches, because
 * the fetch meets both. An accepted document replaces the copy, while a refused document or failed
 * request returns the copy unchanged, or an empty list if there is none. A missing sign-in or an
 * unreadable copy is an error instead. The memory test has to stay first, as the peak it reads
 * never falls.
 */
#include "data/cameras_repository/cameras_repository.h"
#include "data/store/key_value_store.h"
#include "exceptions/auth_exception.h"
#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/helpdesk_credentials.h"
#include "settings/settings.h"
#include "view_model/cameras_view_model.h"
#include "utils/task.h"
#include "view_model/state_container.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"
#include "support/run_task.h"
#include "support/test_main.h"

#include <QSignalSpy>

#include <memory>
#include <typeinfo>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// The key the repository keeps its copy under. The tests read and write it directly, to plant a
// copy and to see what a fetch left behind.
const QString kCamerasKey = QStringLiteral("cameras");

// Builds one camera item from valid defaults. An override replaces a child's text, the text
// "(absent)" leaves the child out, and `extra` goes in as it is before the closing tag. Nothing is
// escaped, so a test can pass entities, CDATA or nested markup. For example, {{"mac", "(absent)"}}
// gives an item without a mac.
QString itemXml(const QMap<QString, QString> &overrides = {}, const QString &extra = {})
{
    const QList<QPair<QString, QString>> children = {
        {QStringLiteral("title"), QStringLiteral("Garden")},
        {QStringLiteral("CamType"), QStringLiteral("Korvel")},
        {QStringLiteral("link"), QStringLiteral("l")},
        {QStringLiteral("camera_lan"), QStringLiteral("127.0.1.1")},
        {QStringLiteral("camera_wan"), QStringLiteral("127.0.2.1")},
        {QStringLiteral("mac"), QStringLiteral("00:40:8c:1a:2b:3c")},
        {QStringLiteral("web_port"), QStringLiteral("80")},
        {QStringLiteral("commande_port"), QStringLiteral("4001")},
        {QStringLiteral("rtsp_port"), QStringLiteral("554")},
        {QStringLiteral("camera"), QStringLiteral("1")},
        {QStringLiteral("relais"), QStringLiteral("Poussoir")},
    };
    QString xml = QStringLiteral("<item>");
    for (const auto &[name, value] : children) {
        // Only names in the table above are looked up; an override for another name has no effect,
        // and a new child has to come through `extra`.
        const QString text = overrides.value(name, value);
        if (text != QLatin1String("(absent)"))
            xml += QStringLiteral("<%1>%2</%1>").arg(name, text);
    }
    return xml + extra + QStringLiteral("</item>");
}

QByteArray answerOf(const QString &xml)
{
    // nlohmann::json turns a list of [string, value] pairs into an object, hence the double braces
    // around camerasConfig: with a single pair of braces it would become an array of two strings.
    nlohmann::ordered_json body
        = {{"success", true}, {"data", {{"camerasConfig", xml.toStdString()}}}};
    return QByteArray::fromStdString(body.dump());
}

QStringList titlesOf(const CameraList &cameras)
{
    QStringList titles;
    for (const auto &camera : cameras)
        titles << camera->title();
    return titles;
}

/// The most memory this process has held so far, in KiB.
long peakResidentKiB()
{
    // Linux gives ru_maxrss in KiB. It is a high-water mark that never goes down, so a difference
    // between two readings shows only growth beyond all earlier use.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// "(none)" stands for a missing key, which keeps it apart from "[]", the copy of a fetch that
// found no cameras.
QString storedCopy()
{
    return runTask(KeyValueStore::instance().read(kCamerasKey)).value_or(QStringLiteral("(none)"));
}

/// The offline copy the document rows fall back to: one camera nobody's document holds.
const QString kOfflineCopy = QStringLiteral(
    "[{\"title\":\"Copie\",\"type\":\"TESSIL\",\"link\":\"\",\"lan\":\"127.0.1.9\","
    "\"wan\":\"127.0.2.9\",\"mac\":\"00408C000009\",\"webPort\":80,\"commandPort\":4001,"
    "\"rtspPort\":554,\"cameraNumber\":1,\"relayType\":\"CornActiv\"}]");

} // namespace

Q_DECLARE_METATYPE(sim::Fault)

class TestCamerasRepository : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::Simulator> m_sim;
    sim::AccountConfig m_account;

    // The cookie is a parameter so that a test can also sign in with one that is not the
    // account's.
    void signIn(const QString &cookie)
    {
        const HelpdeskCredentials record{cookie, m_account.customerId, m_account.login};
        runTask(KeyValueStore::instance().write(
            QStringLiteral("helpdeskCredentials"), record.toString()));
    }

    void serve(const QString &xml)
    {
        m_sim->setSupportSiteFault(
            sim::Fault::withStatus(200, answerOf(xml), QStringLiteral("get-cameras-config")));
    }

    // Counts since init() cleared the events, so a test can tell that a request has arrived or
    // that none was sent.
    int configRequests() const
    {
        int count = 0;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http")))
            count += event.value(QStringLiteral("api")).toString() == "get-cameras-config";
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<sim::Simulator>(sim::demoScenario());
        // Camera lists come over HTTP alone, so the simulator runs without its video side.
        m_sim->setRtspEnabled(false);
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_account = m_sim->scenario().accounts.first();
        Settings settings = Settings::defaults();
        settings.supportSite = m_sim->supportSiteUrl();
        Settings::setCurrent(settings);
    }

    void init()
    {
        m_sim->clearFaults();
        m_sim->clearEvents();
        // Has to come before signIn(), since it would delete the sign-in record along with the
        // rest.
        runTask(KeyValueStore::instance().removeAll());
        signIn(m_account.cookie());
    }

    // First of the tests, while the process's peak is still that of its start: a growth shows.
    void repeatedEntityReferencesAreRefusedBeforeTheirExpansion()
    {
        // 1 MB of references to one 400-character entity: 130 million characters once expanded.
        const QString reference = QStringLiteral("&e;");
        // 1,000,000 / 3 gives 333,333 references, and at 400 characters each they expand to about
        // 133 million characters. As UTF-16 that is over 260 MB, far above the 32 MiB allowed
        // below, so an expansion cannot go unnoticed.
        const QString xml = QStringLiteral("<!DOCTYPE cameras [<!ENTITY e \"%1\">]><cameras>")
                                .arg(QString(400, QLatin1Char('e')))
            + itemXml({{"title", reference.repeated(1'000'000 / reference.size())}})
            + QStringLiteral("</cameras>");
        runTask(KeyValueStore::instance().write(kCamerasKey, kOfflineCopy));
        serve(xml);

        // Read after the document is built and handed to the simulator, so the memory needed to
        // prepare it is not counted as growth.
        const long before = peakResidentKiB();
        const CameraList cameras = runTask(CamerasRepository().fetchCameras());
        const long grown = peakResidentKiB() - before;
        qInfo() << "peak memory grew by" << grown << "KiB";
        // The planted copy comes back and stays as it was: the document was refused as a whole.
        QCOMPARE(titlesOf(cameras), QStringList{"Copie"});
        QCOMPARE(storedCopy(), kOfflineCopy);
        // The answer is held a few times over on its way in (body, JSON, text): a few MB.
        QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
    }

    void fetchesTheAccountsCamerasAndStoresTheCopy_data()
    {
        QTest::addColumn<int>("delayMs"); // before the site's answer
        QTest::newRow("at once") << 0;
        QTest::newRow("slow site, within its time-outs") << 1500;
    }

    void fetchesTheAccountsCamerasAndStoresTheCopy()
    {
        QFETCH(int, delayMs);
        // A delay of 0 sets no fault at all, so that row takes the ordinary path.
        if (delayMs > 0)
            m_sim->setSupportSiteFault(sim::Fault::delay(delayMs));
        const CameraList cameras = runTask(CamerasRepository().fetchCameras());
        QCOMPARE(int(cameras.size()), m_account.cameras.size());
        for (int i = 0; i < m_account.cameras.size(); ++i) {
            const sim::CameraConfig &config = m_account.cameras[i];
            const Camera &camera = *cameras[i];
            QCOMPARE(camera.title(), config.title);
            QCOMPARE(camera.type(), config.type);
            QCOMPARE(camera.cameraNumber(), qint64(config.cameraNumber));
            QCOMPARE(camera.relayType(), config.relayType);
            const sim::ServerConfig *server = m_sim->scenario().server(config.serverId);
            QCOMPARE(camera.webPort(), qint64(server->webPort));
            // remove() edits in place, so it works on a copy of the scenario's address.
            // 00:40:8c:1a:2b:3c is expected as 00408C1A2B3C.
            QCOMPARE(camera.mac(), QString(server->mac).remove(QLatin1Char(':')).toUpper());
            // typeid on a reference to a polymorphic object gives its real class. This checks that
            // the fetch built the class the factory chooses for the same record.
            QCOMPARE(typeid(camera), typeid(*CameraFactory::createCamera(camera.record())));
        }
        const auto copy = nlohmann::ordered_json::parse(storedCopy().toStdString());
        QCOMPARE(copy.size(), cameras.size());
        // Reading the last stored element back has to give the last camera's record, so nothing is
        // lost on the way to the copy.
        QCOMPARE(Camera::fromJson(copy.back()), cameras.back()->record());

        const QJsonObject request = m_sim->events(QStringLiteral("http")).last();
        QCOMPARE(request.value(QStringLiteral("api")).toString(), "get-cameras-config");
        // The stored sign-in has to reach the site as a cookie; here its account is the login of
        // the signed-in user.
        QCOMPARE(request.value(QStringLiteral("cookie")).toObject().value("account").toString(),
            m_account.login);
    }

    void documents_data()
    {
        QTest::addColumn<QString>("xml");
        // Expected titles, or empty with fallsBack for the offline copy.
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("fallsBack");
        const QStringList garden{QStringLiteral("Garden")};
        const auto doc = [](const QString &body) {
            return QStringLiteral("<?xml version=\"1.0\"?><cameras>%1</cameras>").arg(body);
        };

        // A document without items is valid: it gives an empty list and replaces the copy, unlike
        // the rows that fall back.
        QTest::newRow("no item") << doc({}) << QStringList() << false;
        // This row and the next write the default MAC address with other separators and letter
        // case. documents() expects 00408C1A2B3C for them all.
        QTest::newRow("mac with hyphens")
            << doc(itemXml({{"mac", "00-40-8C-1A-2B-3C"}})) << garden << false;
        QTest::newRow("mac with dots and underscore")
            << doc(itemXml({{"mac", "0040.8c1a_2b3c"}})) << garden << false;
        // Numbers may have surrounding white space, a sign and a hex prefix: " 554\n" is 554,
        // "+0x50" is 80 and "-0x1" is -1. documents() checks these three values for this row.
        QTest::newRow("padded port, sign and hex")
            << doc(itemXml({{"rtsp_port", " 554\n"}, {"web_port", "+0x50"}, {"camera", "-0x1"}}))
            << garden << false;
        QTest::newRow("children in any order, others ignored")
            << doc(QStringLiteral("<item><note>x</note><relais>Poussoir</relais><camera>1</camera>"
                                  "<rtsp_port>554</rtsp_port><commande_port>4001</commande_port>"
                                  "<web_port>80</web_port><mac>00:40:8c:1a:2b:3c</mac>"
                                  "<camera_wan>127.0.2.1</camera_wan><camera_lan>127.0.1.1"
                                  "</camera_lan><link>l</link><CamType>Korvel</CamType>"
                                  "<title>Garden</title></item>"))
            << garden << false;
        // Inner lies inside Deep's item, so Deep ends after it but still comes first: the order is
        // that of the opening tags. Depth does not matter, as items are found below group and site
        // too.
        QTest::newRow("nested items in document order")
            << doc(QStringLiteral("<group><site>")
                   + itemXml({{"title", "Deep"}}, itemXml({{"title", "Inner"}}))
                   + QStringLiteral("</site></group>") + itemXml())
            << QStringList{"Deep", "Inner", "Garden"} << false;
        // Plain text, CDATA and character references join into one title, and the spaces at both
        // ends stay.
        QTest::newRow("CDATA and entities, nothing trimmed")
            << doc(itemXml({{"title", " <![CDATA[a<b]]> &amp; &#233;t\u00e9 "}}))
            << QStringList{QStringLiteral(" a<b & \u00e9t\u00e9 ")} << false;
        QTest::newRow("text of nested markup in a child")
            << doc(itemXml({{"title", "Gar<b>d</b>en"}})) << garden << false;
        // One bad item refuses the whole document. The valid item before it is not returned, and
        // the copy is used instead.
        QTest::newRow("port 554a")
            << doc(itemXml() + itemXml({{"rtsp_port", "554a"}})) << QStringList() << true;
        QTest::newRow("port 0x") << doc(itemXml({{"web_port", "0x"}})) << QStringList() << true;
        // This is 2^63, one more than the largest signed 64-bit number.
        QTest::newRow("port beyond 64 bits")
            << doc(itemXml({{"web_port", "9223372036854775808"}})) << QStringList() << true;
        QTest::newRow("second item with two titles")
            << doc(itemXml() + itemXml({}, QStringLiteral("<title>Again</title>"))) << QStringList()
            << true;
        QTest::newRow("missing mac")
            << doc(itemXml({{"mac", "(absent)"}})) << QStringList() << true;
        // Child names are case-sensitive, so Title is an ignored extra child and the item lacks
        // its title.
        QTest::newRow("case of a child name")
            << doc(itemXml({{"title", "(absent)"}}, QStringLiteral("<Title>Garden</Title>")))
            << QStringList() << true;
        // Type names are case-sensitive too: korvel is not Korvel.
        QTest::newRow("unknown type")
            << doc(itemXml() + itemXml({{"CamType", "korvel"}})) << QStringList() << true;
        // Cutting three characters leaves "</camer" at the end. The item itself is complete by
        // then, yet it is not returned.
        QTest::newRow("malformed xml") << doc(itemXml()).chopped(3) << QStringList() << true;
        QTest::newRow("external entity")
            << QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE cameras [<!ENTITY x SYSTEM "
                              "\"file:///etc/hostname\">]><cameras>")
                + itemXml({{"title", "&x;"}}) + QStringLiteral("</cameras>")
            << QStringList() << true;
        // Expanded, this would be the harmless title Garden. It is refused all the same, so size
        // is not what decides.
        QTest::newRow("internal entity")
            << QStringLiteral("<!DOCTYPE cameras [<!ENTITY g \"Gar\">]><cameras>")
                + itemXml({{"title", "&g;den"}}) + QStringLiteral("</cameras>")
            << QStringList() << true;
        // The entity is declared but never used, so the declaration alone is enough for a refusal.
        QTest::newRow("parameter entity")
            << QStringLiteral("<!DOCTYPE cameras [<!ENTITY % g \"Gar\">]><cameras>") + itemXml()
                + QStringLiteral("</cameras>")
            << QStringList() << true;
        // The counterpart of the entity rows: a document type without entities is accepted.
        QTest::newRow("DTD without an entity")
            << QStringLiteral("<!DOCTYPE cameras [<!ELEMENT cameras ANY>]><cameras>") + itemXml()
                + QStringLiteral("</cameras>")
            << garden << false;
        // Each level repeats the one below ten times, from "ha" at l0 up to l9, which would expand
        // to 10^9 copies, or 2 billion characters, from a document of a few hundred.
        QString laughs = QStringLiteral("<!DOCTYPE cameras [<!ENTITY l0 \"ha\">");
        for (int i = 1; i < 10; ++i)
            laughs += QStringLiteral("<!ENTITY l%1 \"%2\">")
                          .arg(i)
                          .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
        QTest::newRow("entity expansion bomb") << laughs + QStringLiteral("]><cameras>")
                + itemXml({{"title", "&l9;"}}) + QStringLiteral("</cameras>")
                                               << QStringList() << true;
        // This row and the next fix the limit from both sides: exactly kFieldTextLimit characters
        // pass, and one more refuses the document.
        const QString longest(CamerasRepository::kFieldTextLimit, QLatin1Char('t'));
        QTest::newRow("title at the field limit")
            << doc(itemXml({{"title", longest}})) << QStringList{longest} << false;
        QTest::newRow("title one past the field limit")
            << doc(itemXml({{"title", longest + QLatin1Char('t')}})) << QStringList() << true;
        // A small answer whose one entity, repeated, expands to gigabytes.
        QTest::newRow("internal entity repeated 50,000 times")
            << QStringLiteral("<!DOCTYPE cameras [<!ENTITY e \"%1\">]><cameras>")
                    .arg(QString(4000, QLatin1Char('e')))
                + itemXml({{"link", QStringLiteral("&e;").repeated(50000)}})
                + QStringLiteral("</cameras>")
            << QStringList() << true;
    }

    void documents()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, titles);
        QFETCH(bool, fallsBack);
        // Planted for every row, so an accepted document has to overwrite it and a refused one has
        // to leave it alone.
        runTask(KeyValueStore::instance().write(kCamerasKey, kOfflineCopy));
        serve(xml);

        const CameraList cameras = runTask(CamerasRepository().fetchCameras());
        if (fallsBack) {
            QCOMPARE(titlesOf(cameras), QStringList{"Copie"});
            QCOMPARE(storedCopy(), kOfflineCopy);
            return;
        }
        QCOMPARE(titlesOf(cameras), titles);
        if (titles.isEmpty()) {
            // An empty result is stored as well; otherwise the old cameras would come back at the
            // next offline start.
            QCOMPARE(storedCopy(), QStringLiteral("[]"));
            return;
        }
        const Camera &first = *cameras.front();
        QCOMPARE(first.mac(), QStringLiteral("00408C1A2B3C"));
        QCOMPARE(first.type(), QStringLiteral("Korvel"));
        // Only this row changes the numbers in a way worth reading back; its exact values show
        // that they were parsed and not just tolerated.
        if (QByteArray(QTest::currentDataTag()).startsWith("padded")) {
            QCOMPARE(first.rtspPort(), qint64(554));
            QCOMPARE(first.webPort(), qint64(80));
            QCOMPARE(first.cameraNumber(), qint64(-1));
        }
    }

    void answersThatFallBack_data()
    {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("withCopy");
        const QString config = QStringLiteral("get-cameras-config");
        // Covers failures at each stage: no connection, a wrong status, a body that is not JSON,
        // JSON of the wrong shape, no answer and an answer that is too long. All must end in the
        // same fallback.
        const QList<QPair<const char *, sim::Fault>> faults = {
            {"site down", sim::Fault::refuseConnections()},
            {"status 500", sim::Fault::withStatus(500, {}, config)},
            {"status 204", sim::Fault::withStatus(204, {}, config)},
            {"body not JSON", sim::Fault::malformedBody(config)},
            {"camerasConfig not a text",
                sim::Fault::withStatus(200, R"({"data":{"camerasConfig":["<item/>"]}})", config)},
            {"no data member", sim::Fault::withStatus(200, R"({"success":true})", config)},
            {"never answers", sim::Fault::neverAnswer(config)},
            {"answer over 8 MiB",
                sim::Fault::withStatus(200,
                    answerOf(QStringLiteral("<cameras>%1</cameras>")
                                 .arg(itemXml().repeated(8 * 1024 * 1024 / itemXml().size() + 1))),
                    config)},
        };
        // Each fault runs twice, since the outcome depends on whether a copy exists.
        for (const auto &[name, fault] : faults) {
            QTest::addRow("%s, with a copy", name) << fault << true;
            QTest::addRow("%s, without a copy", name) << fault << false;
        }
    }

    void answersThatFallBack()
    {
        QFETCH(sim::Fault, fault);
        QFETCH(bool, withCopy);
        if (withCopy)
            runTask(KeyValueStore::instance().write(kCamerasKey, kOfflineCopy));
        m_sim->setSupportSiteFault(fault);

        const CameraList cameras = runTask(CamerasRepository().fetchCameras());
        QCOMPARE(titlesOf(cameras), withCopy ? QStringList{"Copie"} : QStringList());
        // Without a copy the key stays missing. A failed fetch must not store "[]", which would
        // look like an account without cameras.
        QCOMPARE(storedCopy(), withCopy ? kOfflineCopy : QStringLiteral("(none)"));
    }

    void offlineCopyRebuildsTheSameClasses()
    {
        const CameraList fetched = runTask(CamerasRepository().fetchCameras());
        // The first fetch has stored its copy by now, so with the site down the second can only
        // answer from it.
        m_sim->setSupportSiteFault(sim::Fault::refuseConnections());
        const CameraList restored = runTask(CamerasRepository().fetchCameras());
        QCOMPARE(restored.size(), fetched.size());
        for (std::size_t i = 0; i < fetched.size(); ++i) {
            QCOMPARE(restored[i]->record(), fetched[i]->record());
            // Comparing the names rather than the type_info objects makes a failure print both
            // classes.
            QCOMPARE(typeid(*restored[i]).name(), typeid(*fetched[i]).name());
        }
    }

    void withoutSupportSiteRecord()
    {
        // Also removes the sign-in from init(). The copy is planted afterwards to show that it is
        // not used: a missing sign-in is an error and not a reason to fall back.
        runTask(KeyValueStore::instance().removeAll());
        runTask(KeyValueStore::instance().write(kCamerasKey, kOfflineCopy));
        CamerasViewModel viewModel(std::make_shared<CamerasRepository>());
        runTask(viewModel.fetchCameras());
        QVERIFY(viewModel.state().hasError());
        QVERIFY_THROWS_EXCEPTION(AuthException, std::rethrow_exception(viewModel.state().error()));
        // The missing sign-in is noticed before anything is sent.
        QCOMPARE(configRequests(), 0);
    }

    void signOutThenOffline()
    {
        QCOMPARE(int(runTask(CamerasRepository().fetchCameras()).size()), m_account.cameras.size());
        runTask(KeyValueStore::instance().removeAll());
        // Another sign-in after the store was emptied. With the site down it must get an empty
        // list, not the cameras of the account before.
        signIn(QStringLiteral("other=account"));
        m_sim->setSupportSiteFault(sim::Fault::refuseConnections());
        QVERIFY(runTask(CamerasRepository().fetchCameras()).empty());
    }

    void aSignOutDuringTheFetchIsNotUndone()
    {
        m_sim->setSupportSiteFault(sim::Fault::delay(500, QStringLiteral("get-cameras-config")));
        CamerasRepository repository; // the fetch runs on it after this line
        auto fetch = repository.fetchCameras();
        // Waits until the request has arrived, so the sign-out falls within the 500 ms before its
        // answer.
        QTRY_COMPARE(configRequests(), 1);
        runTask(KeyValueStore::instance().removeAll());
        // The caller still gets the cameras it asked for; only the storing of them must not
        // happen.
        QCOMPARE(int(runTask(std::move(fetch)).size()), m_account.cameras.size());
        // The copy may be written by a task that outlives the fetch. Looking at the store earlier
        // could miss a write that was still to come.
        QTRY_COMPARE(runningDetachedTasks(), 0);
        QCOMPARE(storedCopy(), QStringLiteral("(none)"));
    }

    void badOfflineCopyIsAnError_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::newRow("not an array") << QStringLiteral("{}");
        QTest::newRow("not JSON") << QStringLiteral("[{");
        QTest::newRow("element not an object") << QStringLiteral("[1]");
        // replace() edits in place, so it is given a copy; otherwise the shared constant would be
        // changed for the rows and tests that follow.
        QTest::newRow("port as text")
            << QString(kOfflineCopy).replace("\"webPort\":80", "\"webPort\":\"80\"");
        QTest::newRow("unknown type") << QString(kOfflineCopy).replace("TESSIL", "Tessil");
    }

    void badOfflineCopyIsAnError()
    {
        QFETCH(QString, copy);
        runTask(KeyValueStore::instance().write(kCamerasKey, copy));
        // The failing site forces the repository to read the planted copy.
        m_sim->setSupportSiteFault(sim::Fault::withStatus(503));
        CamerasViewModel viewModel(std::make_shared<CamerasRepository>());
        runTask(viewModel.fetchCameras());
        QVERIFY(viewModel.state().hasError());
        QVERIFY(!viewModel.errorMessage().isEmpty());
        // The bad copy is neither repaired nor deleted, so the error repeats until a fetch
        // succeeds or the store is emptied.
        QCOMPARE(storedCopy(), copy);
    }

    void providerKeepsOneViewModel()
    {
        StateContainer container;
        CamerasViewModel *viewModel = container.camerasViewModel();
        QCOMPARE(container.camerasViewModel(), viewModel);
        // The property has to give the same object as the C++ call, or its readers would follow a
        // different list.
        QCOMPARE(container.property("camerasViewModel").value<CamerasViewModel *>(), viewModel);
        QVERIFY(viewModel->state().isLoading());

        QSignalSpy changes(viewModel, &CamerasViewModel::stateChanged);
        runTask(viewModel->fetchCameras());
        // The view model is loading from the start, so the fetch brings one change, straight to
        // its result.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(viewModel->count(), m_account.cameras.size());
        m_sim->setSupportSiteFault(sim::Fault::refuseConnections());
        // The missing sign-in decides the outcome here, not the refused connection: that alone
        // would have fallen back without an error.
        runTask(KeyValueStore::instance().removeAll());
        runTask(viewModel->fetchCameras());
        QVERIFY(viewModel->state().hasError());
        QCOMPARE(viewModel->errorMessage(), QStringLiteral("AuthException"));
    }

    void overlappingFetchesLastCompletionWins()
    {
        CamerasViewModel viewModel(std::make_shared<CamerasRepository>());
        QList<bool> loadingSeen;
        QList<QStringList> outcomes;
        // Records every change as it happens, since a brief loading state or a result soon
        // replaced could not be seen from the final state.
        connect(&viewModel, &CamerasViewModel::stateChanged, this, [&] {
            loadingSeen << viewModel.loading();
            outcomes << (viewModel.state().hasValue() ? titlesOf(viewModel.state().value())
                                                      : QStringList{"error"});
        });

        // The first request is answered late with the account's cameras...
        m_sim->setSupportSiteFault(sim::Fault::delay(800));
        auto first = viewModel.fetchCameras();
        // The first request must have arrived under the delay before serve() replaces that fault;
        // otherwise both could get the same answer.
        QTRY_COMPARE(configRequests(), 1);
        // ...after the second one, which gets another document at once.
        serve(QStringLiteral("<cameras>%1</cameras>").arg(itemXml()));
        runTask(viewModel.fetchCameras());
        // The second fetch has finished while the first still waits, so Garden is the only outcome
        // yet.
        QCOMPARE(outcomes, QList<QStringList>{{"Garden"}});
        runTask(std::move(first));

        // The first fetch ends last and replaces Garden with the account's cameras: the order of
        // completion counts, not that of the calls.
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes.last().size(), m_account.cameras.size());
        // Neither change shows loading, so a view keeps its list while the fetches overlap.
        QCOMPARE(loadingSeen, (QList<bool>{false, false}));
        const auto copy = nlohmann::ordered_json::parse(storedCopy().toStdString());
        // The stored copy follows the same rule as the view model, so what is shown and what is
        // kept for offline use agree.
        QCOMPARE(int(copy.size()), m_account.cameras.size());
    }
};

ORVANTO_TEST_MAIN(TestCamerasRepository)
#include "tst_cameras_repository.moc"
