#pragma once

#include "game/GameState.h"
#include "platform/Surface.h"

namespace scrubbix {

// The scene: table, stain, player, then every shown bonus over them.
void DrawScene(ImageList& images, DrawSurface& surface, const GameState& s);
// The table alone.
void DrawBackground(ImageList& images, DrawSurface& surface);

} // namespace scrubbix
