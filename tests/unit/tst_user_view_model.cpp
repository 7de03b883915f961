/*
 * Follows the signed-in user from the stored records to the view model's state and the first
 * screen. The view model and the tests meet in the single KeyValueStore::instance(), which init()
 * empties before each test. A test stores records as text, runs the fetches and compares the
 * state, where a field counts as loading until a fetch has found its record. The last two tests
 * cover the sign-out, which works in the background, and the credentials read ahead of need.
 */
#include "data/signin_repository/sign_repository.h"
#include "data/store/key_value_store.h"
#include "exceptions/auth_exception.h"
#include "view_model/router.h"
#include "view_model/state_container.h"
#include "view_model/user_view_model.h"

#include "support/run_task.h"
#include "support/test_main.h"

#include <QSignalSpy>

#include <optional>

namespace {

const Credentials kCredentials{QStringLiteral("operateur"), QStringLiteral("cam-2468")};
const HelpdeskCredentials kHelpdesk{
    QStringLiteral("wp=1"), QStringLiteral("1042"), QStringLiteral("demo")};

// Without a value the key stays absent, which is a different case from a key whose text can't be
// read.
void store(const QString &key, const std::optional<QString> &value)
{
    if (value)
        runTask(KeyValueStore::instance().write(key, *value));
}

} // namespace

class TestUserViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The store is one object for the whole process, so it keeps what the previous test or data
    // row wrote unless it is emptied.
    void init() { runTask(KeyValueStore::instance().removeAll()); }
    void cleanupTestCase() { runTask(KeyValueStore::instance().removeAll()); }

    // The credentials decide between the list of cameras and the start page. A missing
    // support-site record is tolerated, but one that is there and can't be read leads back to the
    // start page even with valid credentials.
    void startUpOpensTheRightFirstScreen_data()
    {
        QTest::addColumn<std::optional<QString>>("credentials");
        QTest::addColumn<std::optional<QString>>("helpdesk");
        QTest::addColumn<QString>("route");
        // Typed, because a bare std::nullopt would not match the type of the column.
        const std::optional<QString> none;
        const std::optional<QString> valid = kCredentials.toString();
        QTest::newRow("nothing stored") << none << none << QStringLiteral("/");
        QTest::newRow("credentials not JSON")
            << std::optional<QString>(QStringLiteral("{login")) << none << QStringLiteral("/");
        QTest::newRow("credentials without login")
            << std::optional<QString>(QStringLiteral(R"({"password":"p"})")) << none
            << QStringLiteral("/");
        QTest::newRow("credentials without password")
            << std::optional<QString>(QStringLiteral(R"({"login":"l"})")) << none
            << QStringLiteral("/");
        QTest::newRow("credentials, no support-site record")
            << valid << none << QStringLiteral("/camerasList");
        QTest::newRow("credentials, unreadable support-site record")
            << valid << std::optional<QString>(QStringLiteral(R"({"authCookie":"a"})"))
            << QStringLiteral("/");
        QTest::newRow("both records") << valid << std::optional<QString>(kHelpdesk.toString())
                                      << QStringLiteral("/camerasList");
    }

    void startUpOpensTheRightFirstScreen()
    {
        QFETCH(std::optional<QString>, credentials);
        QFETCH(std::optional<QString>, helpdesk);
        QFETCH(QString, route);
        store(QStringLiteral("credentials"), credentials);
        store(QStringLiteral("helpdeskCredentials"), helpdesk);
        // The check is static and reads the store itself, so no view model is needed; firstRoute()
        // turns its answer into a path.
        QCOMPARE(Router::firstRoute(runTask(UserViewModel::checkUserConnection())), route);
    }

    // The record is already stored, yet both fields are still loading right after the view model
    // is made, as no fetch has finished by then. Asking the container again returns the same view
    // model.
    void runStartsWithBothFieldsLoading()
    {
        store(QStringLiteral("credentials"), kCredentials.toString());
        StateContainer container;
        UserViewModel *user = container.userViewModel();
        QCOMPARE(container.userViewModel(), user);
        QVERIFY(user->state().credentials.isLoading());
        QVERIFY(user->state().helpdeskCredentials.isLoading());
    }

    // An absent record is not an error: the result is empty, no change is announced and both
    // fields go on loading. So isLoading() alone doesn't tell a read under way from a record that
    // isn't there.
    void fetchWithNothingStoredChangesNothing()
    {
        UserViewModel user;
        QSignalSpy changes(&user, &UserViewModel::stateChanged);
        QCOMPARE(runTask(user.fetchCredentials()), std::nullopt);
        runTask(user.fetchHelpdeskCredentials());
        QVERIFY(user.state().credentials.isLoading());
        QVERIFY(user.state().helpdeskCredentials.isLoading());
        QCOMPARE(changes.count(), 0);
    }

    // "{" isn't complete JSON. The failure reaches whoever waits for the fetch, and the state
    // isn't touched.
    void fetchesPassOnAnUnreadableRecord()
    {
        store(QStringLiteral("credentials"), QStringLiteral("{"));
        UserViewModel user;
        QVERIFY(failureOf(user.fetchCredentials()));
        QVERIFY(user.state().credentials.isLoading());
    }

    // Both fetches are created before either is waited for. Each must change only its own field of
    // the current state; writing back a copy taken before its read would wipe out the other's
    // result.
    void overlappingFetchesBothSurvive()
    {
        store(QStringLiteral("credentials"), kCredentials.toString());
        store(QStringLiteral("helpdeskCredentials"), kHelpdesk.toString());
        UserViewModel user;
        QSignalSpy changes(&user, &UserViewModel::stateChanged);
        auto credentials = user.fetchCredentials();
        auto helpdesk = user.fetchHelpdeskCredentials();
        // Waited for in the reverse of the order they were created, so the result can't depend on
        // the credentials finishing first.
        runTask(std::move(helpdesk));
        QCOMPARE(runTask(std::move(credentials)), std::optional<Credentials>(kCredentials));
        QCOMPARE(user.state().credentials.value(), kCredentials);
        QCOMPARE(user.state().helpdeskCredentials.value(), kHelpdesk);
        QCOMPARE(user.helpdeskLogin(), QStringLiteral("demo"));
        // One change for each fetch, with none lost and none announced twice.
        QCOMPARE(changes.count(), 2);
    }

    void signOutEmptiesTheStoreAndKeepsTheState()
    {
        store(QStringLiteral("credentials"), kCredentials.toString());
        store(QStringLiteral("helpdeskCredentials"), kHelpdesk.toString());
        store(QStringLiteral("Garden:isMuted"), QStringLiteral("false"));
        UserViewModel user;
        runTask(user.fetchCredentials());

        user.clearUserConnection();
        // clearUserConnection() gives nothing to wait for, so the store is asked repeatedly until
        // the user is no longer connected.
        QTRY_VERIFY(!runTask(UserViewModel::checkUserConnection()));

        QCOMPARE(runTask(user.fetchCredentials()), std::nullopt);
        // The fetch above found nothing, and that doesn't reset the field: the old credentials
        // stay in the state, so the state can't be used to tell whether someone is signed in.
        QCOMPARE(user.state().credentials.value(), kCredentials);
        QCOMPARE(runTask(SignRepository().getHelpdeskCredentials()), std::nullopt);
        // Sign-out empties the whole store, so camera preferences go along with the two sign-in
        // records.
        QCOMPARE(runTask(KeyValueStore::instance().read(QStringLiteral("Garden:isMuted"))),
            std::nullopt);
        // With the support-site record gone, asking for its cookie raises an AuthException instead
        // of giving an empty one.
        QVERIFY_THROWS_EXCEPTION(AuthException, runTask(getAuthCookie()));
    }

    void aPrefetchedReadIsTakenOnceAndNeverOutlivesASignOut()
    {
        store(QStringLiteral("credentials"), kCredentials.toString());
        UserViewModel user;
        user.prefetchCredentials();
        // The fetch that takes a prefetched read behaves like any other: it returns the
        // credentials and also puts them into the state.
        QCOMPARE(runTask(user.fetchCredentials()), std::optional<Credentials>(kCredentials));
        QCOMPARE(user.state().credentials.value(), kCredentials);

        // Read before the sign-out, it must not hand the old login to the next camera opened.
        user.prefetchCredentials();
        user.clearUserConnection();
        // The store must be empty before the next fetch. Otherwise that fetch could find the old
        // record by its own read, and the test would say nothing about the prefetched one.
        QTRY_VERIFY(!runTask(UserViewModel::checkUserConnection()));
        QCOMPARE(runTask(user.fetchCredentials()), std::nullopt);

        // A record the read cannot understand fails the fetch that takes it, as its own would.
        store(QStringLiteral("credentials"), QStringLiteral("{"));
        user.prefetchCredentials();
        QVERIFY(failureOf(user.fetchCredentials()));
    }
};

ORVANTO_TEST_MAIN(TestUserViewModel)
#include "tst_user_view_model.moc"
