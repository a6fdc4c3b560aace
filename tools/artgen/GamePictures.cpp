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

struct Lobe {
    int k;
    double amplitude, phase;
};

struct Drop {
    double x, y, r;
};

// Outline of a splash: a wobbly disc plus some droplets.
struct Splash {
    double cx = 15.0, cy = 15.0, radius = 9.0;
    std::vector<Lobe> lobes;
    std::vector<Drop> drops;
    std::uint32_t seed = 1;

    double distance(double x, double y) const {
        const double dx = x - cx;
        const double dy = y - cy;
        const double angle = std::atan2(dy, dx);
        double r = 1.0;
        for (const Lobe& l : lobes)
            r += l.amplitude * std::sin(l.k * angle + l.phase);
        r += (valueNoise(std::cos(angle) * 2.5 + 5, std::sin(angle) * 2.5 + 5, seed) - 0.5) * 0.12;
        double d = std::hypot(dx, dy) - std::min(radius * r, 12.6);
        for (const Drop& drop : drops)
            d = std::min(d, std::hypot(x - drop.x, y - drop.y) - drop.r);
        return d;
    }
};

Splash randomSplash(std::uint32_t seed, double radius, int lobeCount, double amplitude, int dropCount) {
    Random random(seed);
    Splash s;
    s.seed = seed;
    s.radius = radius;
    s.cx = 15.0 + random.range(-1.0, 1.0);
    s.cy = 15.0 + random.range(-1.0, 1.0);
    for (int i = 0; i < lobeCount; ++i)
        s.lobes.push_back({random.integer(2, 7), amplitude * random.range(0.4, 1.0), random.range(0, 2 * kPi)});
    for (int i = 0; i < dropCount; ++i) {
        const double angle = random.range(0, 2 * kPi);
        const double dist = random.range(radius + 1.5, 12.0);
        s.drops.push_back({15.0 + std::cos(angle) * dist, 15.0 + std::sin(angle) * dist, random.range(0.8, 1.6)});
    }
    return s;
}

// Highlight of a wet, glossy surface (upper left).
double gloss(double x, double y, double cx, double cy, double size) {
    const double d = std::hypot(x - cx, y - cy) / size;
    return std::exp(-d * d);
}

Picture stainPicture(int number, const Shader& shader) {
    const QImage rendered = renderShader(30, 30, shader, 4);
    return {QStringLiteral("data/Pictures/Stain%1.bmp").arg(number), flattenOnKey(rendered, kSpriteKey, 0.45),
            kSpriteKey};
}

Shader coffeeRing(const Rgb& wood) {
    return [wood](double x, double y) -> Sample {
        // The ring a mug leaves: dark rim, pale inside, a second faint arc.
        const double wobble = (valueNoise(x * 0.4, y * 0.4, 31u) - 0.5) * 1.2;
        const double d = std::hypot(x - 15.2, y - 14.6) + wobble;
        const double ring = std::abs(d - 11.0);
        const double arc = std::abs(std::hypot(x - 19.0, y - 18.0) - 10.6);
        const Rgb rim = rgb(70, 36, 14);
        const Rgb tea = rgb(150, 96, 52);
        if (ring < 1.4)
            return {mix(rim, tea, ring / 1.4 * 0.5), 1.0};
        if (d < 11.0 && d > 7.6) {
            // Dried coffee gathers at the rim; the middle stays clean wood.
            const double nearRim = smoothStep(7.6, 10.5, d);
            return {mix(wood, tea, 0.2 + 0.45 * nearRim + 0.08 * valueNoise(x * 0.3, y * 0.3, 32u)), 1.0};
        }
        if (arc < 0.8 && x > 17 && y > 11 && d < 13.2)
            return {mix(wood, rim, 0.55), 1.0};
        return {};
    };
}

Shader redWine(const Rgb& wood) {
    const Splash splash = randomSplash(201u, 10.5, 3, 0.14, 3);
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb rim = rgb(74, 6, 30);
        const Rgb wine = rgb(128, 18, 52);
        const double depth = -d;
        const double tint = 0.62 + 0.2 * valueNoise(x * 0.25, y * 0.25, 202u);
        Rgb c = depth < 1.2 ? rim : mix(wood, wine, tint + 0.25 * smoothStep(4.0, 1.2, depth));
        return {c, 1.0};
    };
}

