#pragma once

#include "widgets/TextFit.h"

#include <QClipboard>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <optional>

namespace scrubbix {

// The window's controls. Each reports the events the game binds handlers to:
// pointer moves (with or without a pressed button), releases of any mouse
// button, and clicks (press and release of the primary button over it).

// The pointer reports every control shares, sent by the control's own signals;
// the event stops at the control and does not reach the one under it.
template <class Control, class Widget> class PointerReports : public Widget {
public:
    using Widget::Widget;

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        e->accept();
        emit static_cast<Control*>(this)->mouseMoved();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        emit static_cast<Control*>(this)->mouseReleased();
    }
};

// A panel without bevel: a filled rectangle that holds other controls.
class TPanel : public PointerReports<TPanel, QWidget> {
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

private:
    void coverIfSolid();

    QColor color_;
};

// A label: plain text only, transparent unless it has a colour of its own.
class TLabel : public PointerReports<TLabel, QLabel> {
    Q_OBJECT
public:
    TLabel(const QString& name, QWidget* parent, QRect geometry, const QString& caption,
           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    QColor fontColor() const;
    void setFontColor(QColor c);
    void setBackground(QColor c); // an opaque label

    // From now on the label fits every text it is given (see TextFit), taking
    // its present box and font as the design.
    void setTextFit(TextFit fit);
    // QLabel's setText, then the fit: every caption set through a TLabel shows
    // whole, or ends in "…" where a shrinking label cannot hold it at all.
    // text() is what the label shows, caption() the text it was given.
    void setText(const QString& text);
    const QString& caption() const { return caption_; }

signals:
    void mouseMoved();
    void mouseReleased();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool primaryPressed_ = false;
    LabelDesign design_;
    QString caption_;
};

// An outlined rounded rectangle (white 2 px outline) with a fill colour.
class TShape : public PointerReports<TShape, QWidget> {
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

private:
    QColor brush_ = Qt::black;
};

// A picture, stretched to the control's size, never smoothed.
class TImage : public PointerReports<TImage, QWidget> {
    Q_OBJECT
public:
    TImage(const QString& name, QWidget* parent, QRect geometry, const QImage& picture);
    const QImage& picture() const { return picture_; }

signals:
    void mouseMoved();
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
};

// The single-line edit box; it keeps every key it gets, so none reaches the window.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(const QString& name, QWidget* parent, QRect geometry);

    // From now on the box holds only what `allowed` keeps of any text typed,
    // pasted, dropped, composed or set, and of that at most `limit` characters
    // (its maxLength): the refused ones are dropped before the limit counts, so
    // a paste keeps its first kept characters that fit, and the cursor stands
    // after the last of them.
    void setAllowedText(std::function<QString(const QString&)> allowed, int limit);

    // Pastes the clipboard (or the X11 selection) through the filter. The
    // box's paste keys, its own menu and its middle button come here; none of
    // them reaches QLineEdit::paste, which would cut before filtering.
    // Another program's clipboard is read only once it answers, within PasteWaitMs.
    void pasteAllowed(QClipboard::Mode mode = QClipboard::Clipboard);
    static constexpr int PasteWaitMs = 1000;

signals:
    void keyReleased(int virtualKey);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // The box's own menu, with QLineEdit's entries: Qt's standard menu pastes
    // straight into QLineEdit, on some Qt versions past any override.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Qt cuts an insertion to maxLength before any validator sees it: the
    // refused characters go first, here.
    void insertAllowed(const QString& text);
    std::function<QString(const QString&)> allowed_;
};

// A button: a rounded shape with its caption over it.
struct Button {
    TShape* shape = nullptr;
    TLabel* label = nullptr;
};
// Makes the shape Sh<name> and the label L<name> over it.
void MakeButton(QWidget* parent, const QString& name, QRect shapeBox, QRect labelBox, const QString& caption,
                Qt::Alignment alignment, TShape*& shape, TLabel*& label, std::optional<QFont> font = std::nullopt);

// Caption alignments of the layouts.
inline constexpr Qt::Alignment TopCentred = Qt::AlignHCenter | Qt::AlignTop;
inline constexpr Qt::Alignment TopRight = Qt::AlignRight | Qt::AlignTop;

// The button looks: normal (black fill, white text) or highlighted (white fill,
// black text); a button counts as highlighted exactly when its shape is white.
void SetHighlighted(TShape* shape, TLabel* label, bool highlighted);
void SetHighlighted(const Button& button, bool highlighted);
bool IsHighlighted(const TShape* shape);

// A control's own visibility flag, whether or not its window is on screen.
inline bool Shown(const QWidget* w) { return !w->isHidden(); }

// Fonts of the layout: Arial (Liberation Sans where Arial is missing) at pixel sizes.
QFont ArialFont(int pixelSize, bool bold = true, bool underline = false);

} // namespace scrubbix
