/*
 * Builds the main menu and answers the pointer on it, on the link and on the BACK and OK buttons
 * of the other pages. Move handlers light the button under the pointer, and Panel1MouseMove puts
 * the lights out again once the pointer is on the bare panel. The highlight is itself the record
 * of where the pointer was, so a sound plays on entering a button and not on each move. A click on
 * a language goes through SwitchLanguage, which changes the Language member, the language file and
 * the captions of both windows.
 */
#include "catalogue/Catalogue.h"
#include "help/FormHelp.h"
#include "menu/Language.h"
#include "platform/Jpeg.h"
#include "shell/Form1.h"

#include <QGuiApplication>
#include <QScreen>

namespace scrubbix {
namespace {

const QColor Navy(0, 0, 128);
// The decimal value packs blue, green and red from the high byte down: 96 * 65536 + 230 * 256 +
// 253 = 6350589.
const QColor LinkHover(253, 230, 96); // colour value 6350589

// Collects the pointers anew at each call, so it is usable only after createMenu has filled them.
std::array<Button, 4> MenuButtons(TForm1& f) {
    return {{{f.Menu.ShStartGame, f.Menu.LStartGame},
             {f.Menu.ShHighScore, f.Menu.LHighScore},
             {f.Menu.ShHelp, f.Menu.LHelp},
             {f.Menu.ShQuit, f.Menu.LQuit}}};
}

// A menu button under the pointer: the first move onto it highlights it with a
// sound and clears the other three; later moves over it change nothing.
void HoverMenuButton(TForm1& f, TShape* shape) {
    if (IsHighlighted(shape))
        return;
    // Filled in by the loop. It stays empty if the shape is not one of the four, so callers must
    // pass a menu button's shape.
    Button self{};
    for (const Button& b : MenuButtons(f)) {
        if (b.shape == shape)
            self = b;
        else
            SetHighlighted(b, false);
    }
    f.PlaySound(sounds::MenuMove);
    SetHighlighted(self, true);
}

// BACK and OK are alone on their pages: nothing else to clear.
void HoverPageButton(TForm1& f, TShape* shape, TLabel* label) {
    if (IsHighlighted(shape))
        return;
    SetHighlighted(shape, label, true);
    f.PlaySound(sounds::MenuMove);
}

// The current language's button never reacts: it already marks the choice.
void HoverLanguageButton(TForm1& f, Language language, TShape* shape, TLabel* label) {
    if (f.Language == language || IsHighlighted(shape))
        return;
    f.PlaySound(sounds::MenuMove);
    SetHighlighted(shape, label, true);
}

// Any value other than English yields the German button.
Button LanguageButton(TForm1& f, Language language) {
    return language == Language::English ? Button{f.Menu.ShEnglish, f.Menu.LEnglish}
                                         : Button{f.Menu.ShGerman, f.Menu.LGerman};
}

Language Other(Language language) { return language == Language::English ? Language::German : Language::English; }

// Puts out the old language's button but does not light the new one: HoverLanguageButton has done
// that as the pointer came onto it, and Panel1MouseMove leaves the current language lit.
void SwitchLanguage(TForm1& f, Language language) {
    if (f.Language == language)
        return;
    f.PlaySound(sounds::MenuClick);
    SetHighlighted(LanguageButton(f, Other(language)), false);
    f.Language = language;
    f.Menu.Memo3.setLanguage(language);
    f.Menu.Memo3.save(); // a failure ends the switch here
    f.ApplyMainCaptions(language);
    ApplyCaptions(f.FormHelp, true, language);
}

} // namespace

// Panel1 comes first because the controls below are its children. The game, high score and name
// pages hang on it as well, so this runs before createStatusPanel and createHighScorePages.
void TForm1::createMenu() {
    Menu.Panel1 = new TPanel(QStringLiteral("Panel1"), this, {175, 167, 401, 217}, Navy);
    Menu.Panel1->setFont(ArialFont(13));

    const QImage title = LoadResourcePicture(QStringLiteral(":/Title.jpg"));
    Menu.Image2 = new TImage(QStringLiteral("Image2"), Menu.Panel1, {86, 8, 180, 65}, title);

    MakeButton(Menu.Panel1, QStringLiteral("English"), {320, 11, 73, 17}, {320, 13, 73, 16},
               DesignCaption(QStringLiteral("LEnglish")), TopCentred, Menu.ShEnglish, Menu.LEnglish, ArialFont(11));
    MakeButton(Menu.Panel1, QStringLiteral("German"), {320, 35, 73, 17}, {320, 37, 73, 16},
               DesignCaption(QStringLiteral("LGerman")), TopCentred, Menu.ShGerman, Menu.LGerman, ArialFont(11));
    // The second rectangle lies centred in the first: 5 in from left and right (45 - 40), 7 from
    // the top (95 - 88) and 7 from the bottom (30 - 7 - 16).
    MakeButton(Menu.Panel1, QStringLiteral("StartGame"), {40, 88, 150, 30}, {45, 95, 140, 16},
               DesignCaption(QStringLiteral("LStartGame")), TopCentred, Menu.ShStartGame, Menu.LStartGame,
               ArialFont(13));
    MakeButton(Menu.Panel1, QStringLiteral("HighScore"), {211, 88, 150, 30}, {216, 95, 140, 16},
               QStringLiteral("HIGH SCORE"), TopCentred, Menu.ShHighScore, Menu.LHighScore, ArialFont(13));
    MakeButton(Menu.Panel1, QStringLiteral("Help"), {40, 128, 150, 30}, {45, 135, 140, 16},
               DesignCaption(QStringLiteral("LHelp")), TopCentred, Menu.ShHelp, Menu.LHelp, ArialFont(13));
    MakeButton(Menu.Panel1, QStringLiteral("Quit"), {211, 128, 150, 30}, {216, 135, 140, 16},
               DesignCaption(QStringLiteral("LQuit")), TopCentred, Menu.ShQuit, Menu.LQuit, ArialFont(13));

    Menu.Label2 = new TLabel(QStringLiteral("Label2"), Menu.Panel1, {24, 192, 161, 16},
                             DesignCaption(QStringLiteral("Label2")), TopRight);
    Menu.Label4 = new TLabel(QStringLiteral("Label4"), Menu.Panel1, {199, 192, 3, 16}, QStringLiteral("|"));
    // LdeClick opens the same WebAddress(), so the text shown and the page opened cannot differ.
    Menu.Lde = new TLabel(QStringLiteral("Lde"), Menu.Panel1, {216, 192, 161, 16}, WebAddress());
    Menu.Lde->setFont(ArialFont(13, true, true));
    Menu.Lde->setCursor(Qt::PointingHandCursor);
}

// The type needs its scrubbix:: prefix here because the member Language hides it inside TForm1.
// The false selects the main window's captions; SwitchLanguage passes true for the help window.
void TForm1::ApplyMainCaptions(scrubbix::Language language) { ApplyCaptions(this, false, language); }

// Needs the menu's controls in place. When the file names no language, the member keeps its value
// and neither language button is lit. Unlike SwitchLanguage it plays no sound, saves nothing and
// leaves FormHelp's captions alone.
void TForm1::applyStartupLanguage() {
    const std::optional<scrubbix::Language> named = Menu.Memo3.language();
    if (!named)
        return;
    Language = *named;
    SetHighlighted(LanguageButton(*this, *named), true);
    ApplyMainCaptions(*named);
}

void TForm1::LStartGameMouseMove() { HoverMenuButton(*this, Menu.ShStartGame); }
void TForm1::LHighScoreMouseMove() { HoverMenuButton(*this, Menu.ShHighScore); }
void TForm1::LHelpMouseMove() { HoverMenuButton(*this, Menu.ShHelp); }
void TForm1::LQuitMouseMove() { HoverMenuButton(*this, Menu.ShQuit); }
void TForm1::LBackMouseMove() { HoverPageButton(*this, HighScore.ShBack, HighScore.LBack); }
void TForm1::LOKMouseMove() { HoverPageButton(*this, Entry.ShOK, Entry.LOK); }
void TForm1::LEnglishMouseMove() {
    HoverLanguageButton(*this, scrubbix::Language::English, Menu.ShEnglish, Menu.LEnglish);
}
void TForm1::LGermanMouseMove() { HoverLanguageButton(*this, scrubbix::Language::German, Menu.ShGerman, Menu.LGerman); }

void TForm1::LdeMouseMove() { Menu.Lde->setFontColor(LinkHover); }

void TForm1::Panel1MouseMove() {
    for (const Button& b : MenuButtons(*this))
        SetHighlighted(b, false);
    SetHighlighted(HighScore.ShBack, HighScore.LBack, false);
    SetHighlighted(Entry.ShOK, Entry.LOK, false);
    Menu.Lde->setFontColor(Qt::white);
    // The chosen language keeps its light: with German current, English is cleared here and the
    // German button is passed over below.
    if (Language != scrubbix::Language::English)
        SetHighlighted(Menu.ShEnglish, Menu.LEnglish, false);
    if (Language != scrubbix::Language::German)
        SetHighlighted(Menu.ShGerman, Menu.LGerman, false);
}

void TForm1::LHelpMouseUp() {
    PlaySound(sounds::MenuClick);
    // Without a help window the click is heard and nothing opens.
    if (FormHelp)
        FormHelp->ShowCentred(screen());
}

void TForm1::LQuitMouseUp() {
    // Uses playToEnd rather than PlaySound because close() follows at once and could cut the click
    // short.
    services.sound->playToEnd(path(sounds::MenuClick));
    close();
}

void TForm1::LdeClick() { services.url->open(WebAddress()); }

void TForm1::LEnglishClick() { SwitchLanguage(*this, scrubbix::Language::English); }
void TForm1::LGermanClick() { SwitchLanguage(*this, scrubbix::Language::German); }

} // namespace scrubbix
