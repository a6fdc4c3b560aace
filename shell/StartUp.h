#pragma once

#include "menu/LanguageFile.h"
#include "platform/Paths.h"

#include <QString>

class QScreen;

namespace scrubbix {

// From now on memory that runs out where no handler catches it (Qt's own
// start-up, the making of the windows, anything outside a handler later) ends
// the program with one line on standard error and exit status 1, at once and
// without unwinding through half-made windows. Any other failure that ends the
// program still ends it as before.
void EndOnOutOfMemory();

// Every thread takes its memory from the one heap the program starts with.
// By default glibc gives each thread that allocates a heap of its own and
// reserves 64 MiB of address space for each: with Qt's threads and the sound
// output's, more than all the rest of the game, so that a limit on address
// space (ulimit -v) that the game fits in would stop Qt's start-up. The
// player's own choice (MALLOC_ARENA_MAX, GLIBC_TUNABLES) stays.
void UseOneHeap();

// The fewest bits a pixel the game's drawing works with: fewer give black
// windows, and the name box's cursor crashes Qt's painting.
inline constexpr int MinimumScreenDepth = 15;

// What the player is told on a screen of `depth` bits a pixel that the game
// cannot draw on.
QString UnusableScreenText(int depth, Language language);

// The language the language file names where it can be read now, else English:
// for what is said before the main window reads the file itself.
Language LanguageBeforeTheWindows(const DataLocations& locations);

// True when the game can draw on the screen. Otherwise the player is told why
// on standard error, and the program is to end with exit status 1. Qt paints
// nothing at such a depth, its message box included (a black window).
bool ScreenCanShowTheGame(const QScreen* screen, const DataLocations& locations);

} // namespace scrubbix
