/*
 * Draws the stain and bonus pictures in code and returns them as colour-keyed images. A stain is a
 * Shader: randomSplash or a plain circle gives the outline, the depth inside it picks the colour,
 * and stainPicture supersamples and flattens the result. Bonuses go through QPainter instead:
 * paintPlate lays down a coloured plate and an optional label callback draws on top. Both ways end
 * in flattenOnKey, which leaves no partial transparency, so translucent liquids must have the wood
 * colour mixed in beforehand. The shapes hang on fixed seeds and on the order of the random draws.
 */
#include "GamePictures.h"

#include "Random.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kPi = std::numbers::pi;

// One sine wave round the outline, as a fraction of the radius. k is a whole number so that the
// wave meets itself where the angle jumps from pi to -pi.
struct Lobe {
    int k;
    double amplitude, phase;
};

struct Drop {
    double x, y, r;
};

// Outline of a splash: a wobbly disc plus some droplets. A stain fills most of
// its 30 x 30 picture, so the player sees it at a glance; the outermost pixel
// ring of the picture always stays key colour.
struct Splash {
    // The centre moves by at most 0.4, so with the cap of 13.3 the disc stays between 1.3 and 28.7
    // and clears the outermost pixels, which flattenOnKey overwrites with the key.
    double cx = 15.0, cy = 15.0, radius = 12.8;
    double maxRadius = 13.3;
    std::vector<Lobe> lobes;
    std::vector<Drop> drops;
    std::uint32_t seed = 1;

    // Negative inside the splash, positive outside. It is measured along the ray from the centre,
    // so it is only near to a true distance where the outline is wavy, which is close enough for
    // rims and fades.
    double distance(double x, double y) const {
        const double dx = x - cx;
        const double dy = y - cy;
        const double angle = std::atan2(dy, dx);
        double r = 1.0;
        for (const Lobe& l : lobes)
            r += l.amplitude * std::sin(l.k * angle + l.phase);
        // The noise is read along a circle, not along the angle itself, so the outline has no seam
        // at the jump of atan2. It adds at most 0.06 either way.
        r += (valueNoise(std::cos(angle) * 2.5 + 5, std::sin(angle) * 2.5 + 5, seed) - 0.5) * 0.12;
        // The cap applies after the waves: radius 12.8 with r = 1.2 would reach 15.36 and is cut
        // to 13.3, while dents keep their full depth.
        double d = std::hypot(dx, dy) - std::min(radius * r, maxRadius);
        for (const Drop& drop : drops)
            d = std::min(d, std::hypot(x - drop.x, y - drop.y) - drop.r);
        return d;
    }
};

// Every draw comes from one generator in sequence, so adding, removing or swapping a draw reshapes
// everything drawn after it. The braced lists below are evaluated left to right, which keeps that
// sequence fixed.
Splash randomSplash(std::uint32_t seed, double radius, int lobeCount, double amplitude, int dropCount) {
    Random random(seed);
    Splash s;
    s.seed = seed;
    s.radius = radius;
    s.cx = 15.0 + random.range(-0.4, 0.4);
    s.cy = 15.0 + random.range(-0.4, 0.4);
    for (int i = 0; i < lobeCount; ++i)
        s.lobes.push_back({random.integer(2, 7), amplitude * random.range(0.4, 1.0), random.range(0, 2 * kPi)});
    // Droplets sit in the dents of the outline, where they still show.
    for (int i = 0; i < dropCount; ++i) {
        const double angle = random.range(0, 2 * kPi);
        // The bounds may come in descending order, as range() only interpolates: radius 12.8 gives
        // values from 12.3 down towards 12.0. With a droplet radius below 1.6 the far edge stays
        // under 13.9 from the middle.
        const double dist = random.range(radius - 0.5, 12.0);
        s.drops.push_back({15.0 + std::cos(angle) * dist, 15.0 + std::sin(angle) * dist, random.range(1.0, 1.6)});
    }
    return s;
}

// Highlight of a wet, glossy surface (upper left).
double gloss(double x, double y, double cx, double cy, double size) {
    // Falls from 1 at the centre to about 0.37 at a distance of `size`, with no hard edge.
    const double d = std::hypot(x - cx, y - cy) / size;
    return std::exp(-d * d);
}

// Colour of a stain's edge band: a dark rim where the liquid dried, fading into
// the body. The rim is what sets a stain off against the wood.
Rgb withRim(const Rgb& rim, const Rgb& body, double depth, double rimWidth = 2.0) {
    // With rimWidth 1.8 the colour is pure rim down to depth 1.8, half and half at 2.8 and pure
    // body from 3.8 on.
    return mix(rim, body, smoothStep(rimWidth, rimWidth + 2.0, depth));
}

