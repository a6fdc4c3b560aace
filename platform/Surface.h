#pragma once

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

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
    };

    void add(const QString& name, const QImage& picture, bool transparent, QRgb colorKey);
    Item& find(const QString& name);
    // Replaces the item's picture with a Windows bitmap file; throws on failure.
    void loadBitmap(const QString& name, const QString& path);
    void setColorKey(const QString& name, QRgb key);
    void refresh(const QString& name);

private:
    QHash<QString, Item> items_;
};

// The 750 x 550 back buffer. Frames are drawn whole and then presented.
class DrawSurface {
public:
    DrawSurface(int width = 750, int height = 550);

    void fillBlack();
    void draw(const ImageList::Item& item, int x, int y); // may lie partly or wholly off the surface
    void present();

    const QImage& presented() const { return front_; }
    const QImage& backBuffer() const { return back_; }
    int presentCount() const { return presents_; }
    // Told after each present which part of the shown frame changed.
    void setOnPresent(std::function<void(const QRegion&)> f) { onPresent_ = std::move(f); }

private:
    // What a frame drew, in order: two frames with equal lists are equal
    // outside the boxes of the entries that differ.
    struct Drawn {
        qint64 image;
        QRect box;
        bool operator==(const Drawn&) const = default;
    };
    QRegion changedSincePresented() const;

    QImage back_;
    QImage front_;
    std::vector<Drawn> drawing_, presentedDrawing_;
    bool anyPresented_ = false;
    int presents_ = 0;
    std::function<void(const QRegion&)> onPresent_;
};

// The widget that shows the last presented frame, scaled without smoothing.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(DrawSurface& surface, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DrawSurface& surface_;
};

// Reads a Windows bitmap file; throws "Cannot open file <path>" when it cannot be
// read and "Bitmap image is not valid: <path>" when it is no bitmap.
QImage LoadBitmapFile(const QString& path);

} // namespace scrubbix
