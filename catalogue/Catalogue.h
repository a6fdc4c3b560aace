#pragma once

#include "game/Assets.h"

#include <QRgb>
#include <QString>

namespace scrubbix {

inline constexpr QRgb PlayerKey = 0x000000;                    // black
inline constexpr QRgb StainKey = (140 << 16) | (66 << 8) | 24; // RGB (140, 66, 24), colour value 1589900

class ImageList;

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
