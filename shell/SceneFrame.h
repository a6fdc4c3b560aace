#pragma once

#include "game/Scene.h"

#include <QString>

namespace scrubbix {

class DrawSurface;
class ImageList;

// How much of the shown frame a frame draws again: what changed since the last
// frame, or all of it where the picture starts afresh (a new game).
enum class Redraw { Changed, Whole };

// One frame: the scene's pictures, taken from the image list, onto the surface.
void DrawScene(ImageList& images, DrawSurface& surface, const Scene& scene, Redraw redraw = Redraw::Changed);
// The game's scene of the state.
void DrawScene(ImageList& images, DrawSurface& surface, const GameState& s, Redraw redraw = Redraw::Changed);
// The table alone, drawn whole.
void DrawBackground(ImageList& images, DrawSurface& surface);

} // namespace scrubbix
