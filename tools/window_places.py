#!/usr/bin/env python3
"""Where the scripts that play the game click: the centres of the menu's
labels in the main window's client area, from the boxes the
window gives them (shell/Form1Menu.cpp, shell/Form1HighScore.cpp).

tools/play-check.py imports it; tools/play-cpu.sh asks it for one place:
    python3 tools/window_places.py START_GAME      prints "290 270"
"""

import sys

MENU_PANEL = (175, 167)  # the menu's panel in the window
HIGH_SCORE_PANEL = (MENU_PANEL[0] + 8, MENU_PANEL[1] + 8)  # the high score page in the menu's panel


def centre(panel, x, y, width, height):
    """The middle of a label's box (x, y, width, height) in its panel."""
    return panel[0] + x + width // 2, panel[1] + y + height // 2


GERMAN = centre(MENU_PANEL, 320, 37, 73, 16)
START_GAME = centre(MENU_PANEL, 45, 95, 140, 16)
HIGH_SCORE = centre(MENU_PANEL, 216, 95, 140, 16)
QUIT = centre(MENU_PANEL, 216, 135, 140, 16)
BACK = centre(HIGH_SCORE_PANEL, 122, 175, 140, 16)

PLACES = {"GERMAN": GERMAN, "START_GAME": START_GAME, "HIGH_SCORE": HIGH_SCORE, "QUIT": QUIT, "BACK": BACK}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in PLACES:
        sys.exit(f"usage: window_places.py {'|'.join(PLACES)}")
    print(*PLACES[sys.argv[1]])
