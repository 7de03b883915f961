#include "support/gui_test_main.h"
#include "support/video_test_window.h"
#include "video/mpv_player.h"
#include "video/video_surface.h"

#include <QQmlEngine>
#include <QtTest>

// The same start-up as the client's, on a platform without OpenGL: the picture still shows.
// The platform is chosen before main() creates the application.
[[maybe_unused]] static const bool kOffscreenPlatform = qputenv("QT_QPA_PLATFORM", "offscreen");

class TestVideoSurfaceFallback : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void softwareRendererDrawsTheVideo()
    {
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        auto *surface = qobject_cast<VideoSurface *>(video.surface());
        QCOMPARE(
            video.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QCOMPARE(surface->renderer(), VideoSurface::Software);

        video.player()->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(video.grab()) >= 6, 10000);
        const QImage first = video.grab();
        QVERIFY(nonBlackShare(first) > 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(video.grab() != first, 5000);
        saveScreenshot(video.grab(), QStringLiteral("video_surface-software-scene-graph"));
    }

    void letterboxBarsAreDrawn()
    {
        // On a white window: bars left undrawn would show it.
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        video.window()->setColor(Qt::white);
        qobject_cast<VideoSurface *>(video.surface())->setFillMode(VideoSurface::Contain);
        video.player()->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(video.grab()) >= 6, 10000);
        // A 4:3 picture in the 16:9 window: 60-pixel bars left and right.
        QVERIFY(nonBlackShare(video.grab(), QRect(0, 100, 50, 70)) < 0.01);
        QVERIFY(nonBlackShare(video.grab(), QRect(430, 100, 50, 70)) < 0.01);
    }
};

ORVANTO_GUI_TEST_MAIN(TestVideoSurfaceFallback)

#include "tst_video_surface_fallback.moc"
