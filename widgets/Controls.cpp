/*
 * Implements the window's panels, labels, shapes, pictures and edit box, which take their colours,
 * text and geometry from the caller and paint or lay themselves out from that state. Pointer
 * events go to the shared PointerReports base, which turns them into signals; a label adds a click
 * on top. Label text runs through FitLabelText with the stored design, so font and geometry must
 * be final before a fit is chosen. In the edit box, typing, pasting, composing and dropping each
 * pass through one filter function before the text counts against the length limit.
 */
#include "widgets/Controls.h"

#include "platform/Keys.h"
#include "platform/X11.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QValidator>

namespace scrubbix {

QFont ArialFont(int pixelSize, bool bold, bool underline) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

TPanel::TPanel(const QString& name, QWidget* parent, QRect geometry, QColor color)
    : PointerReports(parent), color_(color) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    coverIfSolid();
}

void TPanel::setColor(QColor c) {
    color_ = c;
    coverIfSolid();
    update();
}

// Must follow each change of color_: a translucent panel left marked opaque would be painted over
// stale pixels, as Qt then skips what lies beneath.
void TPanel::coverIfSolid() {
    // A solid panel hides all below it: a label changing on it (the points in
    // play) repaints the panel and the label, not the menu and table beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, color_.alpha() == 255);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
}

TLabel::TLabel(const QString& name, QWidget* parent, QRect geometry, const QString& caption, Qt::Alignment alignment)
    : PointerReports(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    // The design is still TextFit::Designed here, so this only sets the text; alignment and
    // geometry may follow it.
    setText(caption);
    setAlignment(alignment);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    setFontColor(Qt::white);
}

QColor TLabel::fontColor() const { return palette().color(QPalette::WindowText); }

void TLabel::setFontColor(QColor c) {
    // Starting from the current palette keeps a background set by setBackground().
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void TLabel::setTextFit(TextFit fit) {
    // Box and font are captured as they are now, so set both first; after an earlier fit they may
    // already be grown or shrunk. The fit then starts from caption_, not from a shown text that
    // may end in "…".
    design_ = {fit, geometry(), font()};
    FitLabelText(*this, design_, caption_);
}

void TLabel::setText(const QString& text) {
    // A label is fitted to the text it was given: the same text again needs
    // nothing. (QLabel::clear() empties the label without telling caption_.)
    if (text == caption_ && (text == QLabel::text() || QLabel::text().endsWith(u'…')))
        return;
    // FitLabelText works on a QLabel&, and QLabel::setText is not virtual, so its own calls do not
    // come back here and caption_ keeps the full text.
    caption_ = text;
    FitLabelText(*this, design_, caption_);
}

void TLabel::setBackground(QColor c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void TLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // The latest press decides: pressing the right button while the left is held clears the flag,
    // and no click follows.
    primaryPressed_ = e->button() == Qt::LeftButton;
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Worked out before the flag is reset. Dragging off the label before letting go gives no
    // click, and mouseReleased is emitted ahead of clicked.
    const bool click = primaryPressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    primaryPressed_ = false;
    PointerReports::mouseReleaseEvent(e);
    if (click)
        emit clicked();
}

TShape::TShape(const QString& name, QWidget* parent, QRect geometry) : PointerReports(parent) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
}

void TShape::setBrushColor(QColor c) {
    brush_ = c;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1); // the 2 px pen lies inside the control
    // A quarter of the shorter side: an 80 x 40 shape gets corners of radius 10.
    const qreal radius = qMin(width(), height()) / 4.0;
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(brush_);
    painter.drawRoundedRect(box, radius, radius);
}

TImage::TImage(const QString& name, QWidget* parent, QRect geometry, const QImage& picture)
    : PointerReports(parent), picture_(picture) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
}

void MakeButton(QWidget* parent, const QString& name, QRect shapeBox, QRect labelBox, const QString& caption,
                Qt::Alignment alignment, TShape*& shape, TLabel*& label, std::optional<QFont> font) {
    shape = new TShape(QStringLiteral("Sh") + name, parent, shapeBox);
    // Created after the shape, so as the later sibling it lies on top and receives the pointer
    // where the two overlap. Both boxes are in the parent's coordinates.
    label = new TLabel(QStringLiteral("L") + name, parent, labelBox, caption, alignment);
    if (font)
        label->setFont(*font);
}

void SetHighlighted(TShape* shape, TLabel* label, bool highlighted) {
    shape->setBrushColor(highlighted ? Qt::white : Qt::black);
    label->setFontColor(highlighted ? Qt::black : Qt::white);
}

void SetHighlighted(const Button& button, bool highlighted) { SetHighlighted(button.shape, button.label, highlighted); }

bool IsHighlighted(const TShape* shape) { return shape->brushColor() == QColor(Qt::white); }

