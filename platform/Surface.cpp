#include "platform/Surface.h"

#include "platform/Error.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>

#include <cstdlib>
#include <limits>
#include <new>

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

void ChooseX11ImageTransfer() {
    // Each frame sends only the few boxes that changed. Through Qt's shared
    // memory image every send first waits for the X server to let go of the
    // last one (a round trip before each paint, as the new box overlaps the
    // one just sent), and that costs more than copying a few kilobytes down
    // the socket. Shared memory wins for whole-window sends, which the game
    // makes only when the table changes.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    else if (qgetenv("QT_XCB_NO_MITSHM") == "0")
        qunsetenv("QT_XCB_NO_MITSHM");
}

QImage DecodeBitmap(const QByteArray& data) {
    if (!data.startsWith("BM"))
        return QImage();
    QByteArray bytes = data; // shared, not copied
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "BMP");
    // A few bytes of header can ask for a picture of hundreds of megabytes.
    // The header's height is negative for rows stored top-down, and Qt's reader
    // reports it as it stands.
    const QSize size = reader.size();
    const int height = size.height() == std::numeric_limits<int>::min() ? 0 : std::abs(size.height());
    if (size.width() <= 0 || height <= 0 || size.width() > PictureSideCap || height > PictureSideCap)
        return QImage();
    return reader.read();
}

namespace {

// The pictures kept for unchanged files, in bytes: the blink's two pictures at
// the largest side, with their keyed drawables, fit; the delivered ones are tiny.
constexpr qsizetype KeptPictureBytes = qsizetype(96) << 20;

QString NotValid(const QString& path) { return QStringLiteral("Bitmap image is not valid: %1").arg(path); }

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

// Reads and decodes a bitmap file; memory that runs out on the way is the
// picture's own failure, reported as for a broken file.
QImage ReadBitmap(const QString& path, FileStamp* stamp) {
    try {
        return DecodeBitmap(ReadFileCapped(path, PictureFileCap, stamp));
    } catch (const std::bad_alloc&) {
        throw GameError(NotValid(path));
    }
}

} // namespace

QImage LoadBitmapFile(const QString& path) {
    QImage image = ReadBitmap(path, nullptr);
    if (image.isNull())
        throw GameError(NotValid(path));
    return image;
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
        picture = ReadBitmap(path, &stamp);
        // A file changed just now could change again within its stamp's time step.
        const bool settled = StampSettled(stamp);
        if (picture.isNull()) {
            if (settled) {
                Kept failed;
                failed.stamp = stamp;
                failed.error = NotValid(path);
                keep(path, std::move(failed));
            }
            throw GameError(NotValid(path));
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

DrawSurface::DrawSurface(int width, int height) : rect_(0, 0, width, height) {}

void DrawSurface::fillBlack() { drawing_.clear(); }

void DrawSurface::draw(const ImageList::Item& item, int x, int y) {
    if (item.drawable.isNull())
        return;
    const QRect box = QRect(x, y, item.drawable.width(), item.drawable.height()).intersected(rect_);
    if (box.isEmpty())
        return;
    drawing_.push_back({item.drawable, box, QPoint(x, y)});
}

QRegion DrawSurface::changedSincePresented() const {
    if (!anyPresented_)
        return QRegion(rect_);
    QRegion changed;
    const std::size_t n = std::max(drawing_.size(), presentedDrawing_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool inNew = i < drawing_.size(), inOld = i < presentedDrawing_.size();
        if (inNew && inOld && drawing_[i].sameAs(presentedDrawing_[i]))
            continue;
        if (inNew)
            changed += drawing_[i].box;
        if (inOld)
            changed += presentedDrawing_[i].box;
    }
    return changed;
}

void DrawSurface::present() { presentRegion(changedSincePresented()); }

void DrawSurface::presentWhole() { presentRegion(QRegion(rect_)); }

void DrawSurface::presentRegion(const QRegion& changed) {
    std::swap(drawing_, presentedDrawing_);
    drawing_.clear();
    anyPresented_ = true;
    ++presents_;
    if (onPresent_ && !changed.isEmpty())
        onPresent_(changed);
}

void DrawSurface::paint(QPainter& painter, const QRegion& region) const {
    // Each rectangle gets the black fill and then the parts of the pictures
    // that lie in it, in order.
    for (const QRect& asked : region) {
        const QRect r = asked.intersected(rect_);
        if (r.isEmpty())
            continue;
        // One rectangle at a time: under a clip of many, Qt draws a large picture
        // on worker threads it starts for it, each asking for a stack of its own,
        // and where memory is scarce a thread that cannot start ends the game.
        painter.setClipRect(r);
        const bool coveredByFirst = !presentedDrawing_.empty() && !presentedDrawing_.front().image.hasAlphaChannel() &&
                                    presentedDrawing_.front().box.contains(r);
        if (!coveredByFirst) // the table hides the black everywhere
            painter.fillRect(r, Qt::black);
        for (const Drawn& d : presentedDrawing_) {
            const QRect part = d.box.intersected(r);
            if (!part.isEmpty())
                painter.drawImage(part.topLeft(), d.image, part.translated(-d.at));
        }
    }
}

QImage DrawSurface::presented() const {
    QImage whole(rect_.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    for (const Drawn& d : presentedDrawing_)
        painter.drawImage(d.at, d.image);
    return whole;
}

SurfaceWidget::SurfaceWidget(DrawSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Painted at once rather than at the next turn of the event loop: a frame
    // reaches the screen within its tick, without a posted update request and
    // the wake-up it costs sixty times a second.
    surface_.setOnPresent([this](const QRegion& changed) { repaint(changed); });
}

void SurfaceWidget::paintEvent(QPaintEvent* e) {
    // Only the rectangles asked for: the rest of the window keeps what it shows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    surface_.paint(painter, e->region());
}

} // namespace scrubbix
