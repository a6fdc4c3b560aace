#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace scrubbix {

// The frame a window manager usually puts round a window (8 px sides, a 30 px
// title bar): the best guess before the window system reports the real one.
inline constexpr QMargins UsualFrame(8, 30, 8, 8);

// Where a window's client area goes for the window to lie centred on a
// screen, its frame included. It is centred on the area the screen leaves to
// windows (`available`); a screen that reports no such area (one without an
// active mode reports none) gives its whole `geometry`; where neither has a
// size, the frame goes to the top-left corner (0, 0). A window larger than
// the area is not pushed above or left of it: its title bar stays on the screen.
QRect PlacedClientGeometry(QSize client, QMargins frame, QRect available, QRect geometry);

} // namespace scrubbix