TEdit::TEdit(const QString& name, QWidget* parent, QRect geometry) : QLineEdit(parent) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::ClickFocus);
}

namespace {

// Typed, set or left by an insertion: the characters `allowed` refuses are dropped.
class AllowedTextValidator final : public QValidator {
public:
    AllowedTextValidator(std::function<QString(const QString&)> allowed, QObject* parent)
        : QValidator(parent), allowed_(std::move(allowed)) {}

    // Never rejects, only rewrites. The cursor is found by filtering the text before it, which
    // must happen while input is still unfiltered: with a digits-only filter, "a1b2" and cursor 3
    // become "12" and cursor 1.
    State validate(QString& input, int& pos) const override {
        pos = int(allowed_(input.left(pos)).size());
        input = allowed_(input);
        return Acceptable;
    }

private:
    std::function<QString(const QString&)> allowed_;
};

} // namespace

void TEdit::setAllowedText(std::function<QString(const QString&)> allowed, int limit) {
    allowed_ = std::move(allowed);
    setMaxLength(limit);
    setValidator(new AllowedTextValidator(allowed_, this));
}

void TEdit::insertAllowed(const QString& text) {
    if (isReadOnly())
        return;
    // With a limit of 3 and a digits-only filter, "ab12" gives "12"; cutting first would leave
    // "ab1" and so only "1".
    const QString kept = allowed_ ? allowed_(text) : text;
    // Inserting an empty text still deletes the selection, so a paste refused entirely replaces
    // selected text with nothing.
    if (!kept.isEmpty() || hasSelectedText())
        insert(kept);
}

void TEdit::pasteAllowed(QClipboard::Mode mode) {
    // Another program that holds the clipboard and does not answer pastes nothing.
    if (ClipboardOwnerAnswers(mode, PasteWaitMs))
        insertAllowed(QGuiApplication::clipboard()->text(mode));
}

void TEdit::keyPressEvent(QKeyEvent* e) {
    if (allowed_ && e->matches(QKeySequence::Paste))
        pasteAllowed();
    else
        QLineEdit::keyPressEvent(e);
    // Comes after QLineEdit, which ignores keys it has no use for; those would otherwise travel on
    // to the parent.
    e->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the X11 selection.
    if (allowed_ && e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // insert() replaces a selection; dropping it first makes the text go in at the cursor.
        deselect();
        pasteAllowed(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TEdit::contextMenuEvent(QContextMenuEvent* e) {
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this function and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    // Cut and Copy stay off for hidden text such as a password; Delete needs only a selection,
    // since it reveals nothing.
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto slot) {
        QString caption = text;
        // The part after the tab is shown in the menu's shortcut column; the action itself gets no
        // shortcut.
        if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus())
            caption += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(caption);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    if (editable) {
        add(QLineEdit::tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), &QLineEdit::undo);
        add(QLineEdit::tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), &QLineEdit::redo);
        menu->addSeparator();
        add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, selected, &QLineEdit::cut);
    }
    add(QLineEdit::tr("&Copy"), QKeySequence::Copy, selected, &QLineEdit::copy);
    if (editable) {
        // Whether the clipboard holds text only its owner can tell, and it may
        // not answer: Paste is there whenever the box can be edited.
        add(QLineEdit::tr("&Paste"), QKeySequence::Paste, true, [this] { pasteAllowed(); });
        add(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, hasSelectedText(), &QLineEdit::del);
    }
    menu->addSeparator();
    add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(),
        &QLineEdit::selectAll);
    menu->popup(e->globalPos());
    e->accept();
}

void TEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!allowed_ || e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent kept(e->preeditString(), e->attributes());
    // Only the committed text is filtered. The event is passed on even when nothing is left, so
    // that the preedit and the replacement range still take effect.
    kept.setCommitString(allowed_(e->commitString()), e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&kept);
    e->setAccepted(kept.isAccepted());
}

void TEdit::dropEvent(QDropEvent* e) {
    if (!allowed_ || !e->mimeData()->hasText()) {
        QLineEdit::dropEvent(e);
        return;
    }
    QMimeData kept;
    kept.setText(allowed_(e->mimeData()->text()));
    QDropEvent filtered(e->position(), e->possibleActions(), &kept, e->buttons(), e->modifiers(), e->type());
    QLineEdit::dropEvent(&filtered);
    e->setDropAction(filtered.dropAction());
    e->setAccepted(filtered.isAccepted());
}

void TEdit::keyReleaseEvent(QKeyEvent* e) {
    QLineEdit::keyReleaseEvent(e);
    e->accept();
    // Auto-repeat is not tested, so repeated releases of a held key are reported too.
    emit keyReleased(VirtualKeyOf(e->key()));
}

} // namespace scrubbix
