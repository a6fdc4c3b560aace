#include "widgets/TextFit.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace scrubbix {
namespace {

constexpr int SmallestPixelSize = 6;
// A glyph edge that overhangs the box by a pixel or two cuts nothing the eye misses.
constexpr int Overhang = 2;
constexpr int UnboundedHeight = 10000;

int wrapFlags(const QLabel& label) { return int(label.alignment() & Qt::AlignHorizontal_Mask) | Qt::TextWordWrap; }

// Height the word-wrapped text takes at the label's width.
int wrappedHeight(const QLabel& label, const QFontMetrics& metrics) {
    return metrics.boundingRect(QRect(0, 0, label.width(), UnboundedHeight), wrapFlags(label), label.text()).height();
}

bool wordsFit(const QLabel& label, const QFontMetrics& metrics) {
    const QStringList words = label.text().split(u' ', Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString& w) {
        return metrics.tightBoundingRect(w).width() <= label.width() + Overhang;
    });
}

bool fits(const QLabel& label, const QFont& font) {
    const QFontMetrics metrics(font);
    if (label.wordWrap())
        return wordsFit(label, metrics) && wrappedHeight(label, metrics) <= label.height();
    return metrics.tightBoundingRect(label.text()).width() <= label.width() + Overhang;
}

// The longest start of the text that fits with "…" after it (at least the "…").
QString elided(const QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    auto fitsWith = [&](qsizetype n) {
        return metrics.tightBoundingRect(text.left(n) + u'…').width() <= label.width() + Overhang;
    };
    qsizetype fitting = 0, tooLong = text.size(); // the whole text does not fit
    while (tooLong - fitting > 1) {
        const qsizetype middle = (fitting + tooLong) / 2;
        (fitsWith(middle) ? fitting : tooLong) = middle;
    }
    if (fitting > 0 && text[fitting - 1].isHighSurrogate())
        --fitting;
    return text.left(fitting) + u'…';
}

void grow(QLabel& label) {
    const QFontMetrics metrics(label.font());
    QRect box = label.geometry();
    if (label.wordWrap()) {
        // A wrapped caption keeps its width and grows downwards by whole lines.
        if (wordsFit(label, metrics)) {
            box.setHeight(std::max(box.height(), wrappedHeight(label, metrics)));
            label.setGeometry(box);
            return;
        }
    }
    // Wide enough for the advance and for the ink on either side of it.
    const QString text = label.text().split(u'\n').constFirst();
    const QRect ink = metrics.tightBoundingRect(text);
    const int advance = metrics.horizontalAdvance(text);
    const int needed = std::max({advance, ink.right() + 1, advance - ink.left()});
    const int extra = needed - box.width();
    if (extra <= 0)
        return;
    const Qt::Alignment h = label.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        box.setLeft(box.left() - extra);
    else if (h & Qt::AlignHCenter)
        box.adjust(-extra / 2, 0, extra - extra / 2, 0);
    else
        box.setRight(box.right() + extra);
    label.setGeometry(box);
}

void shrink(QLabel& label) {
    QFont font = label.font();
    const int designed = font.pixelSize();
    if (designed <= 0)
        return; // the layout gives every font in pixels
    const int designedAscent = QFontMetrics(font).ascent();
    for (int size = designed - 1; size >= SmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (fits(label, font))
            break;
    }
    label.setFont(font);
    // Even the smallest size cannot hold it: as much as fits, and a sign of the rest.
    if (!label.wordWrap() && !fits(label, font))
        label.setText(elided(label, label.text()));
    // The smaller text keeps the row's baseline, in line with its neighbours.
    if (!label.wordWrap() && (label.alignment() & Qt::AlignTop))
        label.setContentsMargins(0, designedAscent - QFontMetrics(font).ascent(), 0, 0);
}

} // namespace

bool TextFitsLabel(const QLabel& label) { return fits(label, label.font()); }

void FitLabelText(QLabel& label, const LabelDesign& design, const QString& text) {
    if (label.text() != text)
        label.setText(text);
    if (design.fit == TextFit::Designed)
        return;
    if (label.geometry() != design.box)
        label.setGeometry(design.box);
    if (label.font() != design.font)
        label.setFont(design.font);
    if (label.contentsMargins() != QMargins())
        label.setContentsMargins(QMargins());
    if (TextFitsLabel(label))
        return;
    if (design.fit == TextFit::Grow)
        grow(label);
    else
        shrink(label);
}

} // namespace scrubbix
