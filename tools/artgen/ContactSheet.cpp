/*
 * Lays pictures out on one image for viewing by eye, each at normal size beside a magnified view.
 * Every picture is first made see-through at its key colour and drawn over a checkerboard, then
 * cropped if wide, scaled and held in a cell. Positions are worked out for all cells before any
 * drawing, since the sheet's height follows from them. A second entry point draws stains over
 * cut-outs of the table picture and returns them as pictures, so they can go through the same
 * sheet.
 */
#include "ContactSheet.h"

#include <QPainter>

#include <algorithm>

namespace artgen {
namespace {

constexpr int kGap = 16;
constexpr int kLabelHeight = 20;
constexpr int kSheetWidth = 1900;
constexpr int kZoom = 4;
constexpr int kMaxZoomedWidth = 720; // larger pictures show a zoomed crop

// Squares are 8 pixels wide; the parity of the column plus row of squares picks the shade.
QImage checkerboard(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, ((x / 8 + y / 8) & 1) ? qRgb(205, 205, 205) : qRgb(250, 250, 250));
    }
    return image;
}

// The picture with its key pixels see-through, for drawing over something.
QImage keyedToAlpha(const Picture& picture) {
    // Unpremultiplied ARGB keeps colour values as stored, so they can be compared with the key;
    // both sides drop the alpha byte. Writing through scanLine detaches the copy, leaving the
    // caller's picture unchanged.
    QImage argb = picture.image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (picture.key && (line[x] & 0xFFFFFF) == (*picture.key & 0xFFFFFF))
                line[x] = 0;
        }
    }
    return argb;
}

// The picture as the game shows it: key pixels (or alpha) become see-through.
QImage withTransparency(const Picture& picture) {
    const QImage argb = keyedToAlpha(picture);
    QImage shown = checkerboard(argb.size());
    QPainter painter(&shown);
    painter.drawImage(0, 0, argb);
    return shown;
}

// Only width decides on a crop: up to 180 pixels (720 / 4) the whole picture is magnified, however
// tall. A wider one gives at most 180x130, shown as 720x520.
QRect zoomSource(const QImage& image) {
    if (image.width() * kZoom <= kMaxZoomedWidth)
        return image.rect();
    // The upper left corner of the middle for the table, the start for the rest.
    if (image.width() == 750)
        return QRect(90, 90, 110, 110);
    return QRect(0, 0, kMaxZoomedWidth / kZoom, std::min(image.height(), 130));
}

struct Cell {
    QString label;
    QImage normal;
    QImage zoomed;
    QSize size() const {
        return {normal.width() + kGap + zoomed.width(), kLabelHeight + std::max(normal.height(), zoomed.height())};
    }
};

} // namespace

// Gives an empty list when the table picture is not among those written.
std::vector<Picture> stainsOnWood(const std::vector<Picture>& written) {
    const auto table = std::find_if(written.begin(), written.end(), [](const Picture& p) {
        return p.relativePath.endsWith(QLatin1String("Hintergrund.jpg"));
    });
    std::vector<Picture> shown;
    if (table == written.end())
        return shown;
    int spot = 0;
    for (const Picture& picture : written) {
        const QString name = picture.relativePath.section(QLatin1Char('/'), -1);
        if (!name.startsWith(QLatin1String("Stain")))
            continue;
        // Alternate between the top band and the left column, on varied grain.
        const QPoint at = (spot % 2 == 0) ? QPoint(20 + spot * 80, 40) : QPoint(40, 170 + spot * 40);
        ++spot;
        QImage wood = table->image.convertToFormat(QImage::Format_RGB32).copy(QRect(at, QSize(50, 50)));
        QPainter painter(&wood);
        painter.drawImage(10, 10, keyedToAlpha(picture));
        painter.end();
        // No key is passed on, as the stain is already blended into opaque wood.
        shown.push_back({name + QStringLiteral(" on wood"), wood, std::nullopt});
    }
    return shown;
}

QImage makeContactSheet(const std::vector<Picture>& pictures) {
    std::vector<Cell> cells;
    for (const Picture& picture : pictures) {
        const QImage shown = withTransparency(picture);
        const QRect source = zoomSource(shown);
        // Fast transformation repeats pixels without smoothing, so single ones stay visible as 4x4
        // blocks.
        const QImage zoomed =
            shown.copy(source).scaled(source.size() * kZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QString label = picture.relativePath.section(QLatin1Char('/'), -1);
        if (source != shown.rect())
            label += QStringLiteral("  (4x: crop at %1,%2)").arg(source.x()).arg(source.y());
        cells.push_back({label, shown, zoomed});
    }

    // Lay the cells out in rows.
    std::vector<QPoint> positions;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const Cell& cell : cells) {
        // A 100x50 picture makes a cell 516x220, so cells start at x 16, 580 and 1144; a fourth at
        // 1708 would pass 1884 and wraps to y 268. The second test keeps an overwide cell from
        // leaving an empty row before it.
        if (x + cell.size().width() > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kGap * 2;
            rowHeight = 0;
        }
        positions.emplace_back(x, y);
        x += cell.size().width() + kGap * 3;
        rowHeight = std::max(rowHeight, cell.size().height());
    }

    // With no pictures this still gives a valid sheet, 32 pixels high.
    QImage sheet(kSheetWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(60, 64, 72));
    QPainter painter(&sheet);
    painter.setFont(gameFont(QStringLiteral("Liberation Sans"), 14, true));
    painter.setPen(QColor(236, 236, 236));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const QPoint at = positions[i];
        // Cell width ignores the label, so the text gets 200 pixels more to run past a narrow
        // picture.
        painter.drawText(QRect(at.x(), at.y(), cell.size().width() + 200, kLabelHeight), Qt::AlignLeft | Qt::AlignTop,
                         cell.label);
        painter.drawImage(at + QPoint(0, kLabelHeight), cell.normal);
        painter.drawImage(at + QPoint(cell.normal.width() + kGap, kLabelHeight), cell.zoomed);
    }
    painter.end();
    return sheet;
}

} // namespace artgen