Picture stainPicture(int number, const Shader& shader) {
    // Stain samples are either fully in or fully out, so alpha counts hits among 16. The threshold
    // 0.45 becomes a limit of 115: 8 hits give 128 and stay, 7 give 112 and turn into key.
    const QImage rendered = renderShader(30, 30, shader, 4);
    return {QStringLiteral("data/Pictures/Stain%1.bmp").arg(number), flattenOnKey(rendered, kSpriteKey, 0.45),
            kSpriteKey};
}

Shader coffeeRing(const Rgb& wood) {
    // The wood is captured by value because the returned shader outlives this call and its
    // reference parameter.
    return [wood](double x, double y) -> Sample {
        // The ring a mug leaves: a dark rim round a pale wash of coffee, and a
        // second faint arc where the mug stood once more.
        const double wobble = (valueNoise(x * 0.4, y * 0.4, 31u) - 0.5) * 0.9;
        // The wobble is at most 0.45, so the outer edge lies between 12.45 and 13.35 from the
        // middle and never reaches the border pixels.
        const double d = std::hypot(x - 15.0, y - 15.0) + wobble;
        const double outer = 12.9;
        if (d > outer)
            return {};
        const Rgb rim = rgb(44, 20, 6);
        const Rgb tea = rgb(150, 96, 52);
        const double depth = outer - d;
        if (depth < 2.2)
            return {mix(rim, rgb(84, 44, 18), smoothStep(1.2, 2.2, depth)), 1.0};
        // Dried coffee gathers at the rim; the middle stays a thin, paler wash.
        const double nearRim = smoothStep(6.0, 2.2, depth);
        // nearRim has descending edges: it is 1 at depth 2.2 and 0 from depth 6 inwards. The share
        // of tea therefore drops from about 0.75 beside the rim to 0.35 in the middle, plus up to
        // 0.08 of mottling.
        Rgb c = mix(wood, tea, 0.35 + 0.4 * nearRim + 0.08 * valueNoise(x * 0.3, y * 0.3, 32u));
        // Distance from a second circle of radius 8.6 centred to the lower right. The test on x
        // and y below keeps only a part of that circle, as a band 1.4 pixels wide.
        const double arc = std::abs(std::hypot(x - 18.0, y - 17.5) - 8.6);
        if (arc < 0.7 && x > 15 && y > 12)
            c = mix(c, rim, 0.5);
        return {c, 1.0};
    };
}

Shader redWine(const Rgb& wood) {
    // The outline is built once and copied into the shader, so the samples share one shape and no
    // random draws happen while rendering.
    const Splash splash = randomSplash(201u, 12.8, 3, 0.08, 3);
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb rim = rgb(56, 2, 22);
        const Rgb wine = rgb(128, 18, 52);
        const double depth = -d;
        // Between 0.7 and 0.9, so 10 to 30 per cent of the wood shows through the body. The rim is
        // mixed without wood and stays dark on any table.
        const double tint = 0.7 + 0.2 * valueNoise(x * 0.25, y * 0.25, 202u);
        return {withRim(rim, mix(wood, wine, tint), depth, 1.8), 1.0};
    };
}

// Opaque, hence no wood parameter.
Shader ketchup() {
    const Splash splash = randomSplash(303u, 12.6, 5, 0.07, 2);
    return [splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb edge = rgb(92, 4, 4);
        const Rgb body = rgb(220, 28, 18);
        Rgb c = withRim(edge, body, -d, 1.6);
        // Placed relative to the splash's own centre, so the highlight follows the random shift of
        // the outline.
        const double shine = gloss(x, y, splash.cx - 4.0, splash.cy - 4.2, 3.2);
        c = mix(c, rgb(255, 226, 220), 0.85 * shine);
        // Darkens by up to 10 per cent with distance from a point 2 pixels up and left of the
        // centre, which gives the blob some roundness.
        c = c * (1.0 - 0.1 * smoothStep(2.0, 10.0, std::hypot(x - splash.cx + 2, y - splash.cy + 2)));
        return {c, 1.0};
    };
}

