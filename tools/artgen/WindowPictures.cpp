/*
 * Paints the window pictures and icons: the wooden table pixel by pixel, the drawn artwork with
 * QPainter or as SVG text. For the table, one seeded generator lays out boards and then knots;
 * each pixel passes through grain colour, seam shading and track finish before the middle is
 * painted over. The title, the life picture and the raster icons share one sparkle routine, and
 * the vector icon repeats its proportions. Nothing is written to disk here: results go back to the
 * caller in memory.
 */
#include "WindowPictures.h"

#include "Random.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {
namespace {

constexpr int kTableWidth = 750;
constexpr int kTableHeight = 550;
// QRect::right() and bottom() name the last pixel inside, 599 and 399, so loops over this
// rectangle run with <= and not <.
const QRect kMiddle(150, 150, 450, 250); // pixels 150..599 x 150..399

// Centre and radii in pixels. Offsets are divided by the radii, so a distance of 1.0 lies on the
// knot's own ellipse whatever its size.
struct Knot {
    double x, y, rx, ry;
};

struct Segment {
    int left, right; // right exclusive
    std::uint32_t seed;
    double tone;   // brightness of this piece of wood
    double warmth; // a little more red or more yellow
    // Counted in board heights from the board's top. Values below 0 or above 1 put the centre of
    // the rings outside the board, which then shows only flatter arcs.
    double pithOffset;
    double pithX;
};

// Segments run from left to right without gaps from 0 to kTableWidth; seamShade relies on this
// when it takes the left end of every segment but the first as a joint.
struct Board {
    int top, bottom; // bottom exclusive
    std::vector<Segment> segments;
};

std::vector<Board> layOutBoards(Random& random) {
    // Seven boards of slightly different widths, end joints staggered.
    std::vector<double> heights;
    double total = 0.0;
    for (int i = 0; i < 7; ++i) {
        heights.push_back(random.range(0.85, 1.15));
        total += heights.back();
    }
    std::vector<Board> boards;
    double y = 0.0;
    for (double h : heights) {
        Board board;
        // Both edges round the same running sum, so one board's bottom is the next one's top and
        // no row is lost. With seven equal heights the sum goes 78.57, 157.14, and the first two
        // boards get 79 and 78 rows.
        board.top = int(std::lround(y));
        y += h / total * kTableHeight;
        board.bottom = int(std::lround(y));
        // About three boards in ten stay whole, marked by -1. The limits leave at least 90 pixels
        // of wood on either side of a joint. The position is drawn only when needed, so this
        // choice also shifts all later random values.
        const int joint = random.unit() < 0.7 ? random.integer(90, 660) : -1;
        std::vector<int> cuts{0};
        if (joint > 0)
            cuts.push_back(joint);
        cuts.push_back(kTableWidth);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            Segment s;
            s.left = cuts[i];
            s.right = cuts[i + 1];
            s.seed = std::uint32_t(random.next());
            s.tone = random.range(0.86, 1.08);
            s.warmth = random.range(-1.0, 1.0);
            s.pithOffset = random.range(-0.6, 1.6);
            s.pithX = random.range(s.left - 200.0, s.right + 200.0);
            board.segments.push_back(s);
        }
        boards.push_back(board);
    }
    // Pins the last row against rounding in the sum. The image starts uninitialised, so the boards
    // have to cover every row down to the table's end.
    boards.back().bottom = kTableHeight;
    return boards;
}

std::vector<Knot> placeKnots(Random& random) {
    std::vector<Knot> knots;
    while (knots.size() < 5) {
        const double x = random.range(20, kTableWidth - 20);
        const double y = random.range(20, kTableHeight - 20);
        // Rejected positions are drawn again until five knots lie at least 10 pixels clear of the
        // middle, where they would be painted over.
        if (QRectF(kMiddle).adjusted(-10, -10, 10, 10).contains(x, y))
            continue;
        knots.push_back({x, y, random.range(5.0, 9.0), random.range(3.0, 5.0)});
    }
    return knots;
}

