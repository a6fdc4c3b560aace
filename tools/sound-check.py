#!/usr/bin/env python3
"""Listens to the game's sounds as a player hears them.

Starts its own sound server with a null sink (PulseAudio, or with --server
pipewire PipeWire with its PulseAudio service and WirePlumber on a private
D-Bus), an Xvfb with openbox, and the game (copied with its data folders into
a scratch folder); drives the real window with xdotool and records the sink's
monitor with parecord. Each sound's start is found by matching the recording
against the game's own sound files (normalised cross-correlation of each
file's opening): a start is where the recording holds a file's opening, and
it names the file. A sound is heard whole when the recording holds the whole
file from there, or cut when the next sound starts before its end.

  1. 20 hovers 1 s apart (START GAME, HIGH SCORE in turn): 20 starts;
  2. 20 hovers 150 ms apart: 20 starts;
  3. PLAY_SECONDS (60) of play, steered by looking at the window: the stains
     wiped (seen on the screen) against the sounds heard, by file;
  4. the QUIT click, in a fresh start of the game: heard whole (0.13 s)
     before the window closes;
  5. the sound server killed while the game runs (hovers go on, nothing
     hangs), then started again: 6 hovers, beginning on the button that is
     not lit, heard again.
It also reports the median latency hover -> sound start (measured from
before the hover is sent, so an upper bound), the game's CPU share idle in
the menu with the server running, and its resident memory.

  tools/sound-check.py [--server pulseaudio|pipewire] [PROGRAM]
      PROGRAM: build/scrubbix by default

Run by hand (not by make test); takes about two minutes. Needs the servers,
pulseaudio-utils, python3-numpy, Xvfb, openbox, xdotool, x11-utils and
imagemagick (SCRUBBIX_SOUND_TOOLS=1 tools/install-deps.sh).
Environment: DISPLAY_NUMBER (91), PLAY_SECONDS (60), KEEP (a folder to keep the
recordings of the play and of the last part in), PILOT_LOG=1 (only the play, with each look of the pilot logged).
"""


import argparse
import os
import runpy
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import types
import wave

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RATE = 44100
THRESHOLD = 0.02 * 32768

# The cloth's steering comes from play-check.py, the places of the labels
# from window_places.py.
pc = types.SimpleNamespace(**runpy.run_path(os.path.join(HERE, "play-check.py"), run_name="play_check"))
from window_places import HIGH_SCORE, QUIT, START_GAME  # noqa: E402

started = time.monotonic()


def log(message):
    print(f"[{time.monotonic() - started:6.1f} s] {message}", flush=True)


