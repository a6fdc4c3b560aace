#pragma once

#include <QClipboard>

namespace scrubbix {

// How frames reach an X server, decided before the application connects: by
// the socket, unless the player has set QT_XCB_NO_MITSHM (0 keeps Qt's shared
// memory, any other value is Qt's own).
void ChooseX11ImageTransfer();

// Whether the program that holds the clipboard (or the X11 selection) answers
// within `timeoutMs`, asked on a connection of its own which formats it has.
// Reading its text through Qt waits for it up to 5 s a question, three
// questions for a text: a program that is stopped or hung would freeze the
// game that long. True where there is nothing to wait for: no X server (Qt
// then reads another platform's clipboard), no owner, or the game owns it.
bool ClipboardOwnerAnswers(QClipboard::Mode mode, int timeoutMs);

} // namespace scrubbix
