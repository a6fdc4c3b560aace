#include "game/Frames.h"

#include "game/Assets.h"

namespace scrubbix {

void DrawBackground(ImageList& images, DrawSurface& surface) {
    surface.fillBlack();
    images.refresh(ItemHintergrund);
    surface.draw(images.find(ItemHintergrund), 0, 0);
    surface.presentWhole();
}

void DrawScene(ImageList& images, DrawSurface& surface, const GameState& s, Redraw redraw) {
    surface.fillBlack();
    images.refresh(ItemHintergrund);
    surface.draw(images.find(ItemHintergrund), 0, 0);
    images.refresh(ItemPunkt);
    surface.draw(images.find(ItemPunkt), s.StainX, s.StainY);
    images.refresh(ItemSpieler);
    surface.draw(images.find(ItemSpieler), s.PlayerX, s.PlayerY);
    // A bonus is refreshed after it is drawn: a picture loaded since the last
    // frame shows from the next frame on.
    for (Bonus b : AllBonuses) {
        if (!IsShown(s.bonusY(b)))
            continue;
        const QString name = ItemName(b);
        surface.draw(images.find(name), s.bonusX(b), s.bonusY(b));
        images.refresh(name);
    }
    if (redraw == Redraw::Whole)
        surface.presentWhole();
    else
        surface.present();
}

} // namespace scrubbix
