/*
 * Checks how the mute, full-screen and video quality preferences of a camera are kept in a
 * key-value store. The tests build a repository wherever they need one, and all of them work on
 * the one store that init() opens and empties, so a value set through one instance is read back
 * through another. Several tests go round the repositories and read or write the raw entry, whose
 * key is the camera's title, a colon and a suffix. That fixes the stored text as well as the round
 * trip.
 */
#include "data/audio_repository/audio_repository.h"
#include "data/fullscreen_repository/fullscreen_repository.h"
#include "data/store/key_value_store.h"
#include "data/video_quality_repository/video_quality_repository.h"
#include "exceptions/orvanto_error.h"
#include "model/camera/camera.h"

#include "support/run_task.h"
#include "support/test_main.h"

#include <QTemporaryDir>

#include <memory>

namespace {

// The title is what the tests vary, as the preference keys are built from it. The LAN address has
// a default and is passed only where two cameras must differ in something other than their title.
std::unique_ptr<Camera> cameraTitled(
    const QString &title, const QString &lan = QStringLiteral("10.0.0.1"))
{
    CameraRecord record;
    record.title = title;
    record.type = QStringLiteral("Korvel");
    record.lan = lan;
    return std::make_unique<Camera>(record);
}

} // namespace

class TestPreferenceRepositories : public QObject
{
    Q_OBJECT

private:
    // Declared before the store, so it is destroyed after it: members go in reverse order, and the
    // folder is removed only once the store that has its file there is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_store;

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees what an earlier one stored.
    void init()
    {
        m_store = std::make_unique<KeyValueStore>(m_dir.filePath(QStringLiteral("store.json")),
            SecretStore(QStringLiteral("orvanto-plus-test-preferences")));
        // The folder and the file name stay the same for the whole run, so a newly built store
        // could still find the entries of the test before. They have to be removed, not just the
        // object replaced.
        runTask(m_store->removeAll());
    }

    // With no entry under any of the three keys, reading doesn't fail: each repository answers
    // with its own default.
    void aNewCameraIsMutedWindowedAtExtreme()
    {
        const auto camera = cameraTitled(QStringLiteral("Garden"));
        QCOMPARE(runTask(AudioRepository(*m_store).getIsMuted(*camera)), true);
        QCOMPARE(runTask(FullScreenRepository(*m_store).getIsFullScreen(*camera)), false);
        QCOMPARE(toString(runTask(VideoQualityRepository(*m_store).getVideoQuality(*camera))),
            toString(VideoQuality::extreme));
    }

    // Both values are the opposite of their defaults (muted is true, full screen is false when
    // nothing is stored), so the reads at the end can't pass by falling back to a default.
    void flagsAreStoredAsTrueOrFalseUnderTitleAndSuffix()
    {
        const auto camera = cameraTitled(QStringLiteral("Garden"));
        runTask(AudioRepository(*m_store).setIsMuted(*camera, false));
        runTask(FullScreenRepository(*m_store).setIsFullScreen(*camera, true));
        // read() gives an optional, so the comparison also fails when the key is absent, for
        // instance after a change to the suffix or the separator.
        QCOMPARE(runTask(m_store->read(QStringLiteral("Garden:isMuted"))),
            std::optional<QString>(QStringLiteral("false")));
        QCOMPARE(runTask(m_store->read(QStringLiteral("Garden:isFullScreen"))),
            std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(runTask(AudioRepository(*m_store).getIsMuted(*camera)), false);
        QCOMPARE(runTask(FullScreenRepository(*m_store).getIsFullScreen(*camera)), true);
    }

    // A flag has exactly two valid spellings. Other text is reported as an error and not replaced
    // by the default, unlike an unknown video quality.
    void aFlagOtherThanTrueOrFalseIsAFormatError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("capital T") << QStringLiteral("True");
        QTest::newRow("one") << QStringLiteral("1");
        // An empty entry is not a missing one: a missing key gives the default, while an empty
        // text under the key is a FormatError.
        QTest::newRow("empty") << QString();
    }

    void aFlagOtherThanTrueOrFalseIsAFormatError()
    {
        QFETCH(QString, text);
        const auto camera = cameraTitled(QStringLiteral("Garden"));
        runTask(m_store->write(QStringLiteral("Garden:isMuted"), text));
        runTask(m_store->write(QStringLiteral("Garden:isFullScreen"), text));
        // The error is raised while the entry is being read and must come out through runTask()
        // with its type intact.
        QVERIFY_THROWS_EXCEPTION(
            FormatError, runTask(AudioRepository(*m_store).getIsMuted(*camera)));
        QVERIFY_THROWS_EXCEPTION(
            FormatError, runTask(FullScreenRepository(*m_store).getIsFullScreen(*camera)));
    }

