// Shared by the video test programs: a window that shows one player, and ways to look at it.
#pragma once

#include "video/mpv_player.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QUrl>

#include <memory>

/// libmpv's generated test pattern: colour bars, a moving gradient and a frame counter.
inline QString testPattern()
{
    return QStringLiteral("av://lavfi:testsrc=size=320x240:rate=25");
}

/// A black window holding an `MpvPlayer` drawn by `surfaceType` (a type of the Orvanto module).
class VideoTestWindow
{
public:
    VideoTestWindow(QQmlEngine &engine, const QString &surfaceType, QSize size = {480, 270},
        const QString &surfaceProperties = {})
    {
        const QString qml = QStringLiteral(R"(
            import QtQuick
            import Orvanto
            Window {
                width: %1; height: %2; color: "black"; visible: true
                property alias player: player
                property alias surface: surface
                MpvPlayer { id: player }
                %3 { id: surface; anchors.fill: parent; player: player; %4 }
            })")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(surfaceType, surfaceProperties);
        QQmlComponent component(&engine);
        component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/video_test_window.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        m_errors = component.errorString();
        if (auto *mpv = player())
            mpv->setMpvProperty(QStringLiteral("ao"), QStringLiteral("null"));
    }

    QString errors() const { return m_errors; }
    QQuickWindow *window() const { return m_window.get(); }
    MpvPlayer *player() const
    {
        return m_window ? m_window->property("player").value<MpvPlayer *>() : nullptr;
    }
    QQuickItem *surface() const
    {
        return m_window ? m_window->property("surface").value<QQuickItem *>() : nullptr;
    }
    QImage grab() const { return m_window->grabWindow().convertToFormat(QImage::Format_RGB32); }

private:
    std::unique_ptr<QQuickWindow> m_window;
    QString m_errors;
};

inline bool isBlack(QRgb pixel)
{
    return qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel))) < 40;
}

/// Share of the pixels of `area` (the whole image when empty) that are not black.
inline double nonBlackShare(const QImage &image, QRect area = {})
{
    if (area.isEmpty())
        area = image.rect();
    qint64 lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lit += isBlack(image.pixel(x, y)) ? 0 : 1;
    return double(lit) / double(area.width() * area.height());
}

/// How many clearly different colours the image holds (channels in steps of 64).
inline int colourCount(const QImage &image)
{
    QSet<int> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert((qRed(pixel) / 64) * 16 + (qGreen(pixel) / 64) * 4 + qBlue(pixel) / 64);
        }
    return int(colours.size());
}

/// Keeps a picture for a person to look at, when the test run asks for it.
inline void saveScreenshot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORVANTO_TEST_OUTPUT");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
