/*
 * Fills the image list with the game's named items and maps bonuses, stain numbers and sounds to
 * their files. The stain and the bonuses start with a null image and a colour key, to be loaded
 * later under the same item name. The file paths are relative and use backslashes, so a caller has
 * to join them to a data folder before opening them.
 */
#include "catalogue/Catalogue.h"

#include "platform/Jpeg.h"
#include "platform/Surface.h"

// The pictures live in a static library: their resources must be pulled in.
static void InitResources() { Q_INIT_RESOURCE(scrubbix); }

namespace scrubbix {

void AddCatalogueItems(ImageList& images) {
    // Must run before the first ":/" path is loaded, which finds nothing until the resources are
    // registered.
    InitResources();
    images.add(ItemSpieler, LoadResourcePicture(QStringLiteral(":/Spieler.bmp")), true, PlayerKey);
    images.add(ItemPunkt, QImage(), true, StainKey);
    images.add(ItemHintergrund, LoadResourcePicture(QStringLiteral(":/Hintergrund.jpg")), false, 0);
    for (Bonus b : AllBonuses)
        images.add(ItemName(b), QImage(), true, StainKey);
}

QString LabelledPicture(Bonus b) { return QStringLiteral("Pictures\\Bonus%1.bmp").arg(ItemName(b)); }

QString PlainPicture(Bonus b) {
    switch (b) {
    case Bonus::GreenLessSpeed:
    case Bonus::Green12: return QStringLiteral("Pictures\\BonusGreen.bmp");
    case Bonus::RedMoreSpeed:
    case Bonus::RedWall: return QStringLiteral("Pictures\\BonusRed.bmp");
    // Yellow falls to the return after the switch, which also gives a value outside the enum a
    // result.
    case Bonus::YellowRisk: break;
    }
    return QStringLiteral("Pictures\\BonusYellow.bmp");
}

QString SoundFile(GameSound sound) {
    switch (sound) {
    case GameSound::MenuMove: return sounds::MenuMove;
    case GameSound::MenuClick: return sounds::MenuClick;
    case GameSound::Point: return sounds::Point;
    case GameSound::MoreSpeed: return sounds::MoreSpeed;
    case GameSound::BonusSlow: return sounds::BonusSlow;
    case GameSound::Bonus12: return sounds::Bonus12;
    case GameSound::BonusFast: return sounds::BonusFast;
    case GameSound::BonusWall: return sounds::BonusWall;
    case GameSound::LifeLost: return sounds::LifeLost;
    case GameSound::GameOver: break;
    }
    return sounds::GameOver;
}

QString WebAddress() { return QStringLiteral(SCRUBBIX_WEB_ADDRESS); }

QString StainPicturePath(int stainPicture) { return QStringLiteral("Pictures\\Stain%1.bmp").arg(stainPicture); }

} // namespace scrubbix