    // Text that matches no quality name reads as extreme, the same answer as for a missing entry,
    // and raises no error. "Low" differs from a valid name only by its capital.
    void storedQualityTextIsReadCaseSensitively_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<VideoQuality>("quality");
        QTest::newRow("low") << QStringLiteral("low") << VideoQuality::low;
        QTest::newRow("medium") << QStringLiteral("medium") << VideoQuality::medium;
        QTest::newRow("high") << QStringLiteral("high") << VideoQuality::high;
        QTest::newRow("extreme") << QStringLiteral("extreme") << VideoQuality::extreme;
        QTest::newRow("Low reads as extreme") << QStringLiteral("Low") << VideoQuality::extreme;
        QTest::newRow("empty reads as extreme") << QString() << VideoQuality::extreme;
        // Qualities are stored by name, so a number is just another unknown text and doesn't
        // select the value at that position.
        QTest::newRow("a position reads as extreme")
            << QStringLiteral("0") << VideoQuality::extreme;
    }

    void storedQualityTextIsReadCaseSensitively()
    {
        QFETCH(QString, text);
        QFETCH(VideoQuality, quality);
        const auto camera = cameraTitled(QStringLiteral("Garden"));
        // The entry is written raw, because setVideoQuality() takes a VideoQuality and could not
        // produce the invalid spellings.
        runTask(m_store->write(QStringLiteral("Garden:videoQuality"), text));
        QCOMPARE(toString(runTask(VideoQualityRepository(*m_store).getVideoQuality(*camera))),
            toString(quality));
    }

    // These four names are the stored format. Renaming one would make entries already written read
    // as extreme.
    void qualityIsWrittenByValueName()
    {
        const auto camera = cameraTitled(QStringLiteral("Garden"));
        const VideoQualityRepository repository(*m_store);
        // All four go to the same key in turn, so each pass also shows that a write replaces the
        // value before it. Extreme comes last, after a different value, so finding it is not
        // merely the default.
        for (const auto &[quality, name] : {std::pair{VideoQuality::low, "low"},
                 std::pair{VideoQuality::medium, "medium"}, std::pair{VideoQuality::high, "high"},
                 std::pair{VideoQuality::extreme, "extreme"}}) {
            runTask(repository.setVideoQuality(*camera, quality));
            QCOMPARE(runTask(m_store->read(QStringLiteral("Garden:videoQuality"))),
                std::optional<QString>(QString::fromLatin1(name)));
            QCOMPARE(toString(runTask(repository.getVideoQuality(*camera))), toString(quality));
        }
    }

    // The key holds the title and nothing else of the camera: both cameras use
    // "Portail:videoQuality" and "Portail:isMuted" although their LAN addresses differ. Adding the
    // address to the key would separate them, and would also lose the entries stored so far.
    void camerasWithTheSameTitleShareTheirPreferences()
    {
        const auto first = cameraTitled(QStringLiteral("Portail"), QStringLiteral("10.0.0.1"));
        const auto second = cameraTitled(QStringLiteral("Portail"), QStringLiteral("10.0.0.2"));
        runTask(VideoQualityRepository(*m_store).setVideoQuality(*first, VideoQuality::medium));
        runTask(AudioRepository(*m_store).setIsMuted(*first, false));
        QCOMPARE(toString(runTask(VideoQualityRepository(*m_store).getVideoQuality(*second))),
            toString(VideoQuality::medium));
        QCOMPARE(runTask(AudioRepository(*m_store).getIsMuted(*second)), false);
    }

    // Emptying the store stands here for the sign-out. Every preference is first moved off its
    // default, so the final reads show that the entries are really gone.
    void afterSignOutEveryCameraStartsFromTheDefaults()
    {
        const auto camera = cameraTitled(QStringLiteral("Garden"));
        runTask(AudioRepository(*m_store).setIsMuted(*camera, false));
        runTask(FullScreenRepository(*m_store).setIsFullScreen(*camera, true));
        runTask(VideoQualityRepository(*m_store).setVideoQuality(*camera, VideoQuality::low));
        runTask(m_store->removeAll());
        QCOMPARE(runTask(AudioRepository(*m_store).getIsMuted(*camera)), true);
        QCOMPARE(runTask(FullScreenRepository(*m_store).getIsFullScreen(*camera)), false);
        QCOMPARE(toString(runTask(VideoQualityRepository(*m_store).getVideoQuality(*camera))),
            toString(VideoQuality::extreme));
    }
};

ORVANTO_TEST_MAIN(TestPreferenceRepositories)
#include "tst_preference_repositories.moc"
