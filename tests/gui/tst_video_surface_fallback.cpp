/*
 * Plays generated video through Qt Quick's software scene graph and checks the pixels that reach
 * the window. The platform variable is set during static initialisation, and each test then opens
 * its own window on the shared QML engine, starts a pattern and polls grabbed pictures until the
 * expected colours appear. Between them the tests cover the choice of renderer, moving frames, the
 * order of the colour channels and the black bars.
 */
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
        // Checked before the surface's own renderer: if the window were not drawn in software, the
        // rest would test another path.
        QCOMPARE(
            video.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QCOMPARE(surface->renderer(), VideoSurface::Software);

        video.player()->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(video.grab()) >= 6, 10000);
        const QImage first = video.grab();
        QVERIFY(nonBlackShare(first) > 0.5);
        // A frozen first frame would pass the checks so far; a later picture that differs shows
        // that frames keep coming.
        QTRY_VERIFY_WITH_TIMEOUT(video.grab() != first, 5000);
        saveScreenshot(video.grab(), QStringLiteral("video_surface-software-scene-graph"));
    }

    void coloursKeepTheirChannels()
    {
        // The software renderer's pictures are laid out in memory other than OpenGL's: red
        // and blue swapped would still be six colours.
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        // Red fills the left half, lime the upper right quarter and blue the lower right one. Lime
        // is full green (0, 255, 0), well above the threshold of 128 used below.
        video.player()->open(QStringLiteral("av://lavfi:color=c=red:s=320x240:r=25,"
                                            "drawbox=x=160:y=0:w=160:h=120:c=lime:t=fill,"
                                            "drawbox=x=160:y=120:w=160:h=120:c=blue:t=fill"));
        const auto colours = [&] {
            const QImage window = video.grab();
            const QRect picture = window.rect();
            QString names;
            // One point in each colour area, in the order red, lime, blue. In a window of 480 x
            // 270 they are (120, 135), (360, 67) and (360, 202).
            for (const QPoint &point : {QPoint(picture.width() / 4, picture.height() / 2),
                     QPoint(picture.width() * 3 / 4, picture.height() / 4),
                     QPoint(picture.width() * 3 / 4, picture.height() * 3 / 4)}) {
                const QRgb pixel = window.pixel(point);
                names += qRed(pixel) > 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128 ? u'r'
                    : qGreen(pixel) > 128 && qRed(pixel) < 128 && qBlue(pixel) < 128    ? u'g'
                    : qBlue(pixel) > 128 && qRed(pixel) < 128 && qGreen(pixel) < 128    ? u'b'
                                                                                        : u'?';
            }
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(colours(), QStringLiteral("rgb"), 10000);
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
        // With a width of 480 the right bar covers x from 420 to 479. The strip starts at 430, 10
        // pixels clear of the picture's edge. The wait for six colours comes first, so an entirely
        // black window can't pass.
        QVERIFY(nonBlackShare(video.grab(), QRect(430, 100, 50, 70)) < 0.01);
    }
};

ORVANTO_GUI_TEST_MAIN(TestVideoSurfaceFallback)

#include "tst_video_surface_fallback.moc"