Shader blueInk(const Rgb& wood) {
    // Not const, because two more lobes are added below. Adding them after randomSplash leaves its
    // random sequence, and so the droplets, untouched.
    Splash splash = randomSplash(404u, 12.3, 2, 0.05, 5);
    // Thin splatter rays make it read as a splash of ink.
    splash.lobes.push_back({9, 0.2, 0.4});
    // Both wave numbers lie above the random range of 2 to 7, so they give finer rays. At
    // amplitude 0.2 a crest would reach 12.3 * 1.2 = 14.76 and is flattened at maxRadius; the
    // troughs between the rays do the visible work.
    splash.lobes.push_back({13, 0.1, 1.3});
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb deep = rgb(14, 16, 92);
        const Rgb ink = rgb(44, 72, 200);
        Rgb c = withRim(deep, ink, -d, 1.8);
        c = mix(wood, c, 0.92);
        return {c, 1.0};
    };
}

Shader grease(const Rgb& wood) {
    const Splash splash = randomSplash(505u, 12.9, 3, 0.06, 1);
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        // Oil darkens the wood, most at its edge, and shows a thin rainbow film.
        Rgb c = mix(wood, rgb(78, 70, 26), 0.68 + 0.12 * smoothStep(0.0, 6.0, -d));
        // Parallel bands across the picture, bent by noise that shifts their phase by up to 4
        // radians.
        const double film = std::sin((x * 0.55 + y * 0.35) + valueNoise(x * 0.2, y * 0.2, 506u) * 4.0);
        // The offset swings both ways with film and may push a channel below 0 or above 255;
        // toQRgb clamps it at the end. The fade from depth 2 to 5 keeps the colours off the rim.
        c = c + rgb(18, -6, 30) * film * smoothStep(2.0, 5.0, -d);
        // A broad, soft sheen rather than a spot: the film is flat.
        const double streak = (x - splash.cx) * 0.6 + (y - splash.cy) + 4.0;
        c = mix(c, rgb(240, 232, 200), 0.35 * std::exp(-streak * streak / 6.0) * smoothStep(2.5, 5.0, -d));
        // The rim goes on last so that neither film nor sheen can lighten it.
        return {withRim(rgb(34, 30, 8), c, -d, 1.8), 1.0};
    };
}

Shader orangeJuice(const Rgb& wood) {
    const Splash splash = randomSplash(606u, 12.8, 3, 0.09, 3);
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        // Bright juice inside a dark rim of dried pulp: orange on orange wood
        // would vanish without it.
        const Rgb rim = rgb(84, 26, 0);
        const Rgb juice = rgb(255, 176, 24);
        Rgb c = mix(wood, juice, 0.85);
        // The noise cells are about 1.1 pixels wide, so the hard cut at 0.7 leaves small separate
        // flecks.
        const double pulp = valueNoise(x * 0.9, y * 0.9, 607u);
        if (pulp > 0.7)
            c = mix(c, rgb(255, 224, 100), 0.8);
        const double shine = gloss(x, y, splash.cx - 3.5, splash.cy - 3.5, 2.6);
        c = mix(c, rgb(255, 246, 214), 0.6 * shine);
        return {withRim(rim, c, -d, 1.8), 1.0};
    };
}

Shader mud() {
    const Splash splash = randomSplash(707u, 12.6, 5, 0.1, 4);
    return [splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        // Lumpy, grainy, matt.
        const double lumps = fractalNoise(x * 0.35, y * 0.35, 708u, 3);
        // Grit cells are half a pixel wide, so a pixel averages four of them and the grain stays
        // mild. Coordinates are never negative here, so the cast works as a floor.
        const double grit = latticeValue(std::int32_t(x * 2), std::int32_t(y * 2), 709u);
        Rgb c = mix(rgb(58, 44, 30), rgb(112, 92, 64), lumps);
        c = c * (0.9 + 0.2 * grit);
        return {withRim(rgb(30, 22, 14), c, -d, 1.6), 1.0};
    };
}

// ---- bonuses ----

struct BonusColours {
    // The first three are gradient stops from top to bottom, rim is the plate's outline and ink
    // the outline of its label.
    QColor top, middle, bottom, rim, ink;
};

const BonusColours kGreen{QColor(150, 240, 130), QColor(52, 182, 60), QColor(22, 112, 34), QColor(10, 70, 20),
                          QColor(8, 60, 16)};
const BonusColours kRed{QColor(255, 150, 136), QColor(222, 40, 34), QColor(140, 14, 10), QColor(86, 4, 4),
                        QColor(90, 6, 6)};
const BonusColours kYellow{QColor(255, 250, 170), QColor(252, 210, 24), QColor(204, 150, 0), QColor(120, 80, 0),
                           QColor(96, 56, 0)};

