#include "platform/Surface.h"

#include "platform/Error.h"

#include <QFile>
#include <QPainter>

namespace scrubbix {

void ImageList::add(const QString& name, const QImage& picture, bool transparent, QRgb colorKey) {
    Item item;
    item.picture = picture;
    item.transparent = transparent;
    item.colorKey = colorKey;
    items_.insert(name, item);
}

ImageList::Item& ImageList::find(const QString& name) {
    auto it = items_.find(name);
    Q_ASSERT_X(it != items_.end(), "ImageList::find", qPrintable(name));
    return *it;
}

QImage LoadBitmapFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw GameError::cannotOpen(path);
    const QByteArray data = file.readAll();
    QImage image;
    if (!data.startsWith("BM") || !image.loadFromData(data, "BMP"))
        throw GameError(QStringLiteral("Bitmap image is not valid"));
    return image;
}

void ImageList::loadBitmap(const QString& name, const QString& path) {
    QImage picture = LoadBitmapFile(path);
    Item& item = find(name);
    item.picture = std::move(picture);
    item.stale = true;
}

void ImageList::setColorKey(const QString& name, QRgb key) {
    Item& item = find(name);
    if (item.colorKey != key) {
        item.colorKey = key;
        item.stale = true;
    }
}

void ImageList::refresh(const QString& name) {
    Item& item = find(name);
    if (!item.stale)
        return;
    item.stale = false;
    if (item.picture.isNull()) {
        item.drawable = QImage();
        return;
    }
    if (!item.transparent) {
        item.drawable = item.picture.convertToFormat(QImage::Format_RGB32);
        return;
    }
    QImage keyed = item.picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = item.colorKey & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    item.drawable = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

DrawSurface::DrawSurface(int width, int height)
    : back_(width, height, QImage::Format_RGB32), front_(width, height, QImage::Format_RGB32) {
    back_.fill(Qt::black);
    front_.fill(Qt::black);
}

void DrawSurface::fillBlack() { back_.fill(Qt::black); }

void DrawSurface::draw(const ImageList::Item& item, int x, int y) {
    if (item.drawable.isNull())
        return;
    const QRect target(x, y, item.drawable.width(), item.drawable.height());
    if (!target.intersects(back_.rect()))
        return;
    QPainter painter(&back_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(x, y, item.drawable);
}

void DrawSurface::present() {
    // Every frame starts with a fill, so the old front can be the next back buffer.
    std::swap(back_, front_);
    ++presents_;
    if (onPresent_)
        onPresent_();
}

SurfaceWidget::SurfaceWidget(DrawSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.setOnPresent([this] { update(); });
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, surface_.presented().width(), surface_.presented().height()), surface_.presented());
}

} // namespace scrubbix
