#include "support/gui_test_main.h"
#include "support/video_test_window.h"
#include "video/mpv_player.h"
#include "video/video_surface.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

namespace {

/// The pattern's colours by their channels: r, g, b, w(hite), m(agenta), c(yan), y(ellow) or
/// k for black.
char colourName(QRgb pixel)
{
    const int code = (qRed(pixel) > 128 ? 4 : 0) + (qGreen(pixel) > 128 ? 2 : 0)
        + (qBlue(pixel) > 128 ? 1 : 0);
    return "kbgcrmyw"[code];
}

} // namespace

// libmpv drawing into a Qt Quick window on the OpenGL scene graph, as where a GPU runs it (Mesa's
// llvmpipe stands in for one under Xvfb, where the client itself would draw in software).
class TestVideoSurface : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
    }

    void generatedVideoReachesTheWindow_data()
    {
        QTest::addColumn<QString>("surfaceType");
        QTest::newRow("video surface on OpenGL") << QStringLiteral("VideoSurface");
        QTest::newRow("software surface on OpenGL") << QStringLiteral("MpvSoftwareSurface");
    }

    void generatedVideoReachesTheWindow()
    {
        QFETCH(QString, surfaceType);
        VideoTestWindow video(m_engine, surfaceType);
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *player = video.player();
        QSignalSpy buffering(player, &MpvPlayer::bufferingChanged);

        // Opened before the window has drawn anything: the stream waits for the render context.
        player->open(testPattern());
        QVERIFY(player->isBuffering());
        QVERIFY(!player->isPlaying());
        QVERIFY(QTest::qWaitForWindowExposed(video.window()));
        if (auto *surface = qobject_cast<VideoSurface *>(video.surface()))
            QCOMPARE(surface->renderer(), VideoSurface::OpenGL);

        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        QVERIFY(!player->isBuffering());
        QCOMPARE(buffering.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(video.grab()) >= 6, 10000);
        const QImage first = video.grab();
        QVERIFY2(nonBlackShare(first) > 0.5, qPrintable(QString::number(nonBlackShare(first))));

        // The counter and the gradient move: later frames differ from the first one.
        QTRY_VERIFY_WITH_TIMEOUT(video.grab() != first, 5000);
        QVERIFY(!player->isStalled());
        QVERIFY(player->errorString().isEmpty());
        saveScreenshot(video.grab(), QStringLiteral("video_surface-") + QTest::currentDataTag());
    }

    void withoutGpuManySmallPicturesDrawInSoftware()
    {
        // Xvfb's OpenGL is Mesa's llvmpipe, a rasterizer on the CPU.
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"), {320, 180},
            QStringLiteral("softwareWithoutGpu: true"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        auto *surface = qobject_cast<VideoSurface *>(video.surface());
        QCOMPARE(surface->renderer(), VideoSurface::Software);
        video.player()->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(video.grab()) >= 6, 10000);
        const QImage first = video.grab();
        QVERIFY2(nonBlackShare(first) > 0.5, qPrintable(QString::number(nonBlackShare(first))));
        QTRY_VERIFY_WITH_TIMEOUT(video.grab() != first, 5000);
    }

    void fillModeCropsOrLetterboxes_data()
    {
        QTest::addColumn<int>("fillMode");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("sideBarsBlack");
        QTest::newRow("contain keeps the whole picture")
            << int(VideoSurface::Contain) << false << true;
        QTest::newRow("cover fills the area") << int(VideoSurface::Cover) << false << false;
        // In software the bars are no part of libmpv's picture: drawn apart, they must still be
        // black, and go when the picture covers the area.
        QTest::newRow("contain in software") << int(VideoSurface::Contain) << true << true;
        QTest::newRow("cover in software") << int(VideoSurface::Cover) << true << false;
    }

    void fillModeCropsOrLetterboxes()
    {
        QFETCH(int, fillMode);
        QFETCH(bool, software);
        QFETCH(bool, sideBarsBlack);
        // A 4:3 picture in a 16:9 window: contained, it leaves 60-pixel bars left and right.
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"), {480, 270},
            software ? QStringLiteral("softwareWithoutGpu: true") : QString());
        QVERIFY2(video.window(), qPrintable(video.errors()));
        auto *surface = qobject_cast<VideoSurface *>(video.surface());
        QCOMPARE(surface->renderer(), software ? VideoSurface::Software : VideoSurface::OpenGL);
        video.player()->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(video.grab()) >= 6, 10000);

        // Switched while playing, without reopening the stream.
        QSignalSpy reopened(video.player(), &MpvPlayer::bufferingChanged);
        surface->setFillMode(VideoSurface::FillMode(fillMode));
        // The corners of the pattern's colour gradient, which spans its whole width at the bottom.
        const QRect leftCorner(0, 245, 20, 20);
        const QRect rightCorner(460, 245, 20, 20);
        if (sideBarsBlack) {
            QTRY_VERIFY_WITH_TIMEOUT(nonBlackShare(video.grab(), leftCorner) < 0.01, 5000);
            QVERIFY(nonBlackShare(video.grab(), rightCorner) < 0.01);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(nonBlackShare(video.grab(), leftCorner) > 0.9, 5000);
            QVERIFY(nonBlackShare(video.grab(), rightCorner) > 0.9);
        }
        // The picture reaches the bars, unstretched: the gradient starts 60 pixels in.
        if (sideBarsBlack)
            QVERIFY(nonBlackShare(video.grab(), QRect(61, 210, 10, 10)) > 0.9);
        QCOMPARE(reopened.count(), 0);
        saveScreenshot(video.grab(), QStringLiteral("video_fill-") + QTest::currentDataTag());
    }

    void zoomEnlargesAPartOfThePictureAndPansInsideIt_data()
    {
        QTest::addColumn<bool>("software");
        QTest::newRow("OpenGL") << false;
        QTest::newRow("software") << true;
    }

    void zoomEnlargesAPartOfThePictureAndPansInsideIt()
    {
        QFETCH(bool, software);
        // 320 x 240: the top left quarter split in red, green, blue and white; magenta to the
        // right of it, cyan below it.
        const QString pattern = QStringLiteral(
            "av://lavfi:color=c=black:s=320x240:r=25,"
            "drawbox=x=0:y=0:w=80:h=60:c=red:t=fill,drawbox=x=80:y=0:w=80:h=60:c=lime:t=fill,"
            "drawbox=x=0:y=60:w=80:h=60:c=blue:t=fill,drawbox=x=80:y=60:w=80:h=60:c=white:t=fill,"
            "drawbox=x=160:y=0:w=160:h=240:c=magenta:t=fill,"
            "drawbox=x=0:y=120:w=160:h=120:c=cyan:t=fill");
        // Contained in 480 x 270, the picture is 360 x 270, 60 pixels in.
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"), {480, 270},
            software ? QStringLiteral("softwareWithoutGpu: true") : QString());
        QVERIFY2(video.window(), qPrintable(video.errors()));
        auto *surface = qobject_cast<VideoSurface *>(video.surface());
        video.player()->open(pattern);
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 10000);
        // The colours at these points of one picture of the window, as the test draws it.
        const auto at = [&](std::initializer_list<QPoint> points) {
            const QImage window = video.grab();
            QString names;
            for (const QPoint &point : points)
                names += QLatin1Char(colourName(window.pixel(point)));
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(at({{70, 10}, {30, 135}}), QStringLiteral("rk"), 10000);

        // Twice around the picture's top left corner: its top left quarter fills the window
        // from its left edge, since the picture never leaves an edge of the window bare.
        surface->zoomAt(2, QPointF(60, 0));
        QCOMPARE(surface->zoom(), 2.0);
        QTRY_COMPARE_WITH_TIMEOUT(at({{60, 60}, {240, 60}, {60, 200}, {240, 200}, {420, 130}}),
            QStringLiteral("rgbwm"), 5000);
        saveScreenshot(video.grab(), QStringLiteral("video_zoom-") + QTest::currentDataTag());

        // Dragged far beyond either corner, the picture stops at its own.
        surface->panBy(QPointF(-10000, -10000));
        QTRY_COMPARE_WITH_TIMEOUT(at({{470, 260}, {5, 5}}), QStringLiteral("mc"), 5000);
        surface->panBy(QPointF(10000, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(at({{470, 260}, {5, 5}}), QStringLiteral("mr"), 5000);

        // Beyond the bounds, the factor stops at 1 and 8; whole again, the bars come back.
        surface->zoomAt(100, QPointF(240, 135));
        QCOMPARE(surface->zoom(), 8.0);
        surface->resetZoom();
        QCOMPARE(surface->zoom(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(at({{70, 10}, {30, 135}}), QStringLiteral("rk"), 5000);
        // A new stream shows whole.
        surface->zoomAt(3, QPointF(240, 135));
        video.player()->open(testPattern());
        QCOMPARE(surface->zoom(), 1.0);
    }
};

ORVANTO_GUI_TEST_MAIN_DRAWN_BY(
    TestVideoSurface, QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL))

#include "tst_video_surface.moc"
