#include "shell/SceneFrame.h"

#include "catalogue/Catalogue.h"
#include "platform/Surface.h"

namespace scrubbix {

void DrawScene(ImageList& images, DrawSurface& surface, const Scene& scene, Redraw redraw) {
    surface.fillBlack();
    for (const Placed& p : scene) {
        // A bonus is refreshed after it is drawn: a picture loaded since the
        // last frame shows from the next frame on.
        const bool refreshFirst = !IsBonusItem(p.item);
        ImageList::Item& item = images.find(ItemOf(p.item));
        if (refreshFirst)
            images.refresh(item);
        surface.draw(item, p.x, p.y);
        if (!refreshFirst)
            images.refresh(item);
    }
    if (redraw == Redraw::Whole)
        surface.presentWhole();
    else
        surface.present();
}

void DrawScene(ImageList& images, DrawSurface& surface, const GameState& s, Redraw redraw) {
    DrawScene(images, surface, GameScene(s), redraw);
}

void DrawBackground(ImageList& images, DrawSurface& surface) {
    DrawScene(images, surface, TableScene(), Redraw::Whole);
}

} // namespace scrubbix