void paintPlate(QPainter& painter, const QPainterPath& shape, const BonusColours& c) {
    const QRectF r = shape.boundingRect();
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, c.top);
    fill.setColorAt(0.45, c.middle);
    fill.setColorAt(1.0, c.bottom);
    // The pen straddles the path, so 0.6 of it falls outside. The shapes are inset by 1.5 to leave
    // room for that within the picture.
    painter.setPen(QPen(c.rim, 1.2));
    painter.setBrush(fill);
    painter.drawPath(shape);

    // Glassy highlight across the upper half.
    painter.save();
    // The clip holds only until restore(); without that pair it would also cut whatever label is
    // drawn next.
    painter.setClipPath(shape);
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.5));
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    // On the pill, 22 high from 1.5, this runs from 3.3 to 12.06, so it ends just before the
    // gradient does at 12.5.
    painter.drawRoundedRect(r.adjusted(3, 1.8, -3, -r.height() * 0.52), 5, 5);
    painter.restore();
}

// Label drawing: white with a dark outline so it reads on either colour.
void paintLabel(QPainter& painter, const QPainterPath& label, QColor ink, QColor fill = Qt::white) {
    // Stroke first, fill second: the fill hides the inner half of the 2.6 wide line and leaves
    // about 1.3 outside the letter shapes.
    painter.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The small shift down makes the outline heavier below, like a slight shadow.
    painter.drawPath(label.translated(0, 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(label);
}

// Coordinates are pixels of the 100 x 25 plate.
QPainterPath snail() {
    // Shell with a spiral, a soft body and two feelers, heading left.
    QPainterPath body;
    body.moveTo(33, 19.5);
    body.cubicTo(38, 14.5, 60, 14.5, 66, 19.5);
    body.lineTo(66, 20.5);
    body.lineTo(33, 20.5);
    body.closeSubpath();
    QPainterPath head;
    head.addEllipse(QPointF(36.5, 15.5), 3.6, 4.2);
    QPainterPath feelers;
    feelers.moveTo(35, 12);
    feelers.lineTo(31.5, 5.5);
    feelers.moveTo(37.5, 12);
    feelers.lineTo(37.5, 5.0);
    // paintLabel fills its path, and bare lines have no area to fill, so the feelers are first
    // turned into outlines.
    QPainterPathStroker stroker;
    stroker.setWidth(1.5);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath shell;
    shell.addEllipse(QPointF(53, 12.5), 8.5, 8.0);
    QPainterPath path = body.united(head).united(stroker.createStroke(feelers)).united(shell);
    path.addEllipse(QPointF(31.5, 5.3), 1.3, 1.3);
    path.addEllipse(QPointF(37.5, 4.8), 1.3, 1.3);
    return path;
}

// An open line of 2.6 turns whose radius grows from 0.6 to 6.6, within the 8.5 of the shell. It
// must be stroked, not filled. The factor 0.94 matches the shell's flattening of 8.0 to 8.5.
QPainterPath snailSpiral() {
    QPainterPath spiral;
    const QPointF c(53.5, 12.8);
    for (int i = 0; i <= 60; ++i) {
        const double t = i / 60.0;
        const double angle = t * 2.6 * 2 * kPi;
        const double r = 0.6 + 6.0 * t;
        const QPointF p(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle) * 0.94);
        if (i == 0)
            spiral.moveTo(p);
        else
            spiral.lineTo(p);
    }
    return spiral;
}

QPainterPath chevrons() {
    QPainterPath path;
    for (int i = 0; i < 3; ++i) {
        // Chevrons start at 27, 43 and 59. The step of 16 against an arm width of 8.5 leaves a gap
        // of 7.5 between neighbours.
        const double x = 27.0 + i * 16.0;
        QPainterPath c;
        c.moveTo(x, 4.5);
        c.lineTo(x + 8.5, 4.5);
        c.lineTo(x + 18, 12.5);
        c.lineTo(x + 8.5, 20.5);
        c.lineTo(x, 20.5);
        c.lineTo(x + 9.5, 12.5);
        c.closeSubpath();
        path = path.united(c);
    }
    return path;
}

QPainterPath bricks() {
    QPainterPath path;
    const double left = 29, top = 4.5, width = 42, rowHeight = 5.4;
    for (int row = 0; row < 3; ++row) {
        const double y = top + row * rowHeight;
        // Odd rows start half a brick early, at 22, and are clipped to the wall: their first and
        // last bricks shrink to 6.4 wide.
        const double offset = (row % 2) ? 7.0 : 0.0;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): steps of 14 px add up exactly
        for (double x = left - offset; x < left + width; x += 14.0) {
            const QRectF brick =
                QRectF(x + 0.6, y + 0.6, 12.8, rowHeight - 1.2).intersected(QRectF(left, top, width, rowHeight * 3));
            // Drops slivers left by clipping. With the present sizes the narrowest piece is 6.4,
            // so it matters only if they change.
            if (brick.width() > 1.0)
                path.addRect(brick);
        }
    }
    return path;
}

