/*
 * Turns the rows of PictureTable into what the running game asks for: image list items, picture
 * paths and, beside them, sound files. AddCatalogueItems registers each row under its list name,
 * and ItemOf hands out those same names for later lookups. Rows are found by using the scene
 * item's number as the index, so table and enumeration must stay in step.
 */
#include "catalogue/Catalogue.h"

#include "platform/ImageList.h"
#include "platform/Jpeg.h"

#include <array>

// The pictures live in a static library: their resources must be pulled in.
static void InitResources() { Q_INIT_RESOURCE(scrubbix); }

namespace scrubbix {

static_assert(std::size(PictureTable) == std::size_t(SceneItem::YellowRisk) + 1);
// A row out of place would give one scene item another's picture; here it stops the build instead.
static_assert([] {
    for (std::size_t k = 0; k < std::size(PictureTable); ++k)
        if (PictureTable[k].item != SceneItem(k))
            return false;
    return true;
}());

const QString& ItemOf(SceneItem item) {
    // Built on the first call and kept, so the returned references stay valid between frames.
    static const auto names = [] {
        std::array<QString, std::size(PictureTable)> made;
        for (std::size_t k = 0; k < made.size(); ++k)
            made[k] = QLatin1String(PictureTable[k].listItem);
        return made;
    }();
    return names.at(static_cast<std::size_t>(item));
}

void AddCatalogueItems(ImageList& images) {
    // Must precede the loop, whose ":/" paths are looked up in these resources.
    InitResources();
    for (const PictureEntry& p : PictureTable)
        images.add(QLatin1String(p.listItem), p.resource ? LoadResourcePicture(QLatin1String(p.resource)) : QImage(),
                   p.transparent, p.key);
}

QString LabelledPicture(Bonus b) { return QLatin1String(PictureOf(BonusItem(b)).labelled); }

QString PlainPicture(Bonus b) { return QLatin1String(PictureOf(BonusItem(b)).plain); }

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
    // Shares the return below, which also answers a value outside the enumeration.
    case GameSound::GameOver: break;
    }
    return sounds::GameOver;
}

QString WebAddress() { return QStringLiteral(SCRUBBIX_WEB_ADDRESS); }

QString StainPicturePath(int stainPicture) {
    return QString::fromLatin1(PictureOf(SceneItem::Stain).labelled).arg(stainPicture);
}

} // namespace scrubbix