// Zero inside the middle, otherwise the straight distance to its nearest pixel: (147, 146) is 3
// left and 4 above, which gives 5.
double distanceToMiddle(int x, int y) {
    const double dx = std::max({double(kMiddle.left() - x), 0.0, double(x - kMiddle.right())});
    const double dy = std::max({double(kMiddle.top() - y), 0.0, double(y - kMiddle.bottom())});
    return std::hypot(dx, dy);
}

Rgb woodColour(int x, int y, const Board& board, const Segment& s, const std::vector<Knot>& knots) {
    const Rgb light = rgb(222, 168, 108);
    const Rgb dark = rgb(168, 106, 58);
    const Rgb late = rgb(124, 72, 36);

    const double h = board.bottom - board.top;
    const double warp = (fractalNoise(x * 0.006, y * 0.03, s.seed, 4) - 0.5) * 26.0;
    const double pithY = board.top + h * s.pithOffset;
    // Horizontal distance counts for only 0.085 of vertical distance, so the rings become ellipses
    // drawn out about twelve times along the board, like lengthwise cut wood. The warp keeps them
    // from being perfectly smooth.
    double ring = std::hypot(y - pithY + warp, 0.085 * (x - s.pithX));

    double knotCore = 1e9;
    for (const Knot& k : knots) {
        const double d = std::hypot((x - k.x) / k.rx, (y - k.y) / k.ry);
        // A knot adds 9 to the ring distance at its centre and about 7.8 on its ellipse, fading
        // outwards. This bends the lines around it instead of laying a spot on top of straight
        // grain.
        ring += 9.0 * std::exp(-d * d / 7.0); // grain flows around the knot
        knotCore = std::min(knotCore, d);
    }

    // Rings of uneven width and strength, with fine lines between them.
    const double period = 6.8 * (1.0 + 0.35 * (valueNoise(x * 0.003, y * 0.01, s.seed + 3u) - 0.5));
    // The whole part names the ring and the rest is the position within it: distance 20 at a
    // period of 6.8 is ring 2 at 0.94. Random values looked up by ring number stay the same along
    // the whole ring.
    const double ringIndex = std::floor(ring / period);
    const double f = ring / period - ringIndex;
    const double strength = 0.35 + 0.65 * latticeValue(std::int32_t(ringIndex), 0, s.seed + 5u);
    const double start = 0.4 + 0.3 * latticeValue(std::int32_t(ringIndex), 1, s.seed + 5u);
    // The dark band fades in from a start that differs by ring and is gone again at the ring's
    // end, so the next ring begins without a hard step.
    const double latewood = strength * smoothStep(start, start + 0.22, f) * (1.0 - smoothStep(0.86, 1.0, f));
    // The eighth power narrows the cosine peaks to thin lines, one every 2.9 units of ring
    // distance. They are weakened below where the dark band is already strong.
    const double fine = std::pow(0.5 + 0.5 * std::cos(ring * 2.2), 8.0) * 0.25;
    const double body = fractalNoise(x * 0.01, y * 0.05, s.seed + 7u, 3);
    Rgb c = mix(light, dark, 0.25 + 0.5 * body);
    c = mix(c, late, 0.6 * latewood + fine * (1.0 - latewood));

    // Fine fibres along the board and the odd open pore.
    const double fibre = valueNoise(x * 0.09, y * 1.4, s.seed + 13u) - 0.5;
    c = c * (1.0 + 0.09 * fibre);
    // Dividing x by 3 gives three neighbouring pixels the same hash, so a pore is a short dash
    // along the grain. Roughly one group in 97 is darkened.
    if (hash32(x / 3, y, s.seed) % 97u == 0)
        c = c * 0.86;

    if (knotCore < 1.6) {
        const Rgb knotDark = rgb(92, 52, 26);
        const double rings = 0.5 + 0.5 * std::cos(knotCore * 9.0);
        const double weight = smoothStep(1.6, 0.7, knotCore);
        c = mix(c, mix(knotDark, late, 0.4 * rings), weight * 0.85);
    }

    // Patches of lighter and darker wood, and each piece its own tone.
    const double patch = fractalNoise(x * 0.004, y * 0.005, 555u, 3) - 0.5;
    c = c * (s.tone * (1.0 + 0.12 * patch));
    c = c + rgb(6, 0, -6) * s.warmth;
    return c;
}

