#pragma once

#include "platform/Surface.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <cstdlib>
#include <functional>

namespace scrubbix::testing {

// A picture of one colour.
inline QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 24-bit Windows bitmap as a paint program writes it: rows bottom-up for a
// positive height, top-down for a negative one, each padded to four bytes.
inline QByteArray Bitmap24(int width, int height, const std::function<QRgb(int, int)>& pixel) {
    const int rows = std::abs(height);
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(qsizetype(stride) * rows, '\0');
    for (int y = 0; y < rows; ++y) {
        const int stored = height < 0 ? y : rows - 1 - y;
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixel(x, y);
            char* at = pixels.data() + qsizetype(stored) * stride + x * 3;
            at[0] = char(qBlue(c));
            at[1] = char(qGreen(c));
            at[2] = char(qRed(c));
        }
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + pixels.size()) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(pixels.size()) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    out.writeRawData(pixels.constData(), int(pixels.size()));
    return bytes;
}

// A picture of five different colours a row, for telling rows and columns apart.
inline QRgb Pattern(int x, int y) { return qRgb(40 * x, 60 * y, 200 - 10 * x - 20 * y); }

// A 60 x 60 box over a table, drawn at a given left edge.
struct BoxOnTable {
    ImageList images;
    DrawSurface surface;

    BoxOnTable() {
        images.add("table", Solid(750, 550, qRgb(200, 150, 100)), false, 0);
        images.add("box", Solid(60, 60, qRgb(10, 20, 30)), false, 0);
        images.refresh("table");
        images.refresh("box");
    }
    void frame(int boxX) {
        surface.fillBlack();
        surface.draw(images.find("table"), 0, 0);
        surface.draw(images.find("box"), boxX, 45);
        surface.present();
    }
};

} // namespace scrubbix::testing
