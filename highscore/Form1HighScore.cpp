/*
 * Empty bodies for TForm1's high score handlers and SetUpHighScore: calling them changes nothing.
 */
#include "shell/Form1.h"

namespace scrubbix {

void SetUpHighScore(TForm1&) {}

void TForm1::LHighScoreMouseUp() {}
void TForm1::LBackMouseUp() {}
void TForm1::LOKClick() {}
void TForm1::Edit1KeyUp(int) {}
void TForm1::HighScoreQualificationTest() {}

} // namespace scrubbix
