// Which language the screens speak: the desktop's, the settings file's, the environment's or the
// command line's, French when none of them says French or English.
#include "exceptions/orvanto_error.h"
#include "settings/interface_language.h"
#include "settings/settings.h"
#include "support/test_main.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

namespace {
// Runs the whole choice as a start of the program would: the arguments are parsed, then resolve()
// weighs them against the settings file, the environment and the given desktop languages. The file
// and the variable are read from where the test has put them, so they must be set before this
// call.
QString chooseWith(const QStringList &arguments, const QStringList &uiLanguages = {})
{
    QCommandLineParser parser;
    InterfaceLanguage::addOption(parser);
    // The parser takes the first element for the program's name and skips it, hence the leading
    // word. Unlike process(), parse() returns false on an error and does not end the program, so
    // the error can be thrown to the test.
    if (!parser.parse(QStringList{QStringLiteral("orvanto")} + arguments))
        throw OrvantoError(parser.errorText());
    return InterfaceLanguage::resolve(parser, uiLanguages);
}

// Creates the folder if needed and replaces any earlier content. The file is closed when the
// function returns, so the text is on disk before a test asks for the language.
void writeSettingsFile(const QByteArray &text)
{
    QDir().mkpath(QFileInfo(Settings::configFilePath()).path());
    QFile file(Settings::configFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so that neither a file nor a variable set by one
    // can decide the language in the next.
    void init()
    {
        QFile::remove(Settings::configFilePath());
        qunsetenv("ORVANTO_LANGUAGE");
    }

    void desktopLanguages_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("expected");
        QTest::newRow("French") << QStringList{QStringLiteral("fr-FR")} << QStringLiteral("fr");
        QTest::newRow("Canadian French") << QStringList{QStringLiteral("fr-CA"),
            QStringLiteral("en-CA")} << QStringLiteral("fr");
        QTest::newRow("British English")
            << QStringList{QStringLiteral("en-GB"), QStringLiteral("en")} << QStringLiteral("en");
        // The list is read in order of preference: German is skipped as unknown, then English is
        // taken although French follows.
        QTest::newRow("first known wins") << QStringList{QStringLiteral("de-DE"),
            QStringLiteral("en-US"), QStringLiteral("fr-FR")}
                                          << QStringLiteral("en");
        QTest::newRow("neither") << QStringList{QStringLiteral("de-DE"), QStringLiteral("it")}
                                 << QStringLiteral("fr");
        QTest::newRow("C locale") << QStringList{QStringLiteral("C")} << QStringLiteral("fr");
        QTest::newRow("none") << QStringList{} << QStringLiteral("fr");
    }

    void desktopLanguages()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, expected);
        QCOMPARE(InterfaceLanguage::fromSystem(uiLanguages), expected);
        // With no option, file or variable, the full choice must agree with the desktop's answer
        // alone.
        QCOMPARE(chooseWith({}, uiLanguages), expected);
    }

    void laterSourcesWin()
    {
        const QStringList english{QStringLiteral("en-US")};
        // The sources are added one by one and none is withdrawn, and each new one contradicts the
        // one before: the file's French beats the English desktop, the variable's English beats
        // the file, and the option's French beats the variable.
        writeSettingsFile("language=fr\n");
        QCOMPARE(chooseWith({}, english), QStringLiteral("fr"));
        qputenv("ORVANTO_LANGUAGE", "en");
        // No desktop language is passed here, so the English can only come from the variable.
        QCOMPARE(chooseWith({}), QStringLiteral("en"));
        QCOMPARE(chooseWith({QStringLiteral("--language"), QStringLiteral("fr")}, english),
            QStringLiteral("fr"));
    }

    // An empty value is no choice: the next source decides.
    void emptyLeavesTheChoiceToTheNext()
    {
        writeSettingsFile("language=\n");
        qputenv("ORVANTO_LANGUAGE", "");
        // All three explicit sources are present but empty. English is expected because French
        // would also come out if the desktop were skipped and the default used.
        QCOMPARE(chooseWith({QStringLiteral("--language=")}, {QStringLiteral("en-AU")}),
            QStringLiteral("en"));
    }

    // An explicit choice is held to a stricter rule than the desktop's list: fr_FR is refused as
    // an option although the desktop's fr-FR is accepted, and German is an error here where the
    // desktop's would be passed over.
    void badValuesAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("option") << QStringList{QStringLiteral("--language"), QStringLiteral("de")}
                                << QByteArray();
        QTest::newRow("locale name")
            << QStringList{QStringLiteral("--language=fr_FR")} << QByteArray();
        QTest::newRow("file") << QStringList{} << QByteArray("language=english\n");
    }

    void badValuesAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, file);
        if (!file.isEmpty())
            writeSettingsFile(file);
        try {
            // The French desktop offers a valid way out, so the test shows that a bad value stops
            // the choice and is not skipped in favour of the next source.
            chooseWith(arguments, {QStringLiteral("fr-FR")});
            QFAIL("a bad language was taken");
        } catch (const OrvantoError &e) {
            // chooseWith() throws the same type for a parser error, so the start of the message is
            // what proves that the value itself was refused.
            QVERIFY2(e.message().startsWith(QStringLiteral("Invalid language")),
                qPrintable(e.message()));
        }
    }
};

ORVANTO_TEST_MAIN(TestInterfaceLanguage)

#include "tst_interface_language.moc"