// Dark gap between boards with a faint bevel on either side.
double seamShade(int x, int y, const Board& board) {
    // The result is a factor for the wood colour. With a seam at row 79, row 78 is lightened and
    // rows 79 and 80 are darkened. Where a seam meets a joint the factors multiply, 0.52 * 0.55 =
    // 0.286. The table's outer edges are left out, as trackFinish shades them.
    double shade = 1.0;
    if (y == board.top && board.top > 0)
        shade *= 0.52;
    else if (y == board.top + 1 && board.top > 0)
        shade *= 0.86;
    else if (y == board.bottom - 1 && board.bottom < kTableHeight)
        shade *= 1.07;
    for (std::size_t i = 1; i < board.segments.size(); ++i) {
        const int jx = board.segments[i].left;
        if (x == jx)
            shade *= 0.55;
        else if (x == jx + 1)
            shade *= 0.85;
        else if (x == jx - 1)
            shade *= 1.06;
    }
    return shade;
}

// The track: polished along its middle, a bevelled table edge with a thin
// inlay, and a shadow where it drops into the black middle.
Rgb trackFinish(int x, int y, Rgb c) {
    const int edge = std::min({x, y, kTableWidth - 1 - x, kTableHeight - 1 - y});
    const double toMiddle = distanceToMiddle(x, y);
    // Runs from 0 at the table edge to 1 at the middle. At (75, 275) both distances are 75, giving
    // 0.5 and the full 9 percent of polish. The sum cannot be zero, because the middle begins 150
    // pixels from the edge.
    const double across = edge / (edge + toMiddle);
    c = c * (1.0 + 0.09 * std::exp(-std::pow((across - 0.5) / 0.3, 2.0)));

    if (edge >= 8 && edge <= 11) {
        const Rgb walnut = rgb(72, 40, 22);
        const Rgb maple = rgb(236, 206, 156);
        // Pixels 8 and 11 from the edge are pale lines that keep a quarter of the wood colour; 9
        // and 10 between them are dark and keep only 12 percent of it.
        c = (edge == 8 || edge == 11) ? mix(c, maple, 0.75) : mix(walnut, c, 0.12);
    }
    if (edge < 6)
        c = c * (0.6 + 0.4 * smoothStep(0.0, 6.0, edge + 0.5));
    if (edge == 5)
        c = c * 1.08; // light catches the rounded edge

    if (toMiddle < 9.0)
        c = c * (0.62 + 0.38 * smoothStep(0.0, 9.0, toMiddle));
    return c;
}

// Two-pixel silver frame lying on the middle's edge.
Rgb silverFrame(int x, int y, int ring) {
    // The slanted coordinate makes the shine wander around the frame. It grows to about 773 at the
    // lower right corner, which is nearly one and a half waves of 524.
    const double along = (x - kMiddle.left()) + (y - kMiddle.top()) * 1.3;
    const double sheen = 0.5 + 0.5 * std::cos(along * 0.012);
    if (ring == 0)
        return mix(rgb(178, 182, 190), rgb(240, 242, 246), sheen);
    return mix(rgb(112, 116, 124), rgb(168, 172, 180), sheen);
}

// Leaves the painter with no pen and with the star's colour as brush, so callers set their own
// before they draw on.
void drawSparkle(QPainter& painter, QPointF centre, double radius, QColor colour) {
    QRadialGradient glow(centre, radius * 0.9);
    QColor halo = colour;
    halo.setAlpha(110);
    glow.setColorAt(0.0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 0.9, radius * 0.9);

    QPainterPath star;
    const double w = radius * 0.2;
    star.moveTo(centre.x(), centre.y() - radius);
    // The control points sit only a fifth of the radius from the centre, which pulls the sides
    // inwards and leaves four sharp points.
    star.quadTo(centre.x() + w, centre.y() - w, centre.x() + radius, centre.y());
    star.quadTo(centre.x() + w, centre.y() + w, centre.x(), centre.y() + radius);
    star.quadTo(centre.x() - w, centre.y() + w, centre.x() - radius, centre.y());
    star.quadTo(centre.x() - w, centre.y() - w, centre.x(), centre.y() - radius);
    painter.setBrush(colour);
    painter.drawPath(star);
}

} // namespace

