// A whole use of the client with distinctive secrets, then a search for them everywhere the client
// can leave text: files under HOME, the XDG folders and the web profile, and every log line,
// libmpv's included. A secret found in any of its usual encodings is a leak.
#include "data/store/key_value_store.h"
#include "sim/generated_sites.h"
#include "settings/settings.h"
#include "sim/simulator.h"
#include "view_model/cameras_list_model.h"
#include "web/webview_environment.h"

#include "support/app_window.h"
#include "support/file_search.h"
#include "support/gui_test_main.h"
#include "support/run_task.h"

#include <QLoggingCategory>
#include <QMutex>

namespace {
// Characters that change under URL and form encoding, so that each encoding is a distinct needle.
const QString kLogin = QStringLiteral("demo");
const QString kPassword = QStringLiteral("Acc0unt+Pw/q7 &Zx");
const QString kCookieValue = QStringLiteral("demo%7C1767225600%7CSessQ8vT3kW%7Cb41f9e");
const QString kCameraLogin = QStringLiteral("op-audit");
const QString kCameraPassword = QStringLiteral("CamPw:r8T2+vL5");
const QString kPardexLogin = QStringLiteral("pdx-audit");
const QString kPardexPassword = QStringLiteral("PdxPw/k3M9&w");

QMutex s_logMutex;
QStringList s_logLines;
QtMessageHandler s_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_logMutex);
        s_logLines << QString::fromLatin1(context.category ? context.category : "default")
                + QStringLiteral(": ") + message;
    }
    // Only what matters reaches the test's own output (the client's debug and info lines are many);
    // every line is searched.
    const bool own = !context.category || qstrcmp(context.category, "default") == 0;
    if ((own || (type != QtDebugMsg && type != QtInfoMsg)) && s_previousHandler)
        s_previousHandler(type, context, message);
}

struct Needle
{
    QString name;
    QByteArray bytes;
};

/// Each secret as the client could write it: plain, URL-encoded, form-encoded, Base64, and the
/// Base64 of its "login:password" pair.
QList<Needle> needles()
{
    QList<Needle> found;
    const auto add = [&found](const QString &name, const QString &secret) {
        const QByteArray plain = secret.toUtf8();
        found << Needle{name, plain};
        const QByteArray url = QUrl::toPercentEncoding(secret);
        if (url != plain)
            found << Needle{name + QStringLiteral(" URL-encoded"), url};
        const QByteArray form = QUrl::toPercentEncoding(secret, " ").replace(' ', '+');
        if (form != plain && form != url)
            found << Needle{name + QStringLiteral(" form-encoded"), form};
        found << Needle{name + QStringLiteral(" Base64"), plain.toBase64()};
    };
    add(QStringLiteral("account password"), kPassword);
    add(QStringLiteral("session cookie"), kCookieValue);
    add(QStringLiteral("session cookie decoded"), QUrl::fromPercentEncoding(kCookieValue.toUtf8()));
    add(QStringLiteral("camera password"), kCameraPassword);
    add(QStringLiteral("Pardex password"), kPardexPassword);
    const auto pair = [&found](const QString &name, const QString &login, const QString &password) {
        found << Needle{name + QStringLiteral(" Basic"),
            (login + QLatin1Char(':') + password).toUtf8().toBase64()};
    };
    pair(QStringLiteral("account"), kLogin, kPassword);
    pair(QStringLiteral("camera"), kCameraLogin, kCameraPassword);
    pair(QStringLiteral("Pardex"), kPardexLogin, kPardexPassword);
    return found;
}
} // namespace

class TestSecretsAudit : public QObject
{
    Q_OBJECT

private:
    QQuickItem *page() const { return m_app.currentPage(); }

    /// An item by object name on the current page or in the window's overlay (the drawer).
    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    void click(QQuickItem *target) { m_app.click(target); }

    void type(const QString &input, const QString &text)
    {
        QQuickItem *target = item(input)->findChild<QQuickItem *>(QStringLiteral("field"));
        QVERIFY(target);
        click(target);
        QTRY_VERIFY(target->hasActiveFocus());
        for (const QChar c : text)
            QTest::keyClick(m_app.window, c.toLatin1());
        QCOMPARE(target->property("text").toString(), text);
    }

    void openDrawer() { QVERIFY(m_app.openDrawer()); }

    bool requested(const QString &path) const
    {
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http"))) {
            if (event.value(QStringLiteral("path")).toString() == path)
                return true;
        }
        return false;
    }

    /// Opens the camera `title` from the list once its checks pass, waits for its picture, and
    /// goes back to the list.
    void watch(const QString &title)
    {
        auto *list = page()->findChild<CamerasListModel *>(QStringLiteral("camerasModel"));
        QVERIFY(list);
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int r = 0; r < list->rowCount(); ++r) {
                    if (list->data(list->index(r), CamerasListModel::TitleRole).toString() == title
                        && list->data(list->index(r), CamerasListModel::OpenableRole).toBool())
                        row = r;
                }
                return row >= 0;
            }(),
            20000);
        QVERIFY(list->open(row));
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/cameraView"));
        QTRY_VERIFY(!m_app.busy());
        QObject *player = page()->findChild<QObject *>(QStringLiteral("player"));
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->property("playing").toBool(), 20000);
        m_app.router.close();
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/camerasList"));
        QTRY_VERIFY(!m_app.busy());
    }

    std::unique_ptr<sim::Simulator> m_sim;
    AppWindow m_app;

