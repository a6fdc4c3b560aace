#include "shell/SceneFrame.h"

#include "game/Assets.h"
#include "platform/Surface.h"

#include <array>

namespace scrubbix {

namespace {

constexpr std::size_t SceneItemCount = static_cast<std::size_t>(SceneItem::YellowRisk) + 1;

std::size_t IndexOf(SceneItem item) { return static_cast<std::size_t>(item); }

} // namespace

const QString& ItemOf(SceneItem item) {
    // Made once: every frame asks for the names of its items.
    static const std::array<QString, SceneItemCount> names = [] {
        std::array<QString, SceneItemCount> made;
        made[IndexOf(SceneItem::Table)] = ItemHintergrund;
        made[IndexOf(SceneItem::Stain)] = ItemPunkt;
        made[IndexOf(SceneItem::Player)] = ItemSpieler;
        for (Bonus b : AllBonuses)
            made[IndexOf(BonusItem(b))] = ItemName(b);
        return made;
    }();
    return names.at(IndexOf(item));
}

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
