#pragma once

#include "platform/Bitmap.h"
#include "platform/FileCache.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace scrubbix {

// Named pictures with colour-key transparency. A loaded picture or a changed key
// reaches drawing only after refresh(), which the scene calls in its own order.
class ImageList {
public:
    struct Item {
        QImage picture;
        bool transparent = false;
        QRgb colorKey = 0;
        QImage drawable; // what draw() uses: built by refresh()
        bool stale = true;
        QString file; // the file the picture is kept for, if any
    };

    void add(const QString& name, const QImage& picture, bool transparent, QRgb colorKey);
    Item& find(const QString& name);
    // Replaces the item's picture with a Windows bitmap file; throws on failure.
    // The blink loads the same two files twice a second: a file unchanged since
    // its last load (same stamp, and settled then, see StampSettled) gives the
    // picture, the keyed drawable or the error of that load again, unread.
    void loadBitmap(const QString& name, const QString& path);
    void setColorKey(const QString& name, QRgb key);
    void refresh(const QString& name);
    void refresh(Item& item); // an item of this list, as find() gives it

private:
    // A file's picture as last read, kept while the file is unchanged.
    struct Kept {
        QImage picture;  // null: the file is no bitmap
        QImage drawable; // the picture keyed as last refreshed
        bool keyedTransparent = false;
        QRgb key = 0;
    };
    static qint64 BytesOf(const Kept& k) { return k.picture.sizeInBytes() + k.drawable.sizeInBytes(); }
    // The pictures kept for unchanged files, in bytes: the blink's two pictures at
    // the largest side, with their keyed drawables, fit; the delivered ones are tiny.
    static constexpr qint64 KeptPictureBytes = qint64(96) << 20;

    QHash<QString, Item> items_;
    FileCache<Kept> kept_{KeptPictureBytes, &BytesOf};
};

} // namespace scrubbix
