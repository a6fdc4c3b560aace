#pragma once

#include "game/Assets.h"
#include "game/Scene.h"

#include <QRgb>
#include <QString>

namespace scrubbix {

inline constexpr QRgb PlayerKey = 0x000000;                    // black
inline constexpr QRgb StainKey = (140 << 16) | (66 << 8) | 24; // RGB (140, 66, 24), colour value 1589900

class ImageList;

// Each picture the scene shows: the image list's item that holds it and where
// its picture comes from. The only place that names them.
struct PictureEntry {
    SceneItem item;
    const char* listItem; // the image list's item
    const char* resource; // a picture of the window definition, loaded at start-up
    const char* labelled; // the data file the game loads (the stain's with its number for %1)
    const char* plain;    // a bonus's plain picture, the other half of its blink
    bool transparent;
    QRgb key;
};

inline constexpr PictureEntry PictureTable[] = {
    {SceneItem::Table, "Hintergrund", ":/Hintergrund.jpg", nullptr, nullptr, false, 0},
    {SceneItem::Stain, "Punkt", nullptr, "Pictures\\Stain%1.bmp", nullptr, true, StainKey},
    {SceneItem::Player, "Spieler", ":/Spieler.bmp", nullptr, nullptr, true, PlayerKey},
    {SceneItem::GreenLessSpeed, "GreenLessSpeed", nullptr, "Pictures\\BonusGreenLessSpeed.bmp",
     "Pictures\\BonusGreen.bmp", true, StainKey},
    {SceneItem::Green12, "Green12", nullptr, "Pictures\\BonusGreen12.bmp", "Pictures\\BonusGreen.bmp", true, StainKey},
    {SceneItem::RedMoreSpeed, "RedMoreSpeed", nullptr, "Pictures\\BonusRedMoreSpeed.bmp", "Pictures\\BonusRed.bmp",
     true, StainKey},
    {SceneItem::RedWall, "RedWall", nullptr, "Pictures\\BonusRedWall.bmp", "Pictures\\BonusRed.bmp", true, StainKey},
    {SceneItem::YellowRisk, "YellowRisk", nullptr, "Pictures\\BonusYellowRisk.bmp", "Pictures\\BonusYellow.bmp", true,
     StainKey},
};

// The table's row of a scene item (the rows are in the order of SceneItem).
constexpr const PictureEntry& PictureOf(SceneItem item) { return PictureTable[static_cast<int>(item)]; }

inline constexpr const char* ItemPunkt = PictureOf(SceneItem::Stain).listItem;
inline constexpr const char* ItemName(Bonus b) { return PictureOf(BonusItem(b)).listItem; }
// The image list's item as a string; made once, since every frame asks.
const QString& ItemOf(SceneItem item);

// The named items with their pictures of the window definition and colour keys;
// the stain and the bonuses have no picture until the game loads one.
void AddCatalogueItems(ImageList& images);

QString LabelledPicture(Bonus b);           // "Pictures\BonusGreen12.bmp"
QString PlainPicture(Bonus b);              // "Pictures\BonusGreen.bmp"
QString StainPicturePath(int stainPicture); // "Pictures\Stain3.bmp"

// Sounds, relative to AppDir.
namespace sounds {
inline const QString MenuMove = QStringLiteral("Sounds\\Menu Move.wav");
inline const QString MenuClick = QStringLiteral("Sounds\\Menu Click.wav");
inline const QString Point = QStringLiteral("Sounds\\Point.wav");
inline const QString MoreSpeed = QStringLiteral("Sounds\\More speed.wav");
inline const QString BonusSlow = QStringLiteral("Sounds\\Bonus Slow.wav");
inline const QString Bonus12 = QStringLiteral("Sounds\\Bonus 12.wav");
inline const QString BonusFast = QStringLiteral("Sounds\\Bonus Fast.wav");
inline const QString BonusWall = QStringLiteral("Sounds\\Bonus Wall.wav");
inline const QString LifeLost = QStringLiteral("Sounds\\Life lost.wav");
inline const QString GameOver = QStringLiteral("Sounds\\Game over.wav");
} // namespace sounds

QString SoundFile(GameSound sound);

// The maker's web address, shown and opened by the menu's link.
QString WebAddress();

} // namespace scrubbix
