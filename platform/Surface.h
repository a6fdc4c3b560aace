#pragma once

#include "platform/Files.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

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
        FileStamp stamp;
        QImage picture; // null: the file is no bitmap, and `error` says so
        QString error;
        QImage drawable; // the picture keyed as last refreshed
        bool keyedTransparent = false;
        QRgb key = 0;
        quint64 lastUse = 0;
    };
    void keep(const QString& path, Kept kept);
    void trimKept(const QString& inUse);

    QHash<QString, Item> items_;
    QHash<QString, Kept> kept_; // by path
    quint64 uses_ = 0;
};

// The size of the drawing surface, which is the main window's.
inline constexpr int SurfaceWidth = 750;
inline constexpr int SurfaceHeight = 550;

// The drawing surface. A frame is fillBlack(), the pictures in drawing order,
// then present(). The surface keeps no frame of its own: it
// keeps the pictures of the last presented frame, and the widget paints them
// straight onto the screen just where this frame differs from the last one:
// the union of the boxes of every picture that is new, moved, changed or gone.
// So the shown frame is always the frame drawn whole, at the cost of the
// changed boxes alone; a new table picture changes all of it.
class DrawSurface {
public:
    DrawSurface(int width = SurfaceWidth, int height = SurfaceHeight);

    void fillBlack();
    void draw(const ImageList::Item& item, int x, int y); // may lie partly or wholly off the surface
    void present();
    // The same frame, all of it to be painted again, where the table itself is new.
    void presentWhole();

    // Paints the part of the last presented frame that lies in the region:
    // black, then the parts of the pictures there, in order.
    void paint(QPainter& painter, const QRegion& region) const;
    // The last presented frame drawn whole from black: what the widget shows.
    QImage presented() const;
    int presentCount() const { return presents_; }
    // Told after each present which part of the shown frame changed.
    void setOnPresent(std::function<void(const QRegion&)> f) { onPresent_ = std::move(f); }

private:
    struct Drawn {
        QImage image; // shares the item's drawable as it was at the draw
        QRect box;    // where it lies, clipped to the surface
        QPoint at;
        bool sameAs(const Drawn& o) const { return image.cacheKey() == o.image.cacheKey() && at == o.at; }
    };
    QRegion changedSincePresented() const;
    void presentRegion(const QRegion& changed);

    QRect rect_;
    std::vector<Drawn> drawing_, presentedDrawing_;
    bool anyPresented_ = false;
    int presents_ = 0;
    std::function<void(const QRegion&)> onPresent_;
};

// The widget that shows the last presented frame, scaled without smoothing:
// each paint draws the asked-for part from the frame's pictures.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(DrawSurface& surface, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DrawSurface& surface_;
};

// How frames reach an X server, decided before the application connects: by
// the socket, unless the player has set QT_XCB_NO_MITSHM (0 keeps Qt's shared
// memory, any other value is Qt's own).
void ChooseX11ImageTransfer();

// The widest and highest picture read from disk. No picture of the game is
// larger than the surface; a larger one is never drawn whole anyway.
constexpr int PictureSideCap = 2048;

// A Windows bitmap from its file's bytes, its rows stored bottom-up or top-down;
// a null image when it is none or larger than PictureSideCap on a side.
QImage DecodeBitmap(const QByteArray& data);

// Reads a Windows bitmap file of at most PictureFileCap bytes; throws "Cannot
// open file <path>" when it cannot be read and "Bitmap image is not valid:
// <path>" when it is no bitmap.
QImage LoadBitmapFile(const QString& path);

} // namespace scrubbix
