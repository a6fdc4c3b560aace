#include "platform/ImageList.h"

#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace scrubbix {
namespace {

// The pictures kept for unchanged files, in bytes: the blink's two pictures at
// the largest side, with their keyed drawables, fit; the delivered ones are tiny.
constexpr qsizetype KeptPictureBytes = qsizetype(96) << 20;

QImage Drawable(const ImageList::Item& item) {
    if (item.picture.isNull())
        return QImage();
    if (!item.transparent)
        return item.picture.convertToFormat(QImage::Format_RGB32);
    QImage keyed = item.picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = item.colorKey & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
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
    FileStamp now;
    if (auto it = kept_.find(path); it != kept_.end() && StampOf(path, &now) && now == it->stamp) {
        it->lastUse = ++uses_;
        if (it->picture.isNull())
            throw GameError(it->error);
        picture = it->picture;
        keptFor = path;
    } else {
        kept_.remove(path);
        FileStamp stamp;
        picture = DecodeBitmap(ReadFileCapped(path, PictureFileCap, &stamp));
        // A file changed just now could change again within its stamp's time step.
        const bool settled = StampSettled(stamp);
        if (picture.isNull()) {
            if (settled) {
                Kept failed;
                failed.stamp = stamp;
                failed.error = BitmapNotValid(path);
                keep(path, std::move(failed));
            }
            throw GameError(BitmapNotValid(path));
        }
        if (settled) {
            Kept loaded;
            loaded.stamp = stamp;
            loaded.picture = picture;
            keep(path, std::move(loaded));
            keptFor = path;
        }
    }
    Item& item = find(name);
    if (item.picture.cacheKey() != picture.cacheKey()) {
        item.picture = std::move(picture);
        item.stale = true;
    }
    item.file = keptFor;
}

void ImageList::keep(const QString& path, Kept kept) {
    kept.lastUse = ++uses_;
    kept_.insert(path, kept);
    trimKept(path);
}

void ImageList::trimKept(const QString& inUse) {
    auto bytes = [](const Kept& k) { return k.picture.sizeInBytes() + k.drawable.sizeInBytes(); };
    qsizetype total = 0;
    for (const Kept& k : std::as_const(kept_))
        total += bytes(k);
    while (total > KeptPictureBytes && kept_.size() > 1) {
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it.key() != inUse && (oldest == kept_.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        total -= bytes(*oldest);
        kept_.erase(oldest);
    }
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
    Kept* kept = nullptr;
    if (!item.file.isEmpty())
        if (auto it = kept_.find(item.file); it != kept_.end() && it->picture.cacheKey() == item.picture.cacheKey())
            kept = &*it;
    if (kept && !kept->drawable.isNull() && kept->keyedTransparent == item.transparent && kept->key == item.colorKey) {
        item.drawable = kept->drawable;
        return;
    }
    item.drawable = Drawable(item);
    if (kept) {
        kept->drawable = item.drawable;
        kept->keyedTransparent = item.transparent;
        kept->key = item.colorKey;
        trimKept(item.file);
    }
}

} // namespace scrubbix
