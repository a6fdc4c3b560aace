/*
 * Supplies the colour arithmetic, supersampling, flattening and text outlines that the pictures
 * are made with, and draws the cloth. Colours stay unclamped doubles until toQRgb, so shaders may
 * overshoot on the way. renderShader turns a shader into an image with coverage as alpha, and
 * flattenOnKey or flattenOver then removes that alpha. renderCloth works in units of the cloth's
 * side, so the same folds, hem and shadow come out at any size.
 */
#include "Paint.h"

#include "Random.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace artgen {

// The one place where channels are limited and rounded: 270 becomes 255 and -6 becomes 0.
QRgb Rgb::toQRgb(int alpha) const {
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgba(channel(r), channel(g), channel(b), alpha);
}

Rgb rgb(int r, int g, int b) { return {double(r), double(g), double(b)}; }

// t is not limited; values outside 0 to 1 go beyond the two colours.
Rgb mix(const Rgb& a, const Rgb& b, double t) { return a + (b - a) * t; }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double smoothStep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

QImage renderShader(int width, int height, const Shader& shader, int n) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            double weight = 0.0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit in the middle of their sub-cells: for n = 4 at 0.125, 0.375,
                    // 0.625 and 0.875 of a pixel.
                    const Sample s = shader(x + (sx + 0.5) / n, y + (sy + 0.5) / n);
                    sum = sum + s.colour * s.alpha;
                    weight += s.alpha;
                }
            }
            const double coverage = weight / double(n * n);
            // Divides by the weight, not by n * n, so that edge pixels keep the full colour
            // instead of darkening. With 8 of 16 samples at red 200 the sum 1600 gives 200 again,
            // at alpha 128. The test avoids dividing by zero on empty pixels.
            const Rgb colour = weight > 0.0 ? sum * (1.0 / weight) : Rgb{};
            line[x] = colour.toQRgb(int(std::lround(coverage * 255.0)));
        }
    }
    return image;
}

QImage flattenOnKey(const QImage& argb, QRgb key, double threshold) {
    // The loop reads raw pixels as QRgb, which needs this non-premultiplied 32-bit layout whatever
    // the caller passes.
    const QImage source = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    const int limit = int(std::lround(threshold * 255.0));
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const bool border = x == 0 || y == 0 || x == source.width() - 1 || y == source.height() - 1;
            QRgb pixel = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            if (border || qAlpha(in[x]) < limit) {
                pixel = key;
            } else if ((pixel & 0xFFFFFF) == (key & 0xFFFFFF)) {
                // Without this a visible pixel would become a hole. For kSpriteKey blue goes from
                // 24 to 25, too little to see.
                pixel = qRgb(qRed(key), qGreen(key), std::min(255, qBlue(key) + 1));
            }
            line[x] = pixel | 0xFF000000u;
        }
    }
    return out;
}

