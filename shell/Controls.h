#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace scrubbix {

// The window's controls. Each reports the events the game binds handlers to:
// pointer moves (with or without a pressed button), releases of any mouse
// button, and clicks (press and release of the primary button over it).

// A panel without bevel: a filled rectangle that holds other controls.
class TPanel : public QWidget {
    Q_OBJECT
public:
    TPanel(const QString& name, QWidget* parent, QRect geometry, QColor color);
    QColor color() const { return color_; }
    void setColor(QColor c);

signals:
    void mouseMoved();
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor color_;
};

// A label: plain text only, transparent unless it has a colour of its own.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(const QString& name, QWidget* parent, QRect geometry, const QString& caption,
           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    QColor fontColor() const;
    void setFontColor(QColor c);
    void setBackground(QColor c); // an opaque label

signals:
    void mouseMoved();
    void mouseReleased();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool primaryPressed_ = false;
};

// An outlined rounded rectangle (white 2 px outline) with a fill colour.
class TShape : public QWidget {
    Q_OBJECT
public:
    TShape(const QString& name, QWidget* parent, QRect geometry);
    QColor brushColor() const { return brush_; }
    void setBrushColor(QColor c);

signals:
    void mouseMoved();
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor brush_ = Qt::black;
};

// A picture, stretched to the control's size, never smoothed.
class TImage : public QWidget {
    Q_OBJECT
public:
    TImage(const QString& name, QWidget* parent, QRect geometry, const QImage& picture);
    const QImage& picture() const { return picture_; }

signals:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QImage picture_;
};

// The single-line edit box; it keeps every key it gets, so none reaches the window.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(const QString& name, QWidget* parent, QRect geometry);

signals:
    void keyReleased(int virtualKey);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

// A control's own visibility flag, whether or not its window is on screen.
inline bool Shown(const QWidget* w) { return !w->isHidden(); }

// Fonts of the layout: Arial (Liberation Sans where Arial is missing) at pixel sizes.
QFont ArialFont(int pixelSize, bool bold = true, bool underline = false);

// The window system's virtual key code of a Qt key (Enter 13, Escape 27, arrows 37 to 40).
int VirtualKeyOf(int qtKey);

} // namespace scrubbix
