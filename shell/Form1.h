#pragma once

// The main window keeps the names the game is described in, so each rule can be
// traced to its control. What they mean:
//   TForm1          the main window; FormHelp the help window it shows
//   DXDraw1         the drawing surface the scene is painted on
//   DXList1         the image list: the pictures the scene draws, by item name
//                   ("Hintergrund" the table, "Spieler" the cloth, "Punkt" the stain)
//   Memo3           the held language file (its first line: "1" English or "2" German)
//   AppDir          the program's folder, ending in '/': every file's path starts there
//   S               the game-wide state (game/GameState.h); Language 1 English, 2 German
//   Panel1          the menu panel; the status, high score and name pages lie on it
//   Image2          the game's title lettered over the menu
//   Label2          the credit line ("by Vostrand"); Label4 the "|" between it and Lde
//   Lde             the maker's web link
//   PAction         the status page shown during a game
//   LPunkte         the points ("Punkte"); Label3 is its caption
//   LHinweis        the notice line (a "Hinweis"): bonus and speed messages
//   Leben1..4       the life icons ("Leben": lives); Label1 is their caption
//   PMauer          the wall ("Mauer") the red bonus pushes across the track
//   PStart, Splash  the start panel and its logo; TStart holds it, TAusblenden
//                   ("fade out") slides it down
//   TAction         the game tick
//   TSchrift        the bonuses' blink ("Schrift": lettering) between their
//                   labelled and plain picture
//   THinweis        clears "More speed!"; THinweisBonus clears a bonus message
//   PHighScore      the high score page: Label5, Label26 and Label27 head the
//                   name, points and date columns; a rank's row is LNumber, LName,
//                   LPoints and LDate 1..5
//   PHighScoreNew   the name entry page: Label6 the congratulation, Label7 the
//                   request, Edit1 the name box
//   Sh...           the rounded outline behind a button; L... the button's caption
//                   (ShStartGame and LStartGame: START GAME)
//   "oben", "unten", "links", "rechts"  up, down, left, right: the player's direction
// A handler is named by its control and the event it answers: LStartGameMouseUp
// is a button release on START GAME, TActionTimer a tick of TAction; FormCreate,
// FormShow and FormKeyDown are the window's own. A handler bound to several
// controls (a button's outline and caption) bears the name of one of them.

#include "catalogue/PictureLoader.h"
#include "game/GameState.h"
#include "highscore/HighScoreStore.h"
#include "menu/LanguageFile.h"
#include "platform/Binder.h"
#include "platform/Services.h"
#include "platform/Surface.h"
#include "platform/SurfaceWidget.h"
#include "platform/TickTimer.h"
#include "widgets/Controls.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>

namespace scrubbix {

class TFormHelp;

// The width of the pages on the menu panel (status, high score, name entry) when shown.
inline constexpr int PageWidth = 385;

// The main window: one fixed arrangement of controls over the drawing surface.
// Handlers keep the names the controls bind them by and can be called directly;
// events from Qt reach them through the binder, which reports a GameError.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    void setHelpWindow(TFormHelp* help) { FormHelp = help; }

    // A handler run from outside the binder, through RunReported.
    void dispatch(const std::function<void()>& handler);
    // The same for timer ticks; they do nothing while an error box is open.
    void dispatchTimer(const std::function<void()>& handler);

    // Start-up and lifecycle.
    void FormCreate();
    void FormShow();
    void TStartTimer();
    void TAusblendenTimer();

    // Game: set-up, keys, tick, frames, blink and notice timers.
    void LStartGameMouseUp();
    void FormKeyDown(int key);
    void FormKeyPress();
    void TActionTimer();
    void TSchriftTimer();
    void THinweisTimer();
    void THinweisBonusTimer();
    void DrawSceneFrame();
    void DrawBackgroundFrame();

    // Menu: hover, clearing, actions, web link, language switch.
    void LStartGameMouseMove();
    void LHighScoreMouseMove();
    void LHelpMouseMove();
    void LQuitMouseMove();
    void LBackMouseMove();
    void LOKMouseMove();
    void LEnglishMouseMove();
    void LGermanMouseMove();
    void LdeMouseMove();
    void Panel1MouseMove();
    void LHelpMouseUp();
    void LQuitMouseUp();
    void LdeClick();
    void LEnglishClick();
    void LGermanClick();

    // High scores.
    void LHighScoreMouseUp();
    void LBackMouseUp();
    void LOKClick();
    void Edit1KeyUp(int key);
    void StoreWaitTimer();
    void HighScoreQualificationTest();

