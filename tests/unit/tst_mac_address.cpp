// The configuration's MAC address and the one a server reports meet in one form.
#include "support/test_main.h"
#include "utils/mac_address.h"
#include "utils/reply_value.h"

class TestMacAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives one address as the configuration may spell it, a whole reply line holding the
    // same address, and the single text both must reduce to.
    void bothSidesMeet_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("normalised");

        QTest::newRow("colons, mixed case")
            << QStringLiteral("00:40:8c:1A:2b:3C")
            << QByteArray("root.Network.eth0.MACAddress=00:40:8C:1A:2B:3C\n")
            << QStringLiteral("00408C1A2B3C");
        QTest::newRow("already normalised")
            << QStringLiteral("00408C1A2B3C") << QByteArray("NETWORK.MacAddr=00408c1a2b3c\r\n")
            << QStringLiteral("00408C1A2B3C");
        // Colons, dashes, dots, underscores and spaces go wherever they stand and letters turn to
        // upper case, so " 00-40.8c_1a 2b:3c " ends as 00408C1A2B3C.
        QTest::newRow("dashes, dots, underscores, spaces")
            << QStringLiteral(" 00-40.8c_1a 2b:3c ") << QByteArray("NETWORK.MacAddr=0040.8c1a.2b3c")
            << QStringLiteral("00408C1A2B3C");
        // The é is one character on the configured side and two UTF-8 bytes in the reply; neither
        // may leave a trace.
        QTest::newRow("non-ASCII letters go")
            << QStringLiteral("00:40:8C:1A:2B:3C\u00e9") << QByteArray("=00:40:8C:1A:2B:3C\xc3\xa9")
            << QStringLiteral("00408C1A2B3C");
        // A key with nothing after its equals sign gives an empty address, not an error.
        QTest::newRow("empty") << QString() << QByteArray("NETWORK.MacAddr=\n") << QString();
    }

    void bothSidesMeet()
    {
        QFETCH(QString, configured);
        QFETCH(QByteArray, reply);
        QFETCH(QString, normalised);
        QCOMPARE(normalisedMac(configured), normalised);
        QCOMPARE(macAddressValue(reply), normalised);
    }
};

ORVANTO_TEST_MAIN(TestMacAddress)

#include "tst_mac_address.moc"
