#!/usr/bin/env python3
"""Plays one game of Scrubbix! in a real window, as a player would: with the
pointer and the keyboard (xdotool) and by looking at the window (screenshots).

It switches the game to German, starts a game, finds the stain on the track
and steers the cloth through it, then lets it crash until the game is over,
enters a name and quits; it fails when no stain was wiped up. Screenshots of each step go to the
folder given. Usage: play-check.py SCREENSHOT_DIR   (DISPLAY names the screen)
"""

import os
import subprocess
import sys
import time

from window_places import BACK, GERMAN, QUIT, START_GAME

# The cloth's box (60 x 60) may turn out of a band of the track into a column
# only where it is clear of the black middle: x >= 600 or x <= 90, y >= 400 or
# y <= 90; the outer edge is at 690 and 490.
PLAYER = 60
STAIN = 30

started = time.monotonic()


def log(message):
    print(f"[{time.monotonic() - started:6.1f} s] {message}", flush=True)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def find_window():
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Scrubbix!$"],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.2)
    sys.exit("play-check: no Scrubbix! window within 60 s")


def window_origin(window):
    # xwininfo's absolute corner; xdotool's geometry counts a frame's offset twice.
    info = subprocess.run(["xwininfo", "-id", window], check=True, capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        name, _, value = line.strip().partition(":")
        values[name] = value.strip()
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


class Frame:
    """One screenshot of the window's client area, as RGB bytes."""

    def __init__(self, ppm):
        # P6 header: magic, width, height, maximum, then the RGB bytes.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.rgb = ppm[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]


def on_track(x, y):
    return x < 150 or x >= 600 or y < 150 or y >= 400


def best_box(counts, span):
    """Top-left cell of the span x span block of cells with the largest sum."""
    best, where = -1, (0, 0)
    rows, cols = len(counts), len(counts[0])
    for cy in range(rows - span + 1):
        for cx in range(cols - span + 1):
            total = sum(sum(counts[cy + k][cx:cx + span]) for k in range(span))
            if total > best:
                best, where = total, (cx, cy)
    return best, where


def is_cloth(r, g, b):
    return b > 150 and b > r + 35 and g > r + 15


def find_player(frame):
    """Top-left corner of the cloth (60 x 60): the block of cells holding the
    most of its pale blue (a stain is half as wide), then the middle of the
    cloth's pixels in and around that block."""
    cell = 10
    cols, rows = frame.width // cell, frame.height // cell
    counts = [[sum(is_cloth(*frame.pixel(cx * cell + dx, cy * cell + dy)) for dx in (2, 7) for dy in (2, 7))
               for cx in range(cols)] for cy in range(rows)]
    span = PLAYER // cell
    best, (bx, by) = best_box(counts, span)
    if best < span * span:
        return None
    xs, ys = [], []
    for y in range(max(0, by * cell - 10), min(frame.height, by * cell + PLAYER + 10), 2):
        for x in range(max(0, bx * cell - 10), min(frame.width, bx * cell + PLAYER + 10), 2):
            if is_cloth(*frame.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    return round(sum(xs) / len(xs)) - PLAYER // 2, round(sum(ys) / len(ys)) - PLAYER // 2


def find_stain(frame, table, player):
    """Top-left corner of the stain (30 x 30): the block of the track that
    differs most from the bare table, away from the cloth."""
    cell = 5
    cols, rows = frame.width // cell, frame.height // cell
    counts = [[0] * cols for _ in range(rows)]
    for cy in range(rows):
        for cx in range(cols):
            x, y = cx * cell + 2, cy * cell + 2
            if not on_track(x, y):
                continue
            if player and player[0] - 10 <= x < player[0] + PLAYER + 10 and player[1] - 10 <= y < player[1] + PLAYER + 10:
                continue
            a, b = frame.pixel(x, y), table.pixel(x, y)
            counts[cy][cx] = int(sum(abs(p - q) for p, q in zip(a, b)) > 90)
    best, (bx, by) = best_box(counts, STAIN // cell)
    return (bx * cell, by * cell) if best >= 6 else None


class Screen:
    def __init__(self, window, shots):
        self.window = window
        self.shots = shots

    def grab(self):
        return Frame(subprocess.run(["import", "-silent", "-window", self.window, "-depth", "8", "ppm:-"],
                                    check=True, capture_output=True).stdout)

    def save(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-silent", "-window", self.window, path], check=True)
        log(f"screenshot {name}")

    def player(self):
        return find_player(self.grab())


def click(origin, place):
    x, y = origin[0] + place[0], origin[1] + place[1]
    xdotool("mousemove", str(x - 3), str(y))  # the pointer enters the button first
    time.sleep(0.2)
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)
    xdotool("click", "1")
    time.sleep(0.4)


def key(name):
    xdotool("key", name)


def route(stain):
    """The first key, and the turn that brings the stain under the cloth's
    middle: (axis, coordinate, key), or None where the first key does it."""
    sx, sy = stain
    if sy <= 95:  # top band: straight on from the start
        return "Right", None
    if sy >= 425:  # bottom band: down the left column, then along it
        return "Down", (1, min(max(sy - 15, 400), 490), "Right")
    if sx <= 90:  # left column: straight down
        return "Down", None
    return "Right", (0, min(max(sx - 15, 600), 690), "Down")  # right column


def go(screen, stain):
    """Drives the cloth from its start through the stain. Turns a little early,
    by the way the cloth goes while a screenshot is taken and looked at."""
    first, turn = route(stain)
    log(f"stain at {stain}: {first}" + (f", then {turn[2]} at {'xy'[turn[0]]} = {turn[1]}" if turn else ""))
    key(first)
    if not turn:
        return
    axis, target, second = turn
    last = None
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        t = time.monotonic()
        at = screen.player()
        if at is None:
            continue
        if last:
            speed = (at[axis] - last[1][axis]) / (t - last[0])  # pixels a second
            lag = time.monotonic() - t + 0.02
            if at[axis] + speed * lag >= target:
                key(second)
                log(f"at {at} (going {speed:.0f} px/s): {second}")
                return
        last = (t, at)
    log("no turn made")


def main():
    shots = sys.argv[1]
    os.makedirs(shots, exist_ok=True)
    window = find_window()
    log(f"window {window}")
    xdotool("windowactivate", "--sync", window)
    time.sleep(2.5)  # the start panel shows for a second, then slides away
    origin = window_origin(window)
    screen = Screen(window, shots)
    screen.save("01-menu.png")
    table = screen.grab()  # the bare track, for finding the stain on it

    click(origin, GERMAN)
    screen.save("02-german.png")
    click(origin, START_GAME)
    screen.save("03-game-start.png")

    # Each life drives through the stain until one has been wiped up; then
    # the cloth is left to run into the edge.
    wiped = False
    for life in range(3):
        if life > 0:
            key("Return")  # the next life; or, after the last one, the end of the game
            time.sleep(0.5)
        frame = screen.grab()
        stain = find_stain(frame, table, find_player(frame))
        if wiped or stain is None:
            key("Right")
        else:
            go(screen, stain)
        time.sleep(3)
        screen.save(f"04-life-{life + 1}.png")
        frame = screen.grab()
        now = find_stain(frame, table, find_player(frame))
        if stain and not wiped and (now is None or abs(now[0] - stain[0]) + abs(now[1] - stain[1]) > 20):
            wiped = True
            log(f"stain wiped up; the next one lies at {now}")
    key("Return")
    time.sleep(1)
    screen.save("05-name-entry.png")
    xdotool("type", "--delay", "80", "Tester")
    key("Return")
    time.sleep(1)
    screen.save("06-high-score.png")
    click(origin, BACK)
    click(origin, QUIT)
    log("quit")
    return 0 if wiped else 1


if __name__ == "__main__":
    sys.exit(main())