    // Applies the captions of the main window's language rows.
    void ApplyMainCaptions(scrubbix::Language language);

    // Game-wide state.
    GameState S;
    scrubbix::Language Language = scrubbix::Language::English;
    std::uint8_t BlinkPhase = 0;   // the shown bonus's picture: 0 labelled, 1 plain
    std::int32_t NewEntryRank = 0; // rank of the high score being stored
    QString AppDir;
    QString path(const QString& relative) const; // AppDir + a backslash relative path
    void PlaySound(const QString& relative);

    Services services;
    DrawSurface surface;
    ImageList DXList1;
    PictureLoader Pictures{DXList1, *services.errors}; // the stain's and the bonuses' files

    // Controls, by their names in the layout (objectName is the same), grouped
    // by the page they lie on. Stacking, bottom to top: the drawing surface, the
    // menu panel with its pages, the start panel, the wall.
    SurfaceWidget* DXDraw1 = nullptr;
    TPanel* PMauer = nullptr; // the wall
    TickTimer* TAction = nullptr;
    QTimer* TSchrift = nullptr; // the bonuses' blink

    struct MenuPage {
        TPanel* Panel1 = nullptr; // holds the menu and, over it, the other pages
        TImage* Image2 = nullptr;
        TShape* ShEnglish = nullptr;
        TLabel* LEnglish = nullptr;
        TShape* ShGerman = nullptr;
        TLabel* LGerman = nullptr;
        TShape* ShStartGame = nullptr;
        TLabel* LStartGame = nullptr;
        TShape* ShHighScore = nullptr;
        TLabel* LHighScore = nullptr;
        TShape* ShHelp = nullptr;
        TLabel* LHelp = nullptr;
        TShape* ShQuit = nullptr;
        TLabel* LQuit = nullptr;
        TLabel* Label2 = nullptr;
        TLabel* Label4 = nullptr;
        TLabel* Lde = nullptr;
        LanguageFile Memo3; // the language file
    } Menu{.Memo3 = LanguageFile(services.locations, QStringLiteral("Memo3"))};

    struct StatusPanel {
        TPanel* PAction = nullptr;
        TLabel* Label3 = nullptr;
        TLabel* LPunkte = nullptr;
        TLabel* LHinweis = nullptr;
        TLabel* Label1 = nullptr;
        std::array<TImage*, 4> Leben{};  // Leben1 .. Leben4
        QTimer* THinweis = nullptr;      // clears "More speed!"
        QTimer* THinweisBonus = nullptr; // clears a bonus message
    } Status;

    struct HighScorePage {
        TPanel* PHighScore = nullptr;
        TLabel* Label5 = nullptr;
        TLabel* Label26 = nullptr;
        TLabel* Label27 = nullptr;
        std::array<TLabel*, RankCount> LNumber{}; // LNumber1 .. LNumber5
        std::array<TLabel*, RankCount> LName{};
        std::array<TLabel*, RankCount> LPoints{};
        std::array<TLabel*, RankCount> LDate{};
        TShape* ShBack = nullptr;
        TLabel* LBack = nullptr;
        HighScoreStore Scores; // the high score file
        // A confirmed name waits here while another game stores: the store is
        // tried again at each tick of StoreWait until it gets its turn.
        QTimer* StoreWait = nullptr;
        QString waitingName{};
        std::chrono::steady_clock::time_point waitEnds{};
        // Seam: how long a confirmed name waits at most; tests shorten it.
        std::chrono::milliseconds storeLockWait = StoreLockWait;
    } HighScore{.Scores = HighScoreStore(services.locations)};

    struct NameEntryPage {
        TPanel* PHighScoreNew = nullptr;
        TLabel* Label6 = nullptr;
        TLabel* Label7 = nullptr;
        TEdit* Edit1 = nullptr;
        TShape* ShOK = nullptr;
        TLabel* LOK = nullptr;
    } Entry;

    struct StartPanel {
        TPanel* PStart = nullptr;
        TImage* Splash = nullptr;
        QTimer* TStart = nullptr;      // how long the panel stays
        QTimer* TAusblenden = nullptr; // its slide down
    } Start;

    TFormHelp* FormHelp = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void createLayout();
    void createMenu();           // the menu panel and its own controls
    void createStatusPanel();    // on the menu panel
    void createHighScorePages(); // the high score and name entry pages, on the menu panel
    void createTimers();
    void bindHandlers();
    void applyStartupLanguage(); // from Memo3's first line (already loaded)
    bool shown_ = false;
    const Binder<TForm1> binder_{*this, *services.errors};
};

} // namespace scrubbix
