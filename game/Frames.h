#pragma once

#include "game/GameState.h"
#include "platform/Surface.h"

namespace scrubbix {

// How much of the shown frame a frame draws again: what changed since the last
// frame, or all of it where the picture starts afresh (a new game).
enum class Redraw { Changed, Whole };

// The scene: table, stain, player, then every shown bonus over them.
void DrawScene(ImageList& images, DrawSurface& surface, const GameState& s, Redraw redraw = Redraw::Changed);
// The table alone, drawn whole.
void DrawBackground(ImageList& images, DrawSurface& surface);

} // namespace scrubbix