class Recorder:
    """parecord's raw output, read as it comes: the time of each sample is
    known from the earliest-arriving read (a read can come late, never early)."""

    def __init__(self, env, device):
        self.proc = subprocess.Popen(
            ["parecord", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             f"--device={device}", "--latency-msec=5"],
            stdout=subprocess.PIPE, env=env)
        self.data = bytearray()
        self.offset = None  # monotonic time of sample 0
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            self.data += chunk
            t0 = now - (len(self.data) // 2) / RATE
            if self.offset is None or t0 < self.offset:
                self.offset = t0

    def wait_running(self):
        deadline = time.monotonic() + 10
        while self.offset is None and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.offset is None:
            sys.exit("sound-check: parecord records nothing")

    def samples(self, t_from, t_to):
        """The recorded samples between two monotonic times."""
        a = max(0, int((t_from - self.offset) * RATE))
        b = min(len(self.data) // 2, int((t_to - self.offset) * RATE))
        if b <= a:
            return []
        return struct.unpack(f"<{b - a}h", bytes(self.data[2 * a:2 * b]))

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Library:
    """The game's sound files; a start in a recording is where it holds the
    opening of one of them."""

    OPENING = RATE * 3 // 100  # 30 ms: enough to tell the files apart
    # The opening is taken this far into a file, and a sound is compared from
    # there on: a server's monitor may leave out the first few milliseconds
    # of a stream that starts (PulseAudio's null sink, up to 5 ms).
    SKIP = RATE // 100
    MATCH = 0.9  # normalised correlation of an opening heard

    def __init__(self, folder):
        self.sounds = {}  # name -> samples from the first audible one on
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".wav"):
                continue
            with wave.open(os.path.join(folder, name)) as w:
                n = w.getnframes()
                data = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64)
                if w.getnchannels() > 1:
                    data = data.reshape(-1, w.getnchannels()).mean(axis=1)
            loud = np.nonzero(np.abs(data) > THRESHOLD)[0]
            if len(loud):
                self.sounds[name[:-4]] = data[loud[0]:loud[-1] + 1]

    def length(self, name):
        return len(self.sounds[name]) / RATE

    @staticmethod
    def correlation(x, template):
        """The normalised cross-correlation of the template at every place of x."""
        n = len(x) + len(template)
        size = 1 << (n - 1).bit_length()
        num = np.fft.irfft(np.fft.rfft(x, size) * np.conj(np.fft.rfft(template, size)), size)[:len(x) - len(template) + 1]
        energy = np.concatenate(([0.0], np.cumsum(x * x)))
        window = energy[len(template):] - energy[:-len(template)]
        return num / (np.sqrt(np.maximum(window, 1e-9)) * np.linalg.norm(template))

    @staticmethod
    def matches(heard, sound):
        """Whether the heard stretch is the sound's start over its length."""
        n = min(len(heard), len(sound))
        if n == 0:
            return False
        h, w = heard[:n], sound[:n]
        return float(np.dot(h, w)) / (np.linalg.norm(h) * np.linalg.norm(w) + 1e-9) > Library.MATCH

    def find(self, samples):
        """(onset, end, name, whole) in seconds from the recording's start for
        each sound start, in time order; end is where the file's audible part
        ends or the next sound starts, whole whether the recording holds the
        file over that stretch."""
        x = np.asarray(samples, dtype=np.float64)
        hits = []
        for name, sound in self.sounds.items():
            template = sound[self.SKIP:self.SKIP + self.OPENING]
            if len(x) <= len(template) or len(template) < self.OPENING // 2:
                continue
            c = self.correlation(x, template)
            for at in np.nonzero(c > self.MATCH)[0]:
                lo, hi = max(0, at - len(template) // 2), at + len(template) // 2
                if c[at] == c[lo:hi].max() and at >= self.SKIP:
                    hits.append((int(at) - self.SKIP, -c[at], name))
        # Where several files' openings match at one place, the best one; an
        # opening heard inside a sound that goes on as its file is part of it
        # (the files share some of their notes).
        starts = []
        for at, _, name in sorted(hits):
            if starts:
                last_at, last_name = starts[-1]
                if at - last_at < self.OPENING:
                    continue
                last = self.sounds[last_name]
                if at < last_at + len(last) and self.matches(x[last_at + self.SKIP:at + self.OPENING],
                                                             last[self.SKIP:]):
                    continue
            starts.append((at, name))
        found = []
        for k, (at, name) in enumerate(starts):
            sound = self.sounds[name]
            end = min(at + len(sound), starts[k + 1][0] if k + 1 < len(starts) else len(x))
            found.append((at / RATE, end / RATE, name, self.matches(x[at + self.SKIP:end], sound[self.SKIP:])))
        return found


class World:
    def __init__(self, program, server):
        self.work = tempfile.mkdtemp(prefix="sound-check-")
        self.procs = []
        self.kind = server
        runtime = os.path.join(self.work, "runtime")
        home = os.path.join(self.work, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        self.display = f":{os.environ.get('DISPLAY_NUMBER', '91')}"
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=home, DISPLAY=self.display,
                        XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_STATE_HOME=os.path.join(home, "state"),
                        PULSE_SERVER=f"unix:{runtime}/pulse/native",
                        DBUS_SESSION_BUS_ADDRESS=f"unix:path={runtime}/bus")
        for name in ("PULSE_SINK", "PULSE_LATENCY_MSEC", "PIPEWIRE_REMOTE"):
            self.env.pop(name, None)
        os.environ["DISPLAY"] = self.display  # for the screenshots of play-check.py
        if server == "pipewire":
            # WirePlumber needs a session bus; it stays when the server is killed.
            self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={runtime}/bus"])
            self.wait_for(["test", "-S", f"{runtime}/bus"], "the D-Bus session bus")
        self.server = []
        self.start_server()
        self.spawn(["Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"])
        self.wait_for(["xdotool", "getmouselocation"], "the X server")
        self.spawn(["openbox"])
        time.sleep(0.5)
        self.game_dir = os.path.join(self.work, "game")
        os.makedirs(self.game_dir)
        shutil.copy2(program, self.game_dir)
        for d in ("Sounds", "Pictures", "Help", "Language", "High Score"):
            src = os.path.join(os.path.dirname(program), d)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(self.game_dir, d))
        self.program = os.path.join(self.game_dir, os.path.basename(program))

    def stop_server(self):
        for p in reversed(self.server):
            p.kill()
            p.wait()
            self.procs.remove(p)
        self.server = []

    def start_server(self):
        if self.kind == "pulseaudio":
            self.server = [self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                       "--log-target=stderr", "-L", "module-native-protocol-unix",
                                       "-L", "module-null-sink sink_name=check rate=44100"])]
            self.wait_for(["pactl", "info"], "the sound server")
            return
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.server = [self.spawn(["pipewire"])]
        self.wait_for(["test", "-S", f"{runtime}/pipewire-0"], "pipewire")
        self.server += [self.spawn(["wireplumber"]), self.spawn(["pipewire-pulse"])]
        self.wait_for(["pactl", "info"], "pipewire-pulse")
        subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=check", "rate=48000", "channels=2"],
                       env=self.env, check=True, capture_output=True)
        # WirePlumber may choose another sink first; the game plays to the default one.
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            subprocess.run(["pactl", "set-default-sink", "check"], env=self.env, capture_output=True)
            out = subprocess.run(["pactl", "get-default-sink"], env=self.env, capture_output=True, text=True).stdout
            if out.strip() == "check":
                return
            time.sleep(0.1)
        sys.exit("sound-check: the null sink did not become the default")

    def spawn(self, cmd):
        p = subprocess.Popen(cmd, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    def wait_for(self, cmd, what):
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if subprocess.run(cmd, env=self.env, capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        sys.exit(f"sound-check: {what} did not start")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def start_game(self):
        game = subprocess.Popen([self.program], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        window = None
        while time.monotonic() < deadline and not window:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Scrubbix!$"],
                                 env=self.env, capture_output=True, text=True).stdout.split()
            window = out[0] if out else None
            time.sleep(0.1)
        if not window:
            sys.exit("sound-check: no Scrubbix! window")
        self.xdotool("windowactivate", "--sync", window)
        time.sleep(2.5)  # the start panel slides away
        return game, window, pc.window_origin(window)

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
        for p in self.procs:
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        if os.environ.get("KEEP"):
            os.makedirs(os.environ["KEEP"], exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)


def cpu_seconds(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024
    return 0.0


def hovers(world, origin, count, spacing, first=START_GAME):
    """Hovers START GAME and HIGH SCORE in turn, from `first` on; the monotonic
    time before each."""
    times = []
    order = (START_GAME, HIGH_SCORE) if first == START_GAME else (HIGH_SCORE, START_GAME)
    for i in range(count):
        place = order[i % 2]
        due = (times[0] if times else time.monotonic()) + i * spacing
        while time.monotonic() < due:
            time.sleep(0.002)
        times.append(time.monotonic())
        world.xdotool("mousemove", str(origin[0] + place[0]), str(origin[1] + place[1]))
    return times


def whole(found):
    """How many of the starts were heard whole, or until the next sound started."""
    return sum(1 for _, _, _, w in found if w)


def latencies(onsets, times):
    out = []
    for t in times:
        after = [o for o in onsets if t - 0.005 <= o <= t + 0.3]
        if after:
            out.append(after[0] - t)
    return out


class Pilot:
    """Steers the cloth to the stain by looking at the window. Turns are timed
    from the cloth's speed, since a look at the window takes a tenth of a second."""

    def __init__(self, world, window, table):
        self.world, self.screen, self.table = world, pc.Screen(window, None), table
        self.direction = None
        self.last = None  # (time, player)
        self.speed = 0.0
        self.speeds = []
        self.still = 0
        self.stain = None
        self.looks = 0
        self.wiped = 0

    def press(self, key):
        self.world.xdotool("key", key)
        self.direction = key

    def step(self):
        t = time.monotonic()
        frame = self.screen.grab()
        t = (t + time.monotonic()) / 2
        player = pc.find_player(frame)
        self.looks += 1
        if self.looks % 2 == 0 or self.stain is None:
            stain = pc.find_stain(frame, self.table, player)
            if stain and self.stain and abs(stain[0] - self.stain[0]) + abs(stain[1] - self.stain[1]) > 20:
                self.wiped += 1
            if stain:
                self.stain = stain
        if player is None:
            return
        if self.last:
            dt = t - self.last[0]
            moved = abs(player[0] - self.last[1][0]) + abs(player[1] - self.last[1][1])
            if dt > 0 and moved > 0:
                self.speeds = (self.speeds + [moved / dt])[-5:]
                self.speed = statistics.median(self.speeds)
            self.still = self.still + 1 if moved == 0 else 0
        self.last = (t, player)
        if self.still >= 3:  # crashed: the next life
            self.world.xdotool("key", "Return")
            self.direction, self.still, self.last, self.speed, self.speeds = None, 0, None, 0.0, []
            time.sleep(0.3)
            return
        if not self.stain:
            return
        plan = decide(player, self.stain)
        if os.environ.get("PILOT_LOG"):
            log(f"cloth {player} ({self.speed:.0f} px/s {self.direction}), stain {self.stain}: {plan}")
        if plan is None:
            return
        key, then = plan
        if then and then[0] == "for" and (self.speed < 50 or self.direction not in ("Right", "Left", "Up", "Down")):
            then = None  # a sidestep needs the speed
        if then and then[0] == "for":
            # A sidestep: the side key for as long as the distance takes, then on.
            _, distance, after = then
            self.press(key)
            time.sleep(max(0.0, distance / self.speed - 0.012))
            self.press(after)
            self.last = None
            return
        if key != self.direction:
            self.press(key)
        if then and self.speed > 50:
            _, axis, target, after = then
            sign = 1 if key in ("Right", "Down") else -1
            distance = (target - player[axis]) * sign - self.speed * (time.monotonic() - t)
            if distance <= self.speed * 0.2:
                time.sleep(max(0.0, distance / self.speed - 0.012))
                self.press(after)
                self.last = None


def regions_of_player(x, y):
    r = set()
    if y <= 90:
        r.add("top")
    if y >= 400:
        r.add("bottom")
    if x <= 90:
        r.add("left")
    if x >= 600:
        r.add("right")
    return r


LANES = {"top": (10, 80), "bottom": (410, 480), "left": (10, 80), "right": (610, 680)}


def decide(player, stain):
    """(key, then) that bring the cloth (top-left corner) over the stain's
    middle: the key to go on with now, then None, ("for", distance, key) for a
    sidestep of that many pixels followed by key, or ("at", axis, coordinate,
    key) for a turn where the cloth reaches that coordinate."""
    px, py = player
    cx, cy = stain[0] + 15, stain[1] + 15
    sreg = set()
    if cy < 150:
        sreg.add("top")
    if cy > 400:
        sreg.add("bottom")
    if cx < 150:
        sreg.add("left")
    if cx > 600:
        sreg.add("right")
    preg = regions_of_player(px, py)
    if not preg:
        return None
    common = sreg & preg
    if common:
        band = sorted(common)[0]
        lo, hi = LANES[band]
        if band in ("top", "bottom"):
            along = "Right" if cx > px + 30 else "Left"
            ty = min(max(cy - 30, lo), hi)
            if abs(py - ty) > 22:
                return ("Down" if ty > py else "Up"), ("for", abs(ty - py), along)
            return along, None
        along = "Down" if cy > py + 30 else "Up"
        tx = min(max(cx - 30, lo), hi)
        if abs(px - tx) > 22:
            return ("Right" if tx > px else "Left"), ("for", abs(tx - px), along)
        return along, None
    if preg & {"top", "bottom"}:
        column = "left" if "left" in sreg else "right" if "right" in sreg else ("left" if px < 345 else "right")
        tx = sum(LANES[column]) / 2
        vertical = "Down" if cy > py + 30 else "Up"
        if abs(px - tx) <= 12:
            return vertical, None
        return ("Right" if tx > px else "Left"), ("at", 0, tx, vertical)
    band = "top" if "top" in sreg else "bottom" if "bottom" in sreg else ("top" if py < 245 else "bottom")
    ty = sum(LANES[band]) / 2
    horizontal = "Right" if cx > px + 30 else "Left"
    if abs(py - ty) <= 12:
        return horizontal, None
    return ("Down" if ty > py else "Up"), ("at", 1, ty, horizontal)


def keep(name, samples):
    """Writes samples into the KEEP folder, when one is given."""
    if not os.environ.get("KEEP"):
        return
    os.makedirs(os.environ["KEEP"], exist_ok=True)
    with wave.open(os.path.join(os.environ["KEEP"], name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def main():
    parser = argparse.ArgumentParser(description="Listens to the game's sounds as a player hears them.")
    parser.add_argument("--server", choices=("pulseaudio", "pipewire"), default="pulseaudio")
    parser.add_argument("program", nargs="?", default=os.path.join(ROOT, "build", "scrubbix"))
    args = parser.parse_args()
    program = os.path.realpath(args.program)
    play_seconds = float(os.environ.get("PLAY_SECONDS", "60"))
    world = World(program, args.server)
    library = Library(os.path.join(world.game_dir, "Sounds"))
    rec = Recorder(world.env, "check.monitor")
    rec.wait_running()
    report = {}
    try:
        game, window, origin = world.start_game()
        log(f"game {program} started")
        world.xdotool("mousemove", str(origin[0] + 5), str(origin[1] + 5))
        time.sleep(1)
        c0, w0 = cpu_seconds(game.pid), time.monotonic()
        time.sleep(10)
        report["idle CPU in the menu, % of a core"] = f"{100 * (cpu_seconds(game.pid) - c0) / (time.monotonic() - w0):.2f}"

        for count, spacing in () if os.environ.get("PILOT_LOG") else ((20, 1.0), (20, 0.15)):
            world.xdotool("mousemove", str(origin[0] + 5), str(origin[1] + 5))
            time.sleep(1)
            times = hovers(world, origin, count, spacing)
            time.sleep(1)
            samples = rec.samples(times[0] - 0.2, times[-1] + 0.8)
            base = times[0] - 0.2
            found = library.find(samples)
            moves = [f for f in found if f[2] == "Menu Move"]
            lat = latencies([o + base for o, _, _, _ in moves], times)
            report[f"{count} hovers {int(spacing * 1000)} ms apart: starts heard / Menu Move / heard whole or cut"] = \
                f"{len(found)} / {len(moves)} / {whole(moves)}"
            if lat:
                report[f"{count} hovers {int(spacing * 1000)} ms apart: latency median, max ms"] = \
                    f"{1000 * statistics.median(lat):.0f}, {1000 * max(lat):.0f} ({len(lat)} measured)"
            log(f"{count} hovers {spacing} s apart: {len(found)} starts")

        # Play: START GAME, then steer for a minute.
        world.xdotool("mousemove", str(origin[0] + 5), str(origin[1] + 5))
        time.sleep(0.5)
        table = pc.Screen(window, None).grab()
        world.xdotool("mousemove", str(origin[0] + START_GAME[0]), str(origin[1] + START_GAME[1]))
        time.sleep(0.3)
        world.xdotool("click", "1")
        time.sleep(0.5)
        world.xdotool("mousemove", str(origin[0] + 5), str(origin[1] + 5))
        pilot = Pilot(world, window, table)
        play_start = time.monotonic()
        c0 = cpu_seconds(game.pid)
        while time.monotonic() < play_start + play_seconds and game.poll() is None:
            pilot.step()
        play_end = time.monotonic()
        report["resident memory after play, MB"] = f"{resident_mb(game.pid):.1f}"
        report["CPU while played (with the pilot's screenshots), % of a core"] = \
            f"{100 * (cpu_seconds(game.pid) - c0) / (play_end - play_start):.1f}"
        time.sleep(2)
        samples = rec.samples(play_start, play_end + 1.5)
        keep("play.wav", samples)
        heard = {}
        found = library.find(samples)
        report[f"{play_seconds:.0f} s of play: starts heard / heard whole or cut"] = \
            f"{len(found)} / {whole(found)}"
        for _, _, name, _ in found:
            heard[name] = heard.get(name, 0) + 1
        report[f"{play_seconds:.0f} s of play: stains wiped (seen)"] = str(pilot.wiped)
        report[f"{play_seconds:.0f} s of play: starts heard, by file"] = \
            ", ".join(f"{n} {k}" for k, n in sorted(heard.items())) or "none"
        log(f"play: {pilot.wiped} stains wiped, heard {heard}")
        game.terminate()
        game.wait(10)

        # QUIT, in a fresh start.
        game, window, origin = world.start_game()
        x, y = origin[0] + QUIT[0], origin[1] + QUIT[1]
        world.xdotool("mousemove", str(x - 3), str(y))
        time.sleep(0.6)
        world.xdotool("mousemove", str(x), str(y))
        time.sleep(0.6)
        clicked = time.monotonic()
        world.xdotool("click", "1")
        game.wait(10)
        closed = time.monotonic()
        time.sleep(0.5)
        samples = rec.samples(clicked - 0.05, closed + 0.4)
        s = [(o + clicked - 0.05, e + clicked - 0.05, w) for o, e, n, w in library.find(samples) if n == "Menu Click"]
        if s:
            onset, end, complete = s[0]
            # Heard whole: the recording holds the whole file, over before the game had ended.
            heard_whole = complete and end - onset >= library.length("Menu Click") - 0.001 and end <= closed + 0.01
            report["QUIT click: heard, length, ended before the window closed"] = \
                f"yes, {1000 * (end - onset):.0f} ms, {'yes' if heard_whole else 'no'} " \
                f"(closed {1000 * (closed - clicked):.0f} ms after the click)"
        else:
            report["QUIT click: heard, length, ended before the window closed"] = \
                f"no (closed {1000 * (closed - clicked):.0f} ms after the click)"

        # The sound server goes away while the game runs, and comes back.
        rec.stop()
        game, window, origin = world.start_game()
        world.stop_server()
        before = time.monotonic()
        hovers(world, origin, 3, 1.0)
        report["server gone: 3 hovers 1 s apart took, s; the game still runs"] = \
            f"{time.monotonic() - before:.1f}; {'yes' if game.poll() is None else 'no'}"
        world.start_server()
        rec = Recorder(world.env, "check.monitor")
        rec.wait_running()
        time.sleep(3)  # a new connection is tried at most every 3 s
        # The pointer rests on START GAME since the hovers while the server was
        # gone, so it is lit: the hovers begin on HIGH SCORE.
        times = hovers(world, origin, 6, 1.0, first=HIGH_SCORE)
        time.sleep(0.5)
        samples = rec.samples(times[0] - 0.1, times[-1] + 0.5)
        found = library.find(samples)
        report["server back: starts heard in 6 hovers 1 s apart / heard whole"] = f"{len(found)} / {whole(found)}"
        game.terminate()
        game.wait(10)
    finally:
        rec.stop()
        keep("recording.wav", struct.unpack(f"<{len(rec.data) // 2}h", bytes(rec.data[:len(rec.data) // 2 * 2])))
        world.close()
    print(f"sound-check of {program} on {args.server} ({time.monotonic() - started:.0f} s):")
    for k, v in report.items():
        print(f"  {k:70} {v}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