Picture makeBackground() {
    // The fixed seed gives the same table on each run. Boards and knots draw from this one
    // generator, so swapping the calls or adding a draw changes everything that comes after it.
    Random random(0x5C4B1u);
    const std::vector<Board> boards = layOutBoards(random);
    const std::vector<Knot> knots = placeKnots(random);

    QImage image(kTableWidth, kTableHeight, QImage::Format_RGB32);
    for (const Board& board : boards) {
        for (int y = board.top; y < board.bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (const Segment& s : board.segments) {
                for (int x = s.left; x < s.right; ++x) {
                    Rgb c = woodColour(x, y, board, s, knots) * seamShade(x, y, board);
                    line[x] = trackFinish(x, y, c).toQRgb();
                }
            }
        }
    }
    for (int y = kMiddle.top(); y <= kMiddle.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = kMiddle.left(); x <= kMiddle.right(); ++x) {
            // Counts inwards from the nearest side: 0 and 1 are the silver frame, and from 2 on it
            // is black, which leaves 446 x 246 black pixels. The wood already painted there is
            // overwritten, so this loop must come second.
            const int ring =
                std::min({x - kMiddle.left(), y - kMiddle.top(), kMiddle.right() - x, kMiddle.bottom() - y});
            line[x] = ring < 2 ? silverFrame(x, y, ring).toQRgb() : qRgb(0, 0, 0);
        }
    }
    return {QStringLiteral("resources/Hintergrund.jpg"), image, std::nullopt};
}

// Expects a picture with the table's layout, since the middle is left out by its fixed
// coordinates. The 20 pixel margins keep the inlay, the bevel and the shadow out of the average,
// and every second pixel each way is enough for it.
Rgb averageTrackColour(const QImage& background) {
    Rgb sum;
    long count = 0;
    for (int y = 20; y < background.height() - 20; y += 2) {
        for (int x = 20; x < background.width() - 20; x += 2) {
            if (QRect(kMiddle).adjusted(-20, -20, 20, 20).contains(x, y))
                continue;
            const QRgb p = background.pixel(x, y);
            sum = sum + rgb(qRed(p), qGreen(p), qBlue(p));
            ++count;
        }
    }
    return sum * (1.0 / double(count));
}

