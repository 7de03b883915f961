// Draws the welcome screen's background (a farm at dusk) and the product's logo, from code, with
// the fonts the application ships.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

// Builds a closed silhouette: along a wavy crest from left to right, then down to the bottom
// corners, so a brush fills everything below the crest. The sine weights 0.6 and 0.4 sum to 1,
// which keeps the crest within amplitude of base. waves counts half periods of the main sine, so
// 2.0 gives one full cycle across the width.
QPainterPath ridge(
    double width, double height, double base, double amplitude, double phase, double waves)
{
    QPainterPath path;
    path.moveTo(0, height);
    // Steps of 8 land exactly on the right edge only when the width is a multiple of 8, as 1920
    // is; otherwise the last stretch would slope down to the corner.
    for (int x = 0; x <= int(width); x += 8) {
        const double t = x / width;
        const double y = base
            - amplitude
                * (0.6 * std::sin(t * waves * M_PI + phase)
                    + 0.4 * std::sin(t * waves * 2.3 * M_PI + phase * 1.7));
        path.lineTo(x, y);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

// Paints back to front, so each step covers part of what came before and the order matters.
QImage welcome()
{
    const int w = 1920, h = 1280;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h * 0.62);
    sky.setColorAt(0.0, QColor(0x14, 0x1b, 0x3d));
    sky.setColorAt(0.45, QColor(0x4a, 0x2f, 0x6b));
    sky.setColorAt(0.75, QColor(0xc8, 0x5a, 0x4a));
    sky.setColorAt(1.0, QColor(0xf5, 0xa0, 0x45));
    p.fillRect(image.rect(), sky);

    // The fixed seed repeats the same stars on each run. Height, opacity and x are drawn from one
    // sequence, so reordering the calls changes the pattern.
    QRandomGenerator stars(7);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 160; ++i) {
        const double y = stars.bounded(h * 0.35);
        // Stars fade towards the horizon: alpha can reach nearly 190 at y = 0 but falls to 40 near
        // y = 448.
        p.setBrush(
            QColor(255, 255, 255, int(40 + 150 * (1 - y / (h * 0.35)) * stars.generateDouble())));
        p.drawEllipse(QPointF(stars.bounded(w), y), 1.4, 1.4);
    }

    QRadialGradient sun(w * 0.62, h * 0.6, h * 0.45);
    sun.setColorAt(0.0, QColor(255, 214, 140, 230));
    sun.setColorAt(0.08, QColor(255, 190, 110, 160));
    // Zero alpha at the rim lets the glow fill the whole image without a visible edge.
    sun.setColorAt(1.0, QColor(255, 150, 80, 0));
    p.fillRect(image.rect(), sun);

    const QColor layers[]
        = {QColor(0x6b, 0x3d, 0x5c), QColor(0x45, 0x2a, 0x48), QColor(0x2b, 0x1f, 0x33)};
    // Nearer ridges are lower, flatter and darker: base goes from 768 to 896 while amplitude drops
    // from 64 to about 33.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(layers[i]);
        p.drawPath(
            ridge(w, h, h * (0.6 + 0.05 * i), h * (0.05 - 0.012 * i), 1.3 * i + 0.4, 2.0 + i));
    }

    // Field with furrows converging towards the horizon.
    QLinearGradient field(0, h * 0.72, 0, h);
    field.setColorAt(0, QColor(0x24, 0x1c, 0x1e));
    field.setColorAt(1, QColor(0x0c, 0x0a, 0x0c));
    p.setBrush(field);
    p.drawRect(QRectF(0, h * 0.72, w, h * 0.28));
    p.setPen(QPen(QColor(0x3a, 0x2a, 0x2a), 3));
    // Spacing widens from 30 to 260 pixels around the sun's x, which gives the perspective. Outer
    // furrows run past the image and are clipped.
    for (int i = -20; i <= 20; ++i)
        p.drawLine(QPointF(w * 0.62 + i * 30, h * 0.72), QPointF(w * 0.62 + i * 260, h));

    // Barn silhouette with a camera mast and its rail.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x0c, 0x10));
    // Anchor at the barn's bottom left; shapes below are offsets from it, with negative y going
    // up.
    const double bx = w * 0.2, by = h * 0.735;
    QPainterPath barn;
    barn.moveTo(bx, by);
    barn.lineTo(bx, by - 170);
    barn.lineTo(bx + 60, by - 260);
    barn.lineTo(bx + 190, by - 300);
    barn.lineTo(bx + 320, by - 260);
    barn.lineTo(bx + 380, by - 170);
    barn.lineTo(bx + 380, by);
    barn.closeSubpath();
    p.drawPath(barn);
    p.drawRect(QRectF(bx + 380, by - 120, 260, 120));
    p.drawRect(QRectF(bx + 430, by - 210, 36, 90));
    p.drawRect(QRectF(bx + 700, by - 330, 10, 330));
    p.drawRect(QRectF(bx + 680, by - 340, 54, 26));
    p.drawRect(QRectF(bx - 220, by - 230, 1200, 6));
    p.setBrush(QColor(255, 190, 110, 220));
    p.drawRect(QRectF(bx + 170, by - 150, 40, 50));
    return image;
}

QImage logo()
{
    QFont font(QStringLiteral("League Spartan"));
    font.setPixelSize(220);
    font.setWeight(QFont::Bold);
    const QString name = QStringLiteral("Orvanto");
    const QFontMetricsF metrics(font);
    const double nameWidth = metrics.horizontalAdvance(name);
    const double plusWidth = metrics.horizontalAdvance(QStringLiteral("+"));
    const int w = 816;
    // Fits name, gap and plus sign into 792 pixels, leaving 12 on each side. The gap of 12 is in
    // font units before scaling, so it shrinks or grows with the text.
    const double scale = (w - 24) / (nameWidth + plusWidth + 12);
    const int h = int(std::ceil(metrics.height() * scale)) + 24;

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Translating before scaling keeps the margin at 12 real pixels whatever the scale.
    p.translate(12, 12);
    p.scale(scale, scale);
    p.setFont(font);
    p.setPen(Qt::white);
    // drawText places the baseline, so the ascent moves the top of the text line to y = 0.
    p.drawText(QPointF(0, metrics.ascent()), name);
    p.setPen(QColor(0xf5, 0x7c, 0x00)); // orange 700, the accent
    p.drawText(QPointF(nameWidth + 12, metrics.ascent()), QStringLiteral("+"));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any font work. It also removes Qt's own options from argc, so the check
    // below counts only what remains.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir fonts(QStringLiteral(ORVANTO_FONTS_DIR));
    // Fonts must be registered before logo() runs, or Qt would silently substitute another family
    // where this one isn't installed.
    for (const QString &file : fonts.entryList({QStringLiteral("LeagueSpartan-*.otf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // If the first save fails, the logo is neither drawn nor written, and the exit code is 1;
    // wrong usage gives 2.
    const bool ok = welcome().save(out.filePath(QStringLiteral("welcome.png")))
        && logo().save(out.filePath(QStringLiteral("logo_text.png")));
    return ok ? 0 : 1;
}
