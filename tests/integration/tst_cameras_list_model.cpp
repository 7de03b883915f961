// The cameras list's behaviour without a window, against the simulator's demo site.
#include "data/store/key_value_store.h"
#include "model/camera/helpdesk_credentials.h"
#include "settings/settings.h"
#include "view_model/camera_state_handle.h"
#include "view_model/camera_status.h"
#include "view_model/camera_view_model.h"
#include "view_model/cameras_list_model.h"
#include "view_model/router.h"
#include "view_model/state_container.h"
#include "utils/task.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include <QSignalSpy>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Wraps the XML in the JSON envelope {"success":true,"data":{"camerasConfig":"..."}}. The document
// travels as a JSON string, so QJsonDocument escapes its quotes and line breaks and the XML needs
// no preparation.
QByteArray configAnswer(const QString &xml)
{
    const QJsonObject body{{QStringLiteral("success"), true},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("camerasConfig"), xml}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

// The tests share one simulator and one StateContainer. init() resets the simulator's faults and
// events and the stored sign-in, but not m_state, so view models made by one test are still there
// in the next.
class TestCamerasListModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::Simulator> m_sim;
    // The unedited account the expectations are read from; it must not change after
    // initTestCase().
    sim::AccountConfig m_account;
    // As in the client, the view models outlive every list: checks still running at the end of
    // a test finish on them.
    StateContainer m_state;

    /// The support site answers with the demo account's cameras changed by `edit`.
    template<typename Edit> void serveEdited(Edit edit)
    {
        // The edit is made on a copy, so m_account keeps the full camera list that later
        // comparisons count on.
        sim::AccountConfig account = m_account;
        edit(account.cameras);
        // Stays in force until another fault is set or init() clears it, so every fetch in between
        // gets the edited document.
        m_sim->setSupportSiteFault(
            sim::Fault::withStatus(200, configAnswer(m_sim->scenario().camerasConfigXml(account)),
                QStringLiteral("get-cameras-config")));
    }

    static QString role(const CamerasListModel &model, int row, int role)
    {
        return model.data(model.index(row), role).toString();
    }

    // Gives the first match when several cards have the title, and -1 when none has, which a test
    // can also use to show that a card is gone.
    static int rowOf(const CamerasListModel &model, const QString &title)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (role(model, row, CamerasListModel::TitleRole) == title)
                return row;
        }
        return -1;
    }

    /// Until no card is still checking.
    static bool settled(const CamerasListModel &model)
    {
        // Judges by the text on the card, so a card counts as settled as soon as it shows any
        // answer, even if a later step of its check can still change it.
        for (int row = 0; row < model.rowCount(); ++row) {
            if (role(model, row, CamerasListModel::StatusTextRole)
                == QStringLiteral("En cours de vérification"))
                return false;
        }
        // An empty model is not settled. Otherwise a wait begun right after start() would end at
        // once, before the cameras have been loaded.
        return model.rowCount() > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // A failed start leaves m_sim null. QVERIFY2 then returns from this function before the
        // pointer is used, and Qt Test runs none of the tests.
        m_sim = simfixture::start(sim::demoScenario(), &error);
        QVERIFY2(m_sim, qPrintable(error));
        m_account = m_sim->scenario().accounts.first();
        Settings settings = Settings::defaults();
        // The address is known only once the simulator has started, and the settings must be in
        // place before the first fetch.
        settings.supportSite = m_sim->supportSiteUrl();
        Settings::setCurrent(settings);
        simfixture::usePardexLoginOf(m_sim->scenario());
    }

    void init()
    {
        m_sim->clearFaults();
        m_sim->clearEvents();
        // Written again for each test, because a test may have emptied the store or signed in
        // anew.
        simfixture::storeSignIn(m_account);
    }

    void cleanupTestCase() { runTask(KeyValueStore::instance().removeAll()); }

    void showsProgressThenTheCamerasInTheirOrder()
    {
        CamerasListModel model;
        model.setAppState(&m_state);
        // Loading is the phase even before start(), so a view has something to show from the
        // beginning.
        QCOMPARE(model.phase(), QStringLiteral("loading"));
        model.start();
        QTRY_COMPARE(model.phase(), QStringLiteral("list"));
        QCOMPARE(model.rowCount(), m_account.cameras.size());
        // Compares row by row with the account's list, so a right set of cameras in a wrong order
        // fails as well.
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(role(model, row, CamerasListModel::TitleRole), m_account.cameras[row].title);
            QCOMPARE(role(model, row, CamerasListModel::TypeRole), m_account.cameras[row].type);
        }
    }

    void withoutASupportSiteRecordShowsTheError()
    {
        // Takes away the sign-in that init() has just stored, so the fetch finds no credentials.
        // The model then reports the exception's class name and has no rows.
        runTask(KeyValueStore::instance().removeAll());
        CamerasListModel model;
        model.setAppState(&m_state);
        model.start();
        QTRY_COMPARE(model.phase(), QStringLiteral("error"));
        QCOMPARE(model.errorText(), QStringLiteral("AuthException"));
        QCOMPARE(model.rowCount(), 0);
    }

    void aSignInShowsNothingOfTheListBefore()
    {
        CamerasViewModel *cameras = m_state.camerasViewModel();
        // The list must be filled first: a count of 0 at the end would prove nothing if it had
        // been 0 all along.
        runTask(cameras->fetchCameras());
        QCOMPARE(cameras->count(), m_account.cameras.size());
        // A fetch of the previous sign-in is still under way when the new one completes.
        m_sim->setSupportSiteFault(sim::Fault::delay(1500, QStringLiteral("get-cameras-config")));
        bool previousFetchDone = false;
        // The list and the flag are passed as parameters because a coroutine copies those into its
        // frame. Captures would live in the temporary lambda, which is gone when the fetch
        // resumes.
        fireAndForget([](CamerasViewModel *list, bool *done) -> QCoro::Task<> {
            co_await list->fetchCameras();
            *done = true;
        }(cameras, &previousFetchDone));
        // The sign-in completes while the earlier fetch is held back for 1.5 s, so the list is
        // loading again before the old answer arrives.
        runTask(m_state.userViewModel()->login(m_account.login, m_account.password));
        QVERIFY(cameras->loading());
        QTRY_VERIFY_WITH_TIMEOUT(previousFetchDone, 10000);
        // The old fetch has now ended with the previous sign-in's cameras. Its late result must be
        // dropped: the list is still loading and still empty.
        QVERIFY(cameras->loading());
        QCOMPARE(cameras->count(), 0);
    }

    void cardsFollowTheStatusTable()
    {
        CamerasListModel model;
        model.setAppState(&m_state);
        model.start();
        QTRY_VERIFY_WITH_TIMEOUT(settled(model), 15000);

        // Titles and texts are UTF-8 literals, so they go through fromUtf8() before a comparison;
        // as plain C strings they can also serve as QVERIFY2 messages.
        struct Expected
        {
            const char *title;
            const char *text;
            CameraStatus status;
            bool openable;
        };
        // The demo's reachable, internet-only, unreachable and other-MAC servers.
        const Expected expected[] = {
            {"Parking Nord", "Connectée en wifi", CameraStatus::Wifi, true},
            {"Dépôt distant", "Connectée par internet", CameraStatus::Internet, true},
            {"Chantier Est", "Non connectée", CameraStatus::Offline, false},
            {"Silo", "Non connectée", CameraStatus::Offline, false},
        };
        for (const Expected &card : expected) {
            const int row = rowOf(model, QString::fromUtf8(card.title));
            QVERIFY2(row >= 0, card.title);
            // A server that answers shows at once, before its MAC address is checked: a card whose
            // check fails on the address settles only then.
            QTRY_COMPARE_WITH_TIMEOUT(role(model, row, CamerasListModel::StatusTextRole),
                QString::fromUtf8(card.text), 10000);
            // Only the text is waited for. Status and openability are read straight after it, so
            // all three roles have to change together.
            QCOMPARE(
                model.data(model.index(row), CamerasListModel::StatusRole).value<CameraStatus>(),
                card.status);
            QCOMPARE(model.data(model.index(row), CamerasListModel::OpenableRole).toBool(),
                card.openable);
        }
    }

    void aTapOpensOnlyAnOpenableCard()
    {
        RouteObserver observer;
        Router router(&observer);
        // Gives the stack its bottom entry, so a depth of 1 after the refused tap means that
        // nothing was pushed.
        router.go(QStringLiteral("/camerasList"));
        CamerasListModel model;
        model.setAppState(&m_state);
        model.setRouter(&router);
        model.start();
        QTRY_VERIFY_WITH_TIMEOUT(settled(model), 15000);

        // An offline card refuses: open() returns false and leaves the router alone.
        QVERIFY(!model.open(rowOf(model, QStringLiteral("Chantier Est"))));
        QCOMPARE(router.depth(), 1);

        const int row = rowOf(model, QStringLiteral("Dépôt distant"));
        QVERIFY(model.open(row));
        QCOMPARE(router.paths(), QStringList({"/camerasList", "/cameraView"}));
        // The argument is the card's current state object itself, address included; the view's
        // view model is the provider's for that object, and starts from it.
        const auto handle = router.stack().back().argument.value<CameraStateHandle>();
        QCOMPARE(handle.state(), model.cameraViewModel(row)->state());
        QVERIFY(handle.state()->ip.has_value());
        QCOMPARE(m_state.cameraViewModel(handle.state())->state(), handle.state());
    }

    void aRefreshKeepsEveryCardAndItsStatus()
    {
        CamerasListModel model;
        model.setAppState(&m_state);
        model.start();
        QTRY_VERIFY_WITH_TIMEOUT(settled(model), 15000);
        // A card shows its LAN answer before its MAC address is read, which may still fail: the
        // statuses are final once every check has ended.
        QTRY_COMPARE_WITH_TIMEOUT(runningDetachedTasks(), 0, 15000);
        // The view models are kept as pointers, because a refresh has to keep the same objects and
        // not merely equal ones.
        QList<CameraViewModel *> before;
        QStringList statuses;
        for (int row = 0; row < model.rowCount(); ++row) {
            before << model.cameraViewModel(row);
            statuses << role(model, row, CamerasListModel::StatusTextRole);
        }
        // The spies are attached only after the checks have ended, so they count what the refresh
        // does and nothing from the first load.
        QSignalSpy structure(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy refreshing(&model, &CamerasListModel::refreshingChanged);

        model.refresh();
        // refresh() raises the flag before it returns, so no event loop turn is needed to see it.
        QVERIFY(model.refreshing());
        QTRY_VERIFY(!model.refreshing());
        // One change to true and one back to false.
        QCOMPARE(refreshing.count(), 2);
        // The four counts are added up, so a single insertion, removal, reset or layout change
        // fails the test. Each of these would make a view rebuild or move its cards.
        QCOMPARE(inserted.count() + removed.count() + reset.count() + structure.count(), 0);
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.cameraViewModel(row), before[row]);
            QCOMPARE(role(model, row, CamerasListModel::StatusTextRole), statuses[row]);
        }
    }

    void aCardThatIsGoneChecksNoMore()
    {
        CamerasListModel model(300ms, 50ms);
        model.setAppState(&m_state);
        model.start();
        QTRY_VERIFY_WITH_TIMEOUT(settled(model), 15000);
        const QString gone = QStringLiteral("Hangar");
        const QString serverId = m_sim->scenario().camera(gone)->serverId;
        // Four requests show that the server is being asked repeatedly. Without that, the silence
        // checked at the end could simply mean that no check ever ran.
        QTRY_VERIFY(simfixture::httpEvents(*m_sim, serverId).size() >= 4);
        CameraViewModel *kept = model.cameraViewModel(rowOf(model, QStringLiteral("Portail")));

        // The edited answer must be in place before refresh(), which then finds one camera fewer.
        serveEdited([&](QList<sim::CameraConfig> &cameras) {
            cameras.removeIf([&](const sim::CameraConfig &c) { return c.title == gone; });
        });
        model.refresh();
        QTRY_COMPARE(model.rowCount(), m_account.cameras.size() - 1);
        QCOMPARE(rowOf(model, gone), -1);
        QCOMPARE(model.cameraViewModel(rowOf(model, QStringLiteral("Portail"))), kept);

        // Lets requests already on their way reach the simulator before the count is taken. The
        // 900 ms that follow are three times the 300 ms given to the model, so a check still
        // repeating would show.
        QTest::qWait(300);
        const qsizetype after = simfixture::httpEvents(*m_sim, serverId).size();
        QTest::qWait(900);
        QCOMPARE(simfixture::httpEvents(*m_sim, serverId).size(), after);
    }

    void camerasOfOneTitleEachGetACard()
    {
        CamerasListModel model;
        model.setAppState(&m_state);
        serveEdited([](QList<sim::CameraConfig> &cameras) {
            // With A and B for the first two cameras, the list becomes A, B, A, B, and the second
            // entry then takes A's title. Rows 0, 1 and 2 share a title, and row 2 repeats row 0
            // exactly. The copies are made before the assignment replaces the list.
            cameras = {cameras[0], cameras[1], cameras[0], cameras[1]};
            cameras[1].title = cameras[0].title;
        });
        model.start();
        // Same title on another server, then two exact repeats: four cards, four view models.
        QTRY_COMPARE(model.rowCount(), 4);
        // A set drops duplicates, so a size of 4 means that no two rows share a view model.
        QSet<CameraViewModel *> viewModels;
        for (int row = 0; row < 4; ++row)
            viewModels.insert(model.cameraViewModel(row));
        QCOMPARE(viewModels.size(), 4);
    }
};

ORVANTO_TEST_MAIN(TestCamerasListModel)
#include "tst_cameras_list_model.moc"