Shader ketchup() {
    const Splash splash = randomSplash(303u, 9.6, 5, 0.1, 2);
    return [splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb edge = rgb(140, 10, 8);
        const Rgb body = rgb(214, 26, 18);
        Rgb c = mix(edge, body, smoothStep(0.0, 2.5, -d));
        const double shine = gloss(x, y, splash.cx - 3.0, splash.cy - 3.2, 2.6);
        c = mix(c, rgb(255, 226, 220), 0.85 * shine);
        c = c * (1.0 - 0.15 * smoothStep(2.0, 8.0, std::hypot(x - splash.cx + 2, y - splash.cy + 2)) * 0.6);
        return {c, 1.0};
    };
}

Shader blueInk(const Rgb& wood) {
    Splash splash = randomSplash(404u, 8.0, 2, 0.08, 5);
    // Long thin splatter rays make it read as a splash of ink.
    splash.lobes.push_back({9, 0.34, 0.4});
    splash.lobes.push_back({13, 0.16, 1.3});
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb deep = rgb(22, 30, 122);
        const Rgb ink = rgb(38, 64, 186);
        Rgb c = mix(ink, deep, smoothStep(1.5, 5.0, -d));
        c = mix(wood, c, 0.9);
        return {c, 1.0};
    };
}

Shader grease(const Rgb& wood) {
    const Splash splash = randomSplash(505u, 11.0, 3, 0.09, 1);
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        // Oil darkens the wood and shows a thin rainbow film.
        Rgb c = mix(wood, rgb(96, 80, 34), 0.5 + 0.12 * smoothStep(0.0, 6.0, -d));
        const double film = std::sin((x * 0.55 + y * 0.35) + valueNoise(x * 0.2, y * 0.2, 506u) * 4.0);
        c = c + rgb(16, -6, 26) * film * smoothStep(1.0, 4.0, -d);
        // A broad, soft sheen rather than a spot: the film is flat.
        const double streak = (x - splash.cx) * 0.6 + (y - splash.cy) + 4.0;
        c = mix(c, rgb(240, 232, 200), 0.35 * std::exp(-streak * streak / 6.0) * smoothStep(0.5, 3.0, -d));
        if (-d < 1.0)
            c = c * 0.82;
        return {c, 1.0};
    };
}

Shader orangeJuice(const Rgb& wood) {
    const Splash splash = randomSplash(606u, 10.3, 3, 0.15, 3);
    return [wood, splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        const Rgb rim = rgb(232, 110, 0);
        const Rgb juice = rgb(255, 168, 16);
        Rgb c = -d < 1.1 ? rim : mix(wood, juice, 0.78);
        // Bits of pulp.
        const double pulp = valueNoise(x * 0.9, y * 0.9, 607u);
        if (pulp > 0.72 && -d > 1.5)
            c = mix(c, rgb(255, 214, 90), 0.8);
        const double shine = gloss(x, y, splash.cx - 3.0, splash.cy - 3.0, 2.2);
        c = mix(c, rgb(255, 246, 214), 0.6 * shine);
        return {c, 1.0};
    };
}

Shader mud() {
    const Splash splash = randomSplash(707u, 10.0, 5, 0.16, 4);
    return [splash](double x, double y) -> Sample {
        const double d = splash.distance(x, y);
        if (d > 0)
            return {};
        // Lumpy, grainy, matt.
        const double lumps = fractalNoise(x * 0.35, y * 0.35, 708u, 3);
        const double grit = latticeValue(std::int32_t(x * 2), std::int32_t(y * 2), 709u);
        Rgb c = mix(rgb(58, 44, 30), rgb(112, 92, 64), lumps);
        c = c * (0.9 + 0.2 * grit);
        if (-d < 1.0)
            c = c * 0.75;
        return {c, 1.0};
    };
}

// ---- bonuses ----

struct BonusColours {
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
    painter.setPen(QPen(c.rim, 1.2));
    painter.setBrush(fill);
    painter.drawPath(shape);

    // Glassy highlight across the upper half.
    painter.save();
    painter.setClipPath(shape);
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.5));
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRoundedRect(r.adjusted(3, 1.8, -3, -r.height() * 0.52), 5, 5);
    painter.restore();
}

// Label drawing: white with a dark outline so it reads on either colour.
void paintLabel(QPainter& painter, const QPainterPath& label, QColor ink, QColor fill = Qt::white) {
    painter.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(label.translated(0, 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(label);
}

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
        const double offset = (row % 2) ? 7.0 : 0.0;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): steps of 14 px add up exactly
        for (double x = left - offset; x < left + width; x += 14.0) {
            const QRectF brick =
                QRectF(x + 0.6, y + 0.6, 12.8, rowHeight - 1.2).intersected(QRectF(left, top, width, rowHeight * 3));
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
    if (label)
        label(painter);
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
    const QFont bold = gameFont(QStringLiteral("Liberation Sans"), 22, true);

    auto lessSpeed = [](QPainter& p) {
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