QImage flattenOver(const QImage& argb, QColor background) {
    QImage out(argb.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter painter(&out);
    painter.drawImage(0, 0, argb);
    return out;
}

QFont gameFont(const QString& family, double pixelSize, bool bold, bool italic) {
    QFont font(family);
    // Qt accepts only positive whole pixel sizes.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(true);
    return font;
}

// Centres the visible outline rather than the baseline. The smaller ratio wins, so proportions are
// kept and both sides fit. The text must have a visible outline, as its width and height are
// divisors.
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

namespace {

// Signed distance to a rounded square [0,1]^2 (negative inside).
double roundedSquareDistance(double u, double v, double radius) {
    // qx and qy tell how far the point lies beyond a smaller square whose corners are the centres
    // of the rounding. At u = 1, v = 0.5 and radius 0.11, qx is 0.11 and qy negative, so the
    // result is 0.11 - 0.11 = 0, right on the edge.
    const double qx = std::abs(u - 0.5) - (0.5 - radius);
    const double qy = std::abs(v - 0.5) - (0.5 - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Height field of the cloth's soft crumples and one long fold.
double clothHeight(double u, double v) {
    double h = fractalNoise(u * 2.6 + 3.1, v * 2.6 + 7.7, 4242u, 3) * 0.55;
    // A soft diagonal fold from lower left towards the middle.
    const double along = (u - v) * 0.7071;
    // Zero where u + v = 1.05, so the fold follows that diagonal; `along` only fades it out
    // towards the lower left corner.
    const double across = (u + v - 1.05) * 0.7071;
    h += 0.35 * std::exp(-across * across / 0.004) * smoothStep(-0.6, -0.1, along);
    // A second, weaker ridge across the lower half.
    const double ridge = v - 0.72 - 0.06 * std::sin(u * 5.0);
    h += 0.18 * std::exp(-ridge * ridge / 0.003);
    return h;
}

struct ClothSurface {
    Rgb front = rgb(150, 196, 236); // pale blue microfibre
    Rgb back = rgb(176, 212, 242);  // the folded-over flap shows the lighter reverse
};

double crumpleLight(double u, double v) {
    // Step for the slopes, taken from height differences on both sides of the point.
    const double e = 0.01;
    const double dx = (clothHeight(u + e, v) - clothHeight(u - e, v)) / (2 * e);
    const double dy = (clothHeight(u, v + e) - clothHeight(u, v - e)) / (2 * e);
    // Light from the upper left.
    return std::clamp(1.0 - 0.09 * dx - 0.09 * dy, 0.78, 1.14);
}

double fibreTexture(double u, double v, double cells) {
    // floor rather than a plain cast, so cells keep their size below zero. The factor stays
    // between 0.977 and 1.023.
    const auto cx = std::int32_t(std::floor(u * cells));
    const auto cy = std::int32_t(std::floor(v * cells));
    const bool weave = ((cx + cy) & 1) != 0;
    return 0.985 + 0.03 * latticeValue(cx, cy, 77u) + (weave ? 0.008 : -0.008);
}

} // namespace

QImage renderCloth(int size, double margin) {
    const ClothSurface cloth;
    const double span = size - 2.0 * margin;
    const double radius = 0.11;
    const double foldLine = 0.62; // u - v beyond this is folded over
    // One fibre cell covers 1.5 pixels at any size, so the weave does not scale with the cloth.
    const double cells = span / 1.5;

    auto inCloth = [&](double u, double v) {
        const double wobble = (valueNoise(u * 7.0, v * 7.0, 99u) - 0.5) * 0.02;
        return roundedSquareDistance(u, v, radius) + wobble;
    };

    // Captures by reference, which holds because rendering finishes before this function returns.
    Shader shader = [&](double x, double y) -> Sample {
        const double u = (x - margin) / span;
        const double v = (y - margin) / span;
        const double d = inCloth(u, v);
        if (d > 0.0 || u - v > foldLine)
            return {};

        // Point on the flap: its mirror across the fold line is part of the cloth.
        const double mu = v + foldLine;
        // Mirroring swaps the coordinates and shifts them by foldLine: (0.7, 0.3) goes to (0.92,
        // 0.08).
        const double mv = u - foldLine;
        const double mirrored = inCloth(mu, mv);
        const double toFold = (foldLine - (u - v)) * 0.7071; // distance to the fold line

        // mu - mv equals 2 * foldLine - (u - v), so after the earlier cut the second test excludes
        // only points on the fold line itself.
        if (mirrored < 0.0 && mu - mv > foldLine) {
            double light = 1.04 + 0.05 * std::exp(-toFold * toFold / 0.002); // crease bulge
            light *= fibreTexture(u + 0.37, v + 0.11, cells);
            if (-mirrored < 0.025)
                light *= 0.9; // the flap's rim
            return {cloth.back * light, 1.0};
        }

        double light = crumpleLight(u, v) * fibreTexture(u, v, cells);
        light *= 1.04 - 0.08 * (u + v) * 0.5; // gentle falloff away from the light
        // The flap casts a soft shadow towards the lower right.
        const double su = u - 0.03;
        const double sv = v - 0.03;
        // Asks whether the point 0.03 up and to the left lies under the flap. The edges below
        // descend: no shadow from 0.05 outside the flap, the full 20 per cent from 0.02 inside it.
        const double shadowCaster = inCloth(sv + foldLine, su - foldLine);
        if (su - sv < foldLine)
            light *= 1.0 - 0.2 * smoothStep(0.05, -0.02, shadowCaster);
        // Hem: a slightly thicker band with a stitched seam.
        const double inside = -d;
        if (inside < 0.065) {
            light *= 0.95;
            const double seam = std::abs(inside - 0.042);
            // Dashes run along u + v with a period of 4 pixels, 60 per cent of it drawn. The 10
            // keeps the fmod argument positive where u or v dips below zero.
            const double dash = std::fmod((u + v) * span * 0.25 + 10.0, 1.0);
            if (seam < 0.009 && dash < 0.6)
                light *= 0.86;
        }
        if (inside < 0.018)
            light *= 0.86; // rounded outer edge
        return {cloth.front * light, 1.0};
    };
    return renderShader(size, size, shader, 4);
}

} // namespace artgen
