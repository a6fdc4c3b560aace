/*
 * Defines the game's set-up and the form's key, mouse and timer handlers, all with empty bodies.
 */
#include "shell/Form1.h"

namespace scrubbix {

void SetUpGame(TForm1&) {}

void TForm1::LStartGameMouseUp() {}
void TForm1::FormKeyDown(int) {}
void TForm1::FormKeyPress() {}
void TForm1::TActionTimer() {}
void TForm1::THinweisTimer() {}
void TForm1::THinweisBonusTimer() {}

} // namespace scrubbix
