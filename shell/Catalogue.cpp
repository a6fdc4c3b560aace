/*
 * Turns a bonus or a stain number into an item name and picture paths, without any state.
 * LabelledPicture builds on ItemName, so Green12 gives Pictures\BonusGreen12.bmp, while
 * PlainPicture has one file per colour. The paths are relative.
 */
#include "shell/Catalogue.h"

namespace scrubbix {

QString ItemName(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed: return QStringLiteral("GreenLessSpeed");
    case Bonus::Green12: return QStringLiteral("Green12");
    case Bonus::RedMoreSpeed: return QStringLiteral("RedMoreSpeed");
    case Bonus::RedWall: return QStringLiteral("RedWall");
    case Bonus::YellowRisk: break;
    }
    // YellowRisk leaves the switch by its break and gets its name here, which also covers a value
    // outside the enumeration.
    return QStringLiteral("YellowRisk");
}

QString LabelledPicture(Bonus b) { return QStringLiteral("Pictures\\Bonus%1.bmp").arg(ItemName(b)); }

QString PlainPicture(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed:
    case Bonus::Green12: return QStringLiteral("Pictures\\BonusGreen.bmp");
    case Bonus::RedMoreSpeed:
    case Bonus::RedWall: return QStringLiteral("Pictures\\BonusRed.bmp");
    case Bonus::YellowRisk: break;
    }
    return QStringLiteral("Pictures\\BonusYellow.bmp");
}

QString StainPicturePath(int stainPicture) { return QStringLiteral("Pictures\\Stain%1.bmp").arg(stainPicture); }

} // namespace scrubbix
