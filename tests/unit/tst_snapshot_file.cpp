// A snapshot's file name comes from a title the site chose: one safe name, short enough for any
// file system, and never the file of another picture.
#include "support/test_main.h"
#include "utils/snapshot_file.h"

#include <QTemporaryDir>
#include <QTextBoundaryFinder>

namespace {
// A fixed moment, so the expected names don't depend on the clock. Its text has dashes in the time
// because a colon is one of the characters a file name may not hold here.
const QDateTime kWhen(QDate(2026, 3, 5), QTime(14, 7, 9));
const QString kStamp = QStringLiteral(" 2026-03-05 14-07-09");
} // namespace

class TestSnapshotFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Copy 1 adds nothing to the name; from 2 on, the number follows the time in parentheses,
    // before the extension.
    void titleBecomesOneSafeName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("copy");
        QTest::addColumn<QString>("name");

        QTest::newRow("plain") << QStringLiteral("Parking Nord") << 1
                               << QStringLiteral("Parking Nord") + kStamp + ".png";
        QTest::newRow("third of its second") << QStringLiteral(
            "Parking Nord") << 3 << QStringLiteral("Parking Nord") + kStamp + " (3).png";
        // Nine reserved characters, each replaced by one underscore, so the letters around them
        // stay apart.
        QTest::newRow("reserved characters")
            << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << 1
            << QStringLiteral("a_b_c_d_e_f_g_h_i_j") + kStamp + ".png";
        // Displayed as is, the override would turn the letters after it round, and the name would
        // seem to end in another extension.
        QTest::newRow("right-to-left override") << QStringLiteral("Quai\u202Egnp.exe") << 1
                                                << QStringLiteral("Quai_gnp.exe") + kStamp + ".png";
        // Invisible characters are replaced, not dropped, and neighbours aren't merged: the two
        // between A and B leave two underscores.
        QTest::newRow("isolates, marks, zero width, soft hyphen, BOM")
            << QStringLiteral("\u2066A\u2069\u200EB\u200BC\u00ADD\uFEFFE\u061C") << 1
            << QStringLiteral("_A__B_C_D_E_") + kStamp + ".png";
        QTest::newRow("controls and separators")
            << QStringLiteral("A\nB\tC\u007FD\u0085E\u2028F\u2029G") << 1
            << QStringLiteral("A_B_C_D_E_F_G") + kStamp + ".png";
        // Half a surrogate pair has no valid UTF-8 form. The halves are built by hand, and the "B"
        // between them keeps them from forming a real character.
        const QChar high(char16_t(0xD800));
        const QChar low(char16_t(0xDC00));
        QTest::newRow("lone surrogates") << QStringLiteral("A") + high + QStringLiteral("B") + low
                                         << 1 << QStringLiteral("A_B_") + kStamp + ".png";
        QTest::newRow("a character beyond 16 bits stays") << QStringLiteral(
            "\U0001F4F7 Quai") << 1 << QStringLiteral("\U0001F4F7 Quai") + kStamp + ".png";
        // This character takes two QChars yet leaves a single underscore, so characters must be
        // judged by whole code points and not one QChar at a time.
        QTest::newRow("a tag character (format) beyond 16 bits")
            << QStringLiteral("Quai\U000E0041") << 1 << QStringLiteral("Quai_") + kStamp + ".png";
        // The leading dots go and the slash becomes an underscore. The dot before "hidden" may
        // stay, since it no longer starts the name.
        QTest::newRow("climbing out and hidden")
            << QStringLiteral("../.hidden") << 1 << QStringLiteral("_.hidden") + kStamp + ".png";
        QTest::newRow("spaces around")
            << QStringLiteral("  Cour  ") << 1 << QStringLiteral("Cour") + kStamp + ".png";
        // Dots and spaces at the ends are removed; when that leaves nothing, "camera" takes the
        // title's place.
        QTest::newRow("nothing left")
            << QStringLiteral(" ... ") << 1 << QStringLiteral("camera") + kStamp + ".png";
        QTest::newRow("empty") << QString() << 2 << QStringLiteral("camera") + kStamp + " (2).png";
    }

    void titleBecomesOneSafeName()
    {
        QFETCH(QString, title);
        QFETCH(int, copy);
        QFETCH(QString, name);
        QCOMPARE(snapshotFileName(title, kWhen, copy), name);
    }

    // The rows differ in bytes per character and in the length of the copy number, since both
    // decide where the cut falls. The time and ".png" take 24 bytes, leaving 231: that is 231
    // letters "a", or 57 four-byte characters (228 bytes), as a 58th would bring the name to 256.
    void longTitleIsCutBetweenCharacters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("copy");

        QTest::newRow("ASCII") << QString(300, QLatin1Char('a')) << 1;
        QTest::newRow("four bytes each") << QStringLiteral("\U0001F4F7").repeated(100) << 1;
        QTest::newRow("three bytes each, twelfth copy")
            << QStringLiteral("\u6771").repeated(100) << 12;
        // The letter and its accent are two code points but one visible character of three bytes,
        // and must be kept or cut together.
        QTest::newRow("letter and accent") << QStringLiteral("e\u0301").repeated(100) << 1;
        // " (1000)" takes 7 more bytes and leaves 224: 74 pairs of three bytes and one more é,
        // which fills the 255 exactly.
        QTest::newRow("two bytes then one") << QStringLiteral("\u00e9a").repeated(100) << 1000;
    }

    void longTitleIsCutBetweenCharacters()
    {
        QFETCH(QString, title);
        QFETCH(int, copy);
        const QString name = snapshotFileName(title, kWhen, copy);
        const QByteArray bytes = name.toUtf8();
        // The limit counts UTF-8 bytes, not QChars; many file systems allow 255 bytes for one
        // name.
        QVERIFY2(bytes.size() <= 255, qPrintable(QString::number(bytes.size())));
        // A surrogate pair cut in half would come back from UTF-8 as a replacement character, and
        // the two texts would differ.
        QCOMPARE(QString::fromUtf8(bytes), name);
        // Only the title may be shortened. Time, copy number and extension must survive whole, or
        // two long titles could end up with the same name.
        const QString tail
            = kStamp + (copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString()) + ".png";
        QVERIFY(name.endsWith(tail));
        const QString kept = name.chopped(tail.size());
        QVERIFY(!kept.isEmpty());
        QVERIFY(title.startsWith(kept));
        // Cut where a character ends, and no whole one more would have fitted.
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, title);
        boundaries.setPosition(kept.size());
        QVERIFY(boundaries.isAtBoundary());
        const qsizetype next = boundaries.toNextBoundary();
        QVERIFY((title.left(next) + tail).toUtf8().size() > 255);
    }

    // Each call creates the file whose path it returns, and it is that file on disk that pushes
    // the next call to a higher number.
    void snapshotsOfOneSecondGetFilesOfTheirOwn()
    {
        QTemporaryDir folder;
        QString error;
        const QString first = reserveSnapshotFile(folder.path(), "Hangar", kWhen, &error);
        const QString second = reserveSnapshotFile(folder.path(), "Hangar", kWhen, &error);
        QCOMPARE(first, folder.filePath(QStringLiteral("Hangar") + kStamp + ".png"));
        QCOMPARE(second, folder.filePath(QStringLiteral("Hangar") + kStamp + " (2).png"));
        // Another picture's file, even one that points elsewhere, is never taken over.
        QVERIFY(QFile::link(folder.filePath("elsewhere"),
            folder.filePath(QStringLiteral("Hangar") + kStamp + " (3).png")));
        // The link's target doesn't exist, so a check that follows links would take number 3 for
        // free. The name itself is in use, and the answer must be number 4.
        const QString fourth = reserveSnapshotFile(folder.path(), "Hangar", kWhen, &error);
        QCOMPARE(fourth, folder.filePath(QStringLiteral("Hangar") + kStamp + " (4).png"));
        for (const QString &path : {first, second, fourth})
            QVERIFY(QFileInfo(path).isFile());
        // Had the link been opened for writing, its target would have been created here.
        QVERIFY(!QFile::exists(folder.filePath("elsewhere")));

        // A missing folder isn't created: the caller gets an empty path and the reason in the
        // error text.
        const QString nowhere = folder.filePath(QStringLiteral("missing/folder"));
        QCOMPARE(reserveSnapshotFile(nowhere, "Hangar", kWhen, &error), QString());
        QVERIFY(!error.isEmpty());
    }
};

ORVANTO_TEST_MAIN(TestSnapshotFile)
#include "tst_snapshot_file.moc"