QPainterPath pillShape() {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1.5, 1.5, 97, 22), 8.5, 8.5);
    return shape;
}

QPainterPath discShape() {
    QPainterPath shape;
    shape.addEllipse(QRectF(1.5, 1.5, 27, 27));
    return shape;
}

Picture bonusPicture(const QString& name, QSize size, const QPainterPath& shape, const BonusColours& colours,
                     const std::function<void(QPainter&)>& label) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPlate(painter, shape, colours);
    // An empty function means a plain plate, which is how nullptr from makeBonuses arrives here.
    if (label)
        label(painter);
    // Painting must be finished before the image is read for flattening.
    painter.end();
    return {QStringLiteral("data/Pictures/%1.bmp").arg(name), flattenOnKey(image, kSpriteKey, 0.5), kSpriteKey};
}

} // namespace

std::vector<Picture> makeStains(const Rgb& wood) {
    return {
        stainPicture(1, coffeeRing(wood)),
        stainPicture(2, redWine(wood)),
        stainPicture(3, ketchup()),
        stainPicture(4, blueInk(wood)),
        stainPicture(5, grease(wood)),
        stainPicture(6, orangeJuice(wood)),
        stainPicture(7, mud()),
    };
}

std::vector<Picture> makeBonuses() {
    const QSize wide(100, 25);
    const QSize square(30, 30);
    // The size of 22 only sets the detail of the outlines, since fittedText scales them to their
    // box.
    const QFont bold = gameFont(QStringLiteral("Liberation Sans"), 22, true);

    auto lessSpeed = [](QPainter& p) {
        // Enlarges about the point (50, 13). Qt applies the last call first, so that point goes to
        // the origin, is scaled and returns: x = 66 becomes 50 + 16 * 1.15 = 68.4. Paths are
        // mapped rather than the painter, so pen widths keep their size.
        QTransform bigger;
        bigger.translate(50, 13);
        bigger.scale(1.15, 1.1);
        bigger.translate(-50, -13);
        paintLabel(p, bigger.map(snail()), kGreen.ink);
        p.setPen(QPen(kGreen.ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bigger.map(snailSpiral()));
    };
    auto twelve = [bold](QPainter& p) {
        paintLabel(p, fittedText(QStringLiteral("+12"), bold, QRectF(28, 4, 44, 17)), kGreen.ink);
    };
    auto moreSpeed = [](QPainter& p) { paintLabel(p, chevrons(), kRed.ink); };
    // Skips paintLabel: the half-transparent dark panel reaches slightly past the bricks on every
    // side and shows between them as mortar, so it must be drawn first.
    auto wall = [](QPainter& p) {
        QPainterPath back;
        back.addRect(QRectF(28.5, 3.8, 43, 17.6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 0, 0, 170));
        p.drawPath(back);
        p.setBrush(QColor(255, 236, 226));
        p.drawPath(bricks());
    };
    auto risk = [bold](QPainter& p) {
        paintLabel(p, fittedText(QStringLiteral("?"), bold, QRectF(8.5, 5, 13, 20)), kYellow.ink);
    };

    return {
        bonusPicture(QStringLiteral("BonusGreenLessSpeed"), wide, pillShape(), kGreen, lessSpeed),
        bonusPicture(QStringLiteral("BonusGreen12"), wide, pillShape(), kGreen, twelve),
        bonusPicture(QStringLiteral("BonusGreen"), wide, pillShape(), kGreen, nullptr),
        bonusPicture(QStringLiteral("BonusRedMoreSpeed"), wide, pillShape(), kRed, moreSpeed),
        bonusPicture(QStringLiteral("BonusRedWall"), wide, pillShape(), kRed, wall),
        bonusPicture(QStringLiteral("BonusRed"), wide, pillShape(), kRed, nullptr),
        bonusPicture(QStringLiteral("BonusYellowRisk"), square, discShape(), kYellow, risk),
        bonusPicture(QStringLiteral("BonusYellow"), square, discShape(), kYellow, nullptr),
    };
}

} // namespace artgen
