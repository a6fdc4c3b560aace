/*
 * Empty bodies for TForm1's menu handlers and SetUpMenu: pointer moves, clicks and language
 * choices that reach them leave the form and its labels as they were.
 */
#include "shell/Form1.h"

namespace scrubbix {

void SetUpMenu(TForm1&) {}

void TForm1::LStartGameMouseMove() {}
void TForm1::LHighScoreMouseMove() {}
void TForm1::LHelpMouseMove() {}
void TForm1::LQuitMouseMove() {}
void TForm1::LBackMouseMove() {}
void TForm1::LOKMouseMove() {}
void TForm1::LEnglishMouseMove() {}
void TForm1::LGermanMouseMove() {}
void TForm1::LdeMouseMove() {}
void TForm1::Panel1MouseMove() {}
void TForm1::LHelpMouseUp() {}
void TForm1::LQuitMouseUp() {}
void TForm1::LdeClick() {}
void TForm1::LEnglishClick() {}
void TForm1::LGermanClick() {}

} // namespace scrubbix
