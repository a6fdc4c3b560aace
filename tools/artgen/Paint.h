#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace artgen {

// A picture the generator writes, remembered for the contact sheet.
struct Picture {
    QString relativePath;
    QImage image;
    std::optional<QRgb> key; // colour that the game treats as transparent
};

constexpr QRgb kSpriteKey = qRgb(140, 66, 24);
constexpr QRgb kClothKey = qRgb(0, 0, 0);

// Linear colour with the few operations the shaders need.
struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;

    Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(double f) const { return {r * f, g * f, b * f}; }
    QRgb toQRgb(int alpha = 255) const;
};

Rgb rgb(int r, int g, int b);
Rgb mix(const Rgb& a, const Rgb& b, double t);
double clamp01(double v);
double smoothStep(double edge0, double edge1, double x);

// One sample of a supersampled shader: alpha 0 means "not part of the picture".
struct Sample {
    Rgb colour;
    double alpha = 0.0;
};
using Shader = std::function<Sample(double x, double y)>;

// Renders shader(x, y) in pixel coordinates, n x n samples per pixel, into a
// non-premultiplied ARGB image whose alpha is the coverage.
QImage renderShader(int width, int height, const Shader& shader, int n = 4);

// Turns a rendered ARGB picture into a colour-keyed one: pixels covered at
// least by `threshold` keep their colour, everything else and the whole border
// becomes the key. A covered pixel that happens to equal the key is nudged.
QImage flattenOnKey(const QImage& argb, QRgb key, double threshold = 0.5);

// Composites an ARGB picture over a solid colour.
QImage flattenOver(const QImage& argb, QColor background);

// The system's Liberation fonts, without hinting so that output does not depend
// on the screen.
QFont gameFont(const QString& family, double pixelSize, bool bold, bool italic = false);

// Text outline of `text` scaled and centred to fit `box`.
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box);

// The player's cloth at any size; used for the player, the life icon and the program icon.
QImage renderCloth(int size, double margin);

} // namespace artgen
