/*
 * Turns a GameState into the list of pictures for one frame, back to front, so later entries cover
 * earlier ones.
 */
#include "game/Scene.h"

namespace scrubbix {

bool IsBonusItem(SceneItem item) {
    return item != SceneItem::Table && item != SceneItem::Stain && item != SceneItem::Player;
}

Scene GameScene(const GameState& s) {
    Scene scene;
    scene.reserve(3 + AllBonuses.size());
    scene.push_back({SceneItem::Table, 0, 0});
    scene.push_back({SceneItem::Stain, s.StainX, s.StainY});
    scene.push_back({SceneItem::Player, s.PlayerX, s.PlayerY});
    // Pending (-500) passes IsShown too, so such a bonus is listed, but far above the table.
    for (Bonus b : AllBonuses)
        if (IsShown(s.bonusY(b)))
            scene.push_back({BonusItem(b), s.bonusX(b), s.bonusY(b)});
    return scene;
}

Scene TableScene() { return {{SceneItem::Table, 0, 0}}; }

} // namespace scrubbix
