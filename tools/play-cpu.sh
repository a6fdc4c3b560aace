#!/usr/bin/env bash
# The game's share of a core while it is played, next to the floor of a
# full-frame loop: a bare Qt program, built here, that repaints a 750 x 550
# picture 60 times a second. Both run in turn on one private X server with
# openbox, RUNS times; the medians and their ratio come from this one run.
#
#   tools/play-cpu.sh [PROGRAM]          PROGRAM: the game, build/scrubbix by default
#
# Environment:
#   RUNS (3), PLAY_SECONDS (15), IDLE_SECONDS (10), DISPLAY_NUMBER (77)
#   SERVER      xvfb (default), or xephyr: Xephyr nested in an Xvfb on
#               HOST_DISPLAY_NUMBER (DISPLAY_NUMBER + 1 by default)
#   GAME_ENV    extra environment for the game only, e.g. "QT_XCB_NO_MITSHM=0"
#   SCREENSHOT  a PNG file to take of the screen at the end of each play
#
# The game is copied with its data folders into a temporary folder, so a
# played game never writes into the build. The game is played by xdotool:
# START GAME, then right and left along the top band until the time is up,
# Enter before each turn to go on after a lost life.
#
# Needs Xvfb, openbox, xdotool, g++ and Qt's development files, which the
# project's own install step brings; Xephyr only this script uses. Whatever of
# them is missing is installed with apt-get.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/scrubbix}")
runs=${RUNS:-3}
play_seconds=${PLAY_SECONDS:-15}
idle_seconds=${IDLE_SECONDS:-10}
display=":${DISPLAY_NUMBER:-77}"
server=${SERVER:-xvfb}
read -r -a game_env <<<"${GAME_ENV:-}"

need=(xvfb openbox xdotool)
[ "$server" = xephyr ] && need+=(xserver-xephyr)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The floor: the least a loop that sends the whole frame 60 times a second costs.
cat >"$work/floor.cpp" <<'EOF'
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class Floor : public QWidget {
public:
    Floor() {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x & 255, y & 255, (x * y) & 255));
        setAttribute(Qt::WA_OpaquePaintEvent);
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] {
            update();
            schedule();
        });
        clock.start();
        schedule();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }

private:
    void schedule() {
        due += 1'000'000'000 / 60;
        timer.start(int(std::max<qint64>(1, (due - clock.nsecsElapsed()) / 1'000'000)));
    }
    QImage picture{750, 550, QImage::Format_RGB32};
    QTimer timer;
    QElapsedTimer clock;
    qint64 due = 0;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Floor floor;
    floor.setWindowTitle(QStringLiteral("floor"));
    floor.setFixedSize(750, 550);
    floor.show();
    return app.exec();
}
EOF
# shellcheck disable=SC2046
g++ -O2 -fPIC -std=c++17 "$work/floor.cpp" -o "$work/floor" $(pkg-config --cflags --libs Qt6Widgets)

mkdir -p "$work/game"
cp "$program" "$work/game/"
for d in Sounds Pictures Help Language "High Score"; do
  [ -d "$(dirname "$program")/$d" ] && cp -r "$(dirname "$program")/$d" "$work/game/"
done
game="$work/game/$(basename "$program")"

case "$server" in
  xvfb)
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    ;;
  xephyr)
    host=":${HOST_DISPLAY_NUMBER:-$((${DISPLAY_NUMBER:-77} + 1))}"
    Xvfb "$host" -screen 0 1100x850x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    DISPLAY=$host Xephyr "$display" -screen 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    ;;
  *) echo "SERVER is xvfb or xephyr" >&2; exit 2 ;;
esac
server_pid=${pids[-1]}
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# CPU time of a process, all its threads, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
now_ns() { date +%s%N; }
# Percent of one core used by process $1 between two readings.
share() { awk -v a="$1" -v b="$2" -v t0="$3" -v t1="$4" 'BEGIN { printf "%.2f", 100 * (b - a) / (t1 - t0) }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

window_of() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { echo "no window named $1" >&2; exit 1; }
  echo "$w"
}

floors=() plays=() idles=() ratios=() rss=() xplays=() xfloors=()
for run in $(seq "$runs"); do
  "$work/floor" >/dev/null 2>&1 &
  fpid=$!
  pids+=($fpid)
  window_of '^floor$' >/dev/null
  sleep 1
  a=$(cpu_ns $fpid) xa=$(cpu_ns "$server_pid") t0=$(now_ns)
  sleep "$play_seconds"
  b=$(cpu_ns $fpid) xb=$(cpu_ns "$server_pid") t1=$(now_ns)
  floors+=("$(share "$a" "$b" "$t0" "$t1")")
  xfloors+=("$(share "$xa" "$xb" "$t0" "$t1")")
  kill $fpid
  wait $fpid 2>/dev/null || true

  env "${game_env[@]}" "$game" >"$work/game.log" 2>&1 &
  gpid=$!
  pids+=($gpid)
  win=$(window_of '^Scrubbix!$')
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool mousemove --window "$win" 5 5
  sleep 3 # the start panel slides away
  a=$(cpu_ns $gpid) t0=$(now_ns)
  sleep "$idle_seconds"
  b=$(cpu_ns $gpid) t1=$(now_ns)
  idles+=("$(share "$a" "$b" "$t0" "$t1")")

  xdotool mousemove --window "$win" 290 270 click 1 # START GAME
  sleep 0.5
  xdotool mousemove --window "$win" 5 5 key Right
  sleep 1.2
  a=$(cpu_ns $gpid) xa=$(cpu_ns "$server_pid") t0=$(now_ns)
  end=$((t0 + play_seconds * 1000000000))
  turn=Left
  while [ "$(now_ns)" -lt "$end" ]; do
    xdotool key Return "$turn"
    [ "$turn" = Left ] && turn=Right || turn=Left
    sleep 0.8
  done
  b=$(cpu_ns $gpid) xb=$(cpu_ns "$server_pid") t1=$(now_ns)
  if ! kill -0 $gpid 2>/dev/null; then
    echo "run $run: the game ended while played; its output:" >&2
    cat "$work/game.log" >&2
    exit 1
  fi
  plays+=("$(share "$a" "$b" "$t0" "$t1")")
  xplays+=("$(share "$xa" "$xb" "$t0" "$t1")")
  [ -n "${SCREENSHOT:-}" ] && import -window root "$SCREENSHOT"
  rss+=("$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/$gpid/status)")
  kill $gpid
  wait $gpid 2>/dev/null || true
  ratios+=("$(awk -v g="${plays[-1]}" -v f="${floors[-1]}" 'BEGIN { printf "%.2f", g / f }')")
  echo "run $run: floor ${floors[-1]} %, play ${plays[-1]} % (${ratios[-1]}x), menu ${idles[-1]} %," \
    "resident ${rss[-1]} MB; X server: floor ${xfloors[-1]} %, play ${xplays[-1]} %"
done

echo "server $server, $runs runs of ${play_seconds} s, medians:"
echo "  floor (full repaint at 60 Hz)  $(median "${floors[@]}") % of a core"
echo "  game while played              $(median "${plays[@]}") % of a core"
echo "  ratio game / floor             $(median "${ratios[@]}")x"
echo "  game idle in the menu          $(median "${idles[@]}") % of a core"
echo "  game resident memory           $(median "${rss[@]}") MB"
echo "  X server: floor $(median "${xfloors[@]}") %, game $(median "${xplays[@]}") % of a core"
echo "  load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
