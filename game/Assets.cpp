#include "game/Assets.h"

namespace scrubbix {

QString ItemName(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed: return QStringLiteral("GreenLessSpeed");
    case Bonus::Green12: return QStringLiteral("Green12");
    case Bonus::RedMoreSpeed: return QStringLiteral("RedMoreSpeed");
    case Bonus::RedWall: return QStringLiteral("RedWall");
    case Bonus::YellowRisk: break;
    }
    return QStringLiteral("YellowRisk");
}

} // namespace scrubbix
