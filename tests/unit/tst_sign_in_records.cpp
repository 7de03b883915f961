/*
 * Covers the two sign-in records, the camera login and the support-site login, as JSON text and as
 * an HTTP header. toString() gives the text that is stored, and json::parse() followed by
 * fromJson() brings it back. Reading is strict about required keys and their types but lenient
 * about additional ones. toAuthorizationHeader() turns a login and password into a Basic header.
 */
#include "protocol/credentials.h"
#include "model/camera/helpdesk_credentials.h"
#include "exceptions/orvanto_error.h"
#include "utils/json.h"

#include "support/test_main.h"

class TestSignInRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole text is compared, so a changed key order or an added space fails even though the
    // JSON would mean the same.
    void storedFormsAreCompactInTableOrder()
    {
        const Credentials credentials{QStringLiteral("opé"), QStringLiteral("p\"w")};
        const QString expected = QStringLiteral("{\"login\":\"opé\",\"password\":\"p\\\"w\"}");
        QCOMPARE(credentials.toString(), expected);
        const HelpdeskCredentials helpdesk{
            QStringLiteral("N=V"), QStringLiteral("1042"), QStringLiteral("demo")};
        QCOMPARE(helpdesk.toString(),
            QStringLiteral(R"({"authCookie":"N=V","customerId":"1042","login":"demo"})"));
        QCOMPARE(Credentials::fromJson(json::parse(credentials.toString())), credentials);
        QCOMPARE(HelpdeskCredentials::fromJson(json::parse(helpdesk.toString())), helpdesk);
    }

    // Every text here is valid JSON, so it is the record's own check that must object. Values
    // aren't converted: the number 1 is not taken as "1", and null counts as wrong, not as empty.
    void fromJsonIsStrict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("helpdesk");
        QTest::newRow("credentials without password")
            << QStringLiteral(R"({"login":"a"})") << false;
        QTest::newRow("credentials without login")
            << QStringLiteral(R"({"password":"a"})") << false;
        QTest::newRow("credentials password a number")
            << QStringLiteral(R"({"login":"a","password":1})") << false;
        QTest::newRow("credentials password null")
            << QStringLiteral(R"({"login":"a","password":null})") << false;
        QTest::newRow("credentials an array") << QStringLiteral(R"(["a","b"])") << false;
        QTest::newRow("helpdesk without customerId")
            << QStringLiteral(R"({"authCookie":"a","login":"b"})") << true;
        QTest::newRow("helpdesk customerId a number")
            << QStringLiteral(R"({"authCookie":"a","customerId":1042,"login":"b"})") << true;
    }

    void fromJsonIsStrict()
    {
        QFETCH(QString, text);
        QFETCH(bool, helpdesk);
        // Parsed outside the exception checks, so an error from the parser can't be mistaken for
        // the refusal by fromJson().
        const auto json = json::parse(text);
        if (helpdesk)
            QVERIFY_THROWS_EXCEPTION(FormatError, HelpdeskCredentials::fromJson(json));
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, Credentials::fromJson(json));
    }

    void extraKeysAreIgnored()
    {
        const auto json = json::parse(QStringLiteral(R"({"password":"b","extra":3,"login":"a"})"));
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(
            Credentials::fromJson(json), (Credentials{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // The header is "Basic " and the Base64 of login, colon, password. The colon stays when the
    // password is empty: "root:" gives cm9vdDo=.
    void authorizationHeaderIsHttpBasic_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("header");
        QTest::newRow("RFC 7617 example")
            << QStringLiteral("Aladdin") << QStringLiteral("open sesame")
            << QStringLiteral("Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
        QTest::newRow("empty password")
            << QStringLiteral("root") << QString() << QStringLiteral("Basic cm9vdDo=");
        // £ is encoded as two UTF-8 bytes, making 13 bytes in all. The first colon is the
        // separator, so a further one in the password needs no escaping.
        QTest::newRow("UTF-8 and a colon in the password") << QStringLiteral(
            "test") << QStringLiteral("123£:%1") << QStringLiteral("Basic dGVzdDoxMjPCozolMQ==");
    }

    void authorizationHeaderIsHttpBasic()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, header);
        QCOMPARE((Credentials{login, password}).toAuthorizationHeader(), header);
    }
};

ORVANTO_TEST_MAIN(TestSignInRecords)
#include "tst_sign_in_records.moc"
