#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;

namespace scrubbix {

// How a label makes room for a text wider than its designed box. A text that
// fits keeps the designed box and font.
enum class TextFit {
    Designed, // the text is never wider than the box
    Grow,     // a caption: the box grows to the text, on the side its alignment leaves free
    Shrink,   // a data column with no room to grow: the font shrinks just enough, or ends the text in "…"
};

struct LabelDesign {
    TextFit fit = TextFit::Designed;
    QRect box;
    QFont font;
};

// Whether the label shows its whole text in its own box and font. Measured by
// ink, as the player sees it: a glyph edge that overhangs the box by a pixel
// or two is not clipping, a cut letter is. A word-wrapped text must also fit
// the box's height.
bool TextFitsLabel(const QLabel& label);

// Shows the text in the label: puts the label back to its design, then grows
// or shrinks as the design says until the text fits. Where a label that
// shrinks cannot hold it even at the smallest size, it shows as much of the
// text as fits there, followed by "…".
void FitLabelText(QLabel& label, const LabelDesign& design, const QString& text);

} // namespace scrubbix
