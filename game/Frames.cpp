#include "game/Frames.h"

#include "shell/Catalogue.h"
#include "shell/Form1.h"

namespace scrubbix {

void DrawBackground(ImageList& images, DrawSurface& surface) {
    surface.fillBlack();
    images.refresh(ItemHintergrund);
    surface.draw(images.find(ItemHintergrund), 0, 0);
    surface.present();
}

void DrawScene(ImageList& images, DrawSurface& surface, const GameState& s) {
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
    surface.present();
}

void TForm1::DrawSceneFrame() { DrawScene(DXList1, surface, S); }

void TForm1::DrawBackgroundFrame() { DrawBackground(DXList1, surface); }

void TForm1::TSchriftTimer() {
    const bool gameShown = !PAction->isHidden();
    if (gameShown) {
        S.BlinkPhase = S.BlinkPhase == 0 ? 1 : 0;
        for (Bonus b : AllBonuses)
            if (IsShown(S.bonusY(b)))
                DXList1.loadBitmap(ItemName(b), path(S.BlinkPhase == 0 ? LabelledPicture(b) : PlainPicture(b)));
        for (Bonus b : AllBonuses)
            DXList1.setColorKey(ItemName(b), StainKey);
    }
    if (!TAction->isActive() && gameShown)
        DrawSceneFrame();
}

} // namespace scrubbix