private Q_SLOTS:
    void initTestCase()
    {
        // Every line of our own categories and libmpv's most verbose level that the client uses.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
        s_previousHandler = qInstallMessageHandler(recordMessage);

        sim::Scenario scenario = sim::demoScenario();
        sim::AccountConfig &account = scenario.accounts.first();
        QCOMPARE(account.login, kLogin);
        account.password = kPassword;
        account.cookieValue = kCookieValue;
        account.cameraLogin = kCameraLogin;
        account.cameraPassword = kCameraPassword;
        scenario.pardexLogin = kPardexLogin;
        scenario.pardexPassword = kPardexPassword;
        m_sim = std::make_unique<sim::Simulator>(scenario);
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        Settings settings = Settings::current();
        settings.supportSite = m_sim->supportSiteUrl();
        settings.publicSite = m_sim->supportSiteUrl();
        settings.pardexControllerCredentials = {kPardexLogin, kPardexPassword};
        Settings::setCurrent(settings);
        WebviewEnvironment::initWebview();
        QVERIFY(WebviewEnvironment::environment());
        QVERIFY(m_app.load(QStringLiteral("/")));
    }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void aWholeUseLeavesNoSecretBehind()
    {
        // Sign-in.
        QTRY_VERIFY(!m_app.busy());
        click(item(QStringLiteral("signinButton")));
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/signin"));
        QTRY_VERIFY(!m_app.busy());
        type(QStringLiteral("identifier"), kLogin);
        type(QStringLiteral("password"), kPassword);
        click(item(QStringLiteral("submit")));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_app.router.paths(), QStringList{QStringLiteral("/camerasList")}, 10000);
        QTRY_VERIFY(!m_app.busy());

        // The list with its checks, then the video of an Axis-hosted and of a Pardex camera.
        watch(QStringLiteral("Parking Nord"));
        watch(QStringLiteral("Serre"));
        // The camera servers saw the camera password: the search below looks for what was sent.
        const QList<QJsonObject> events = m_sim->events();
        QVERIFY(std::any_of(events.cbegin(), events.cend(), [](const QJsonObject &event) {
            return event.value(QStringLiteral("authorization"))
                .toObject()
                .value(QStringLiteral("valid"))
                .toBool();
        }));

        // A page of the support site, signed in.
        openDrawer();
        m_sim->clearEvents();
        click(item(QStringLiteral("drawer_myInvoices")));
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/webview"));
        QTRY_VERIFY_WITH_TIMEOUT(requested(QStringLiteral("/mon-compte/commandes/")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("loadProgress"))->isVisible(), 20000);
        QTRY_VERIFY(!m_app.busy());
        m_app.router.close();
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/camerasList"));

        // Sign-out, once every stored entry is gone.
        openDrawer();
        click(item(QStringLiteral("drawerLogout")));
        QTRY_COMPARE(m_app.router.paths(), QStringList{QStringLiteral("/")});
        QTRY_VERIFY(!runTask(KeyValueStore::instance().read(QStringLiteral("helpdeskCredentials")))
                         .has_value());

        QStringList places = testsupport::sessionFolders();
        places << WebviewEnvironment::environment()->property("persistentStoragePath").toString();
        const QString webCache
            = WebviewEnvironment::environment()->property("cachePath").toString();
        if (!webCache.startsWith(places.constLast() + QLatin1Char('/')))
            places << webCache;
        places.removeAll(QString());
        QStringList hits;
        const QList<Needle> secrets = needles();
        const int files
            = testsupport::forEachFile(places, [&](const QString &path, const QByteArray &content) {
                  for (const Needle &needle : secrets) {
                      if (content.contains(needle.bytes))
                          hits << needle.name + QStringLiteral(" in ") + path;
                  }
              });
        QStringList lines;
        {
            QMutexLocker lock(&s_logMutex);
            lines = s_logLines;
        }
        for (const QString &line : std::as_const(lines)) {
            for (const Needle &needle : secrets) {
                if (line.toUtf8().contains(needle.bytes))
                    hits << needle.name + QStringLiteral(" in the log line: ") + line;
            }
        }
        qInfo().noquote() << "searched" << files << "files in" << places.join(QStringLiteral(", "))
                          << "and" << lines.size() << "log lines for" << secrets.size()
                          << "needles";
        QVERIFY2(hits.isEmpty(), qPrintable(hits.join(QLatin1Char('\n'))));
        // The search saw the use: libmpv's lines and the web view's cookie line are among them.
        QVERIFY(lines.size() > 0);
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.startsWith(QStringLiteral("orvanto.video.mpv"));
        }));
        QVERIFY(files > 0);
    }
};

ORVANTO_GUI_TEST_MAIN(TestSecretsAudit)
#include "tst_secrets_audit.moc"