Picture makeTitle() {
    QImage image(180, 65, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont font = gameFont(QStringLiteral("Liberation Sans"), 60, true, true);
    const QPainterPath text = fittedText(QStringLiteral("Scrubbix!"), font, QRectF(7, 8, 166, 46));

    // Soft warm glow, dark rim, orange body with a bright top.
    painter.setPen(QPen(QColor(120, 44, 0, 90), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(text);
    painter.setPen(QPen(QColor(92, 30, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(text);

    const QRectF bounds = text.boundingRect();
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0.0, QColor(255, 226, 120));
    fill.setColorAt(0.42, QColor(255, 150, 20));
    fill.setColorAt(0.58, QColor(246, 118, 0));
    fill.setColorAt(1.0, QColor(204, 78, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(text);

    painter.setPen(QPen(QColor(255, 240, 200, 150), 0.8));
    painter.setBrush(Qt::NoBrush);
    // The highlight is limited to the upper 45 percent of the letters. Restoring drops the clip
    // again, which would otherwise cut off the sparkles.
    painter.save();
    painter.setClipRect(QRectF(bounds.left(), bounds.top(), bounds.width(), bounds.height() * 0.45));
    painter.drawPath(text.translated(0.4, 0.6));
    painter.restore();

    drawSparkle(painter, QPointF(163, 12), 7.5, QColor(255, 252, 235));
    drawSparkle(painter, QPointF(14, 53), 4.5, QColor(255, 236, 190));
    painter.end();
    return {QStringLiteral("resources/Title.jpg"), image, std::nullopt};
}

Picture makeLife() {
    // JPEG has no transparency, so the cloth is laid on black first.
    QImage image = flattenOver(renderCloth(30, 3.0), Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSparkle(painter, QPointF(23.5, 6.5), 4.5, QColor(255, 255, 240));
    painter.end();
    return {QStringLiteral("resources/Life.jpg"), image, std::nullopt};
}

Picture makeLogo() {
    QImage image(500, 127, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Emblem: a sun setting over the beach ("Strand") in a round badge.
    const QRectF badge(14, 12, 103, 103);
    QPainterPath circle;
    circle.addEllipse(badge);
    QLinearGradient sky(badge.topLeft(), badge.bottomLeft());
    sky.setColorAt(0.0, QColor(34, 98, 160));
    sky.setColorAt(1.0, QColor(18, 52, 96));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawPath(circle);
    // From here on everything is cut to the round badge, so the sun and waves may run past its
    // rim. The clip has to be lifted before the ring and the wordmark are drawn.
    painter.setClipPath(circle);
    QRadialGradient sun(QPointF(65.5, 66), 30);
    sun.setColorAt(0.0, QColor(255, 214, 96));
    sun.setColorAt(1.0, QColor(250, 150, 40));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(65.5, 66), 24, 24);
    for (int i = 0; i < 3; ++i) {
        // The surfaces start at 70, 83 and 96 and each is filled down past the badge. Later ones
        // cover earlier ones, so the order makes the bands: two of water, then sand.
        const double y = 70.0 + i * 13.0;
        QPainterPath wave;
        wave.moveTo(0, y);
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): steps of 17.5 px add up exactly
        for (double x = 0; x <= 140; x += 17.5)
            wave.quadTo(x + 8.75, y - 6.0, x + 17.5, y);
        wave.lineTo(140, 130);
        wave.lineTo(0, 130);
        wave.closeSubpath();
        painter.setBrush(QColor(i == 0 ? QColor(56, 150, 196) : i == 1 ? QColor(40, 118, 170) : QColor(232, 208, 150)));
        painter.drawPath(wave);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 2.0));
        painter.setBrush(Qt::NoBrush);
        // The crest is an open path of its own, because stroking the closed wave would also
        // outline its sides and bottom.
        QPainterPath crest;
        crest.moveTo(0, y);
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): steps of 17.5 px add up exactly
        for (double x = 0; x <= 140; x += 17.5)
            crest.quadTo(x + 8.75, y - 6.0, x + 17.5, y);
        painter.drawPath(crest);
        painter.setPen(Qt::NoPen);
    }
    painter.setClipping(false);
    painter.setPen(QPen(QColor(18, 52, 96), 3.0));
    painter.setBrush(Qt::NoBrush);
    // Half the pen width is taken off each side so that the 3 pixel ring stays within the badge.
    painter.drawEllipse(badge.adjusted(1.5, 1.5, -1.5, -1.5));

    // Wordmark with a small tag line underneath.
    const QFont word = gameFont(QStringLiteral("Liberation Sans"), 80, true);
    const QPainterPath name = fittedText(QStringLiteral("Vostrand"), word, QRectF(136, 18, 348, 66));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 46, 78));
    painter.drawPath(name);

    QFont tag = gameFont(QStringLiteral("Liberation Sans"), 19, false);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 9.0);
    painter.setFont(tag);
    painter.setPen(QColor(40, 118, 170));
    painter.drawText(QRectF(136, 90, 348, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("GAMES"));
    painter.setPen(QPen(QColor(250, 150, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Continues the tag line at the centre of its text box, 90 + 26 / 2 = 103, and ends just short
    // of the wordmark box's right side at 484.
    painter.drawLine(QPointF(262, 103), QPointF(482, 103));
    painter.end();
    return {QStringLiteral("resources/Logo.jpg"), image, std::nullopt};
}

Picture makePlayer() {
    const QImage cloth = renderCloth(60, 3.0);
    QImage image(60, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const QRgb p = cloth.pixel(x, y);
            // The outermost pixels are always key colour, even if the cloth reaches them.
            // Elsewhere a pixel is either key or fully opaque, decided at half alpha, since a
            // colour key knows no partial transparency.
            const bool border = x == 0 || y == 0 || x == 59 || y == 59;
            if (border || qAlpha(p) < 128) {
                image.setPixel(x, y, kClothKey);
                continue;
            }
            // Black is the key: the cloth itself never reaches it.
            image.setPixel(x, y, qRgb(std::max(1, qRed(p)), std::max(1, qGreen(p)), std::max(1, qBlue(p))));
        }
    }
    return {QStringLiteral("resources/Spieler.bmp"), image, kClothKey};
}

namespace {

// The program icon at any size, drawn on a 32-unit grid: the cloth turned a
// little, a dark rim, and a sparkle at its upper right.
QImage renderProgramIcon(int size) {
    const double k = size / 32.0;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cloth is rendered near its final pixel size, 15 for a 16 pixel icon and 240 for 256, so
    // drawing it mainly has to rotate it and fine detail is not lost to scaling.
    const int clothSize = int(std::lround(30 * k));
    const QImage cloth = renderCloth(clothSize, 1.5 * k);
    // A dark rim keeps the pale cloth readable on light panels.
    QImage rim = cloth;
    {
        QPainter tint(&rim);
        // SourceIn keeps the cloth's alpha and replaces its colour, which gives a one-coloured
        // silhouette. The block ends this painter before the rim image is used.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(rim.rect(), QColor(30, 62, 110));
    }
    painter.scale(k, k);
    painter.translate(16, 17);
    painter.rotate(-10);
    const QRectF box(-15, -15, 30, 30);
    // The rim keeps to a few pixels on the large icons.
    const double rimWidth = std::clamp(0.8 * k, 0.8, 3.0) / k;
    for (QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawImage(box.translated(offset * rimWidth), rim);
    painter.drawImage(box, cloth);
    // Drops the rotation, so the sparkle stands upright at its place on the plain grid.
    painter.resetTransform();
    painter.scale(k, k);
    drawSparkle(painter, QPointF(25, 7), 7.0, QColor(255, 230, 90));
    drawSparkle(painter, QPointF(25, 7), 3.5, QColor(255, 255, 255));
    painter.end();
    return image;
}

} // namespace

Picture makeProgramIcon() { return {QStringLiteral("resources/scrubbix.png"), renderProgramIcon(32), std::nullopt}; }

std::vector<Picture> makeDesktopIcons() {
    std::vector<Picture> icons;
    // Each size is drawn anew rather than scaled from another, which lets the rim width adapt.
    // Both marks in the path take the same number, as in 48x48.
    for (int size : {16, 32, 48, 64, 128, 256})
        icons.push_back({QStringLiteral("packaging/icons/hicolor/%1x%1/apps/scrubbix.png").arg(size),
                         renderProgramIcon(size), std::nullopt});
    return icons;
}

// The same icon as vector shapes: a flat cloth with its folded corner, the rim
// and the sparkle, on the same 32-unit grid.
QByteArray makeScalableIcon() {
    auto hex = [](int r, int g, int b) {
        return QStringLiteral("#%1%2%3")
            .arg(r, 2, 16, QChar(u'0'))
            .arg(g, 2, 16, QChar(u'0'))
            .arg(b, 2, 16, QChar(u'0'));
    };
    // Cloth corners in the rotated frame: the square from -13.5 to 13.5; the
    // corner beyond u - v = 0.62 (upper right) is folded over onto the cloth.
    const double lo = -13.5, span = 27.0, r = 0.11 * span, fold = 0.62;
    // Maps 0..1 across the cloth to grid coordinates: (0.62, 0) becomes "3.24 -13.50".
    auto at = [&](double u, double v) {
        return QStringLiteral("%1 %2").arg(lo + u * span, 0, 'f', 2).arg(lo + v * span, 0, 'f', 2);
    };
    const double rr = r / span;
    const QString arc = QStringLiteral(" A %1 %1 0 0 1 ").arg(r, 0, 'f', 2);
    // Runs clockwise from the top left. Three corners are rounded with arcs, and the upper right
    // one is cut straight along the fold.
    const QString cloth = QStringLiteral("M ") + at(rr, 0) + QStringLiteral(" L ") + at(fold, 0) +
                          QStringLiteral(" L ") + at(1, 1 - fold) + QStringLiteral(" L ") + at(1, 1 - rr) + arc +
                          at(1 - rr, 1) + QStringLiteral(" L ") + at(rr, 1) + arc + at(0, 1 - rr) +
                          QStringLiteral(" L ") + at(0, rr) + arc + at(rr, 0) + QStringLiteral(" Z");
    // The third point is the cut-off corner (1, 0) mirrored in the fold line, (0.62, 0.38), so the
    // flap has exactly the shape of the missing piece.
    const QString flap = QStringLiteral("M %1 L %2 L %3 Z").arg(at(fold, 0), at(1, 1 - fold), at(fold, 1 - fold));
    const QString hem =
        QStringLiteral("M %1 L %2 L %3 L %4 L %5 Z")
            .arg(at(0.06, 0.06), at(fold - 0.04, 0.06), at(0.94, 1 - fold + 0.04), at(0.94, 0.94), at(0.06, 0.94));
    // Follows the star in drawSparkle, so a change of shape there belongs here too. Each arg call
    // fills the lowest number left, so the calls must keep this order; the first two values also
    // close the path at its top point.
    auto star = [](double cx, double cy, double radius) {
        const double w = radius * 0.2;
        return QStringLiteral("M %1 %2 Q %3 %4 %5 %6 Q %7 %8 %9 %10 Q %11 %12 %13 %14 Q %15 %16 %1 %2 Z")
            .arg(cx)
            .arg(cy - radius)
            .arg(cx + w)
            .arg(cy - w)
            .arg(cx + radius)
            .arg(cy)
            .arg(cx + w)
            .arg(cy + w)
            .arg(cx)
            .arg(cy + radius)
            .arg(cx - w)
            .arg(cy + w)
            .arg(cx - radius)
            .arg(cy)
            .arg(cx - w)
            .arg(cy - w);
    };
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n");
    svg += QStringLiteral("  <title>Scrubbix!</title>\n");
    svg += QStringLiteral("  <defs>\n    <radialGradient id=\"glow\">\n");
    svg += QStringLiteral("      <stop offset=\"0\" stop-color=\"#ffe65a\" stop-opacity=\"0.43\"/>\n");
    svg +=
        QStringLiteral("      <stop offset=\"1\" stop-color=\"#ffe65a\" stop-opacity=\"0\"/>\n    </radialGradient>\n");
    svg += QStringLiteral("    <linearGradient id=\"light\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n");
    svg += QStringLiteral("      <stop offset=\"0\" stop-color=\"%1\"/>\n").arg(hex(160, 206, 245));
    svg += QStringLiteral("      <stop offset=\"1\" stop-color=\"%1\"/>\n    </linearGradient>\n  </defs>\n")
               .arg(hex(136, 180, 218));
    // Same placement as in renderProgramIcon. The group ends before the sparkle so that it is not
    // turned with the cloth, and later elements lie on top of earlier ones.
    svg += QStringLiteral("  <g transform=\"translate(16 17) rotate(-10)\">\n");
    svg +=
        QStringLiteral(
            "    <path d=\"%1\" fill=\"url(#light)\" stroke=\"%2\" stroke-width=\"0.9\" stroke-linejoin=\"round\"/>\n")
            .arg(cloth, hex(30, 62, 110));
    svg += QStringLiteral(
               "    <path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"0.35\" stroke-dasharray=\"0.9 0.6\"/>\n")
               .arg(hem, hex(110, 150, 190));
    svg += QStringLiteral(
               "    <path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"0.8\" stroke-linejoin=\"round\"/>\n")
               .arg(flap, hex(176, 212, 242), hex(30, 62, 110));
    svg += QStringLiteral("  </g>\n");
    // The glow matches drawSparkle: 0.9 * 7 = 6.3 for the radius, and the opacity of 0.43 is its
    // alpha of 110 out of 255.
    svg += QStringLiteral("  <circle cx=\"25\" cy=\"7\" r=\"6.3\" fill=\"url(#glow)\"/>\n");
    svg += QStringLiteral("  <path d=\"%1\" fill=\"#ffe65a\"/>\n").arg(star(25, 7, 7));
    svg += QStringLiteral("  <path d=\"%1\" fill=\"#ffffff\"/>\n").arg(star(25, 7, 3.5));
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

} // namespace artgen
