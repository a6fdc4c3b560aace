#pragma once

#include "game/GameState.h"

#include <vector>

namespace scrubbix {

// The pictures a frame can show.
enum class SceneItem { Table, Stain, Player, GreenLessSpeed, Green12, RedMoreSpeed, RedWall, YellowRisk };

constexpr SceneItem BonusItem(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed: return SceneItem::GreenLessSpeed;
    case Bonus::Green12: return SceneItem::Green12;
    case Bonus::RedMoreSpeed: return SceneItem::RedMoreSpeed;
    case Bonus::RedWall: return SceneItem::RedWall;
    case Bonus::YellowRisk: break;
    }
    return SceneItem::YellowRisk;
}
bool IsBonusItem(SceneItem item);

struct Placed {
    SceneItem item;
    int x;
    int y;
    bool operator==(const Placed&) const = default;
};

// A frame: its pictures in drawing order over black, each at its top-left
// corner (which may lie partly or wholly off the table).
using Scene = std::vector<Placed>;

// Table, stain, player, then every shown bonus over them.
Scene GameScene(const GameState& s);
// The table alone.
Scene TableScene();

} // namespace scrubbix
