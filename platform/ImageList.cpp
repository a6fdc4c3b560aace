/*
 * Keeps pictures by name and builds the form of each that is drawn, its key colour made
 * transparent. Loading a bitmap or changing a key only marks the item stale; refresh() then
 * rebuilds the drawable. Behind the items, a cache by path holds decoded pictures and their last
 * keyed drawable, and an item's file name leads refresh() to its entry.
 */
#include "platform/ImageList.h"

#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace scrubbix {
namespace {

QImage Drawable(const ImageList::Item& item) {
    if (item.picture.isNull())
        return QImage();
    if (!item.transparent)
        return item.picture.convertToFormat(QImage::Format_RGB32);
    QImage keyed = item.picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = item.colorKey & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        // Alpha is left out of the comparison, and a match becomes 0, fully transparent.
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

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

void ImageList::loadBitmap(const QString& name, const QString& path) {
    QImage picture;
    QString keptFor;
    if (const Kept* kept = kept_.find(path)) {
        // A kept null picture is a remembered decoding failure, thrown again without reading the
        // file.
        if (kept->picture.isNull())
            throw GameError(BitmapNotValid(path));
        picture = kept->picture;
        keptFor = path;
    } else {
        FileStamp stamp;
        picture = ReadBitmapFile(path, &stamp);
        if (picture.isNull()) {
            kept_.keep(path, stamp, Kept());
            throw GameError(BitmapNotValid(path));
        }
        Kept loaded;
        loaded.picture = picture;
        if (kept_.keep(path, stamp, std::move(loaded)))
            keptFor = path;
    }
    // Reached only after a successful load, so a failed one leaves the item as it was.
    Item& item = find(name);
    // Copies of a QImage share their cacheKey, so reloading an unchanged kept file leaves the
    // drawable valid.
    if (item.picture.cacheKey() != picture.cacheKey()) {
        item.picture = std::move(picture);
        item.stale = true;
    }
    // Empty when the stamp had not settled; refresh() then works without the cache.
    item.file = keptFor;
}

void ImageList::setColorKey(const QString& name, QRgb key) {
    Item& item = find(name);
    if (item.colorKey != key) {
        item.colorKey = key;
        item.stale = true;
    }
}

void ImageList::refresh(const QString& name) { refresh(find(name)); }

void ImageList::refresh(Item& item) {
    if (!item.stale)
        return;
    item.stale = false;
    Kept* kept = item.file.isEmpty() ? nullptr : kept_.kept(item.file);
    // Another load of the same path may have replaced the entry since; its drawable would then
    // belong to a different picture.
    if (kept && kept->picture.cacheKey() != item.picture.cacheKey())
        kept = nullptr;
    // An entry holds one drawable, so it is reused only for the same transparency and key.
    if (kept && !kept->drawable.isNull() && kept->keyedTransparent == item.transparent && kept->key == item.colorKey) {
        item.drawable = kept->drawable;
        return;
    }
    item.drawable = Drawable(item);
    if (kept) {
        kept->drawable = item.drawable;
        kept->keyedTransparent = item.transparent;
        kept->key = item.colorKey;
        kept_.trim(item.file);
    }
}

} // namespace scrubbix
