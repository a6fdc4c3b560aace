#!/usr/bin/env bash
# The game's share of a core while it is played, next to two programs built
# from bench/play/ that run on the game's own 60 Hz tick: the floor repaints
# the whole 750 x 550 picture every frame, the reference moves a 64 x 64 box
# over it and updates only the old and the new box (the least Qt Widgets can
# do for the game's job, sending frames as the game does). For each of RUNS
# runs the three are started together on one private X server with openbox
# and take the front in turn, TURNS of the player's turns (0.8 s each) at a
# time, until each has been played for PLAY_SECONDS. Only the one in front
# ticks (the game stands still behind another window, and so do the other
# two), so all three are measured under the same state of a shared, noisy
# machine. The medians and the ratios come from this one run.
#
#   tools/play-cpu.sh [PROGRAM]          PROGRAM: the game, build/scrubbix by default
#
# Environment:
#   RUNS (3), PLAY_SECONDS (15), TURNS (3), IDLE_SECONDS (10), DISPLAY_NUMBER (77)
#   BUILD       the build folder the floor and the reference are built in (build)
#   SERVER      xvfb (default), or xephyr: Xephyr nested in an Xvfb on
#               HOST_DISPLAY_NUMBER (DISPLAY_NUMBER + 1 by default)
#   GAME_ENV    extra environment for the game and the reference, e.g. "QT_XCB_NO_MITSHM=0"
#   SCREENSHOT  a PNG file to take of the screen at the end of each play
#
# The game is copied with its data folders into a temporary folder, so a
# played game never writes into the build. The game is played by xdotool:
# START GAME, then left and right along the top band until the time is up,
# Enter before each turn to go on after a lost life. The floor and the
# reference get the same keys at the same pace, so all three pay alike for
# the player's input.
#
# What it needs beyond the project's own packages (Xephyr, python3) comes
# through tools/install-deps.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD:-$here/build}")
runs=${RUNS:-3}
play_seconds=${PLAY_SECONDS:-15}
turns=${TURNS:-3}
idle_seconds=${IDLE_SECONDS:-10}
display=":${DISPLAY_NUMBER:-77}"
server=${SERVER:-xvfb}
read -r -a game_env <<<"${GAME_ENV:-}"

extra=(python3)
[ "$server" = xephyr ] && extra+=(xserver-xephyr)
"$here/tools/install-deps.sh" "${extra[@]}"

targets=(play_floor play_reference)
[ $# -eq 0 ] && targets+=(scrubbix)
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
program=$(realpath "${1:-$build/scrubbix}")
floor=$build/bench/play_floor
reference=$build/bench/play_reference
read -r start_x start_y < <(python3 "$here/tools/window_places.py" START_GAME)

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/game"
cp "$program" "$work/game/"
for d in "$here"/data/*/; do
  d=$(basename "$d")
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
# Whole numbers as %.0f: awk's %d stops at 2^31 (2.1 s).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The three programs of a run, by name: process, window, and the CPU time
# (theirs and the X server's) and wall time summed over their slices.
declare -A pid_of win_of cpu_of xcpu_of time_of turn_of

# Gives the program named $1 the front for one slice of TURNS turns, 0.8 s
# apart, the first at once: Enter and Left, Enter and Right, and so on, the
# next slice going on where this one stopped. With an odd number of turns the
# moment a window takes or loses the front falls after a Left and after a
# Right in turn, so the game's cloth stays on its stretch of the top band.
# The measured part starts 0.3 s in, once the windows uncovered by the raise
# are painted again, and ends when the last turn's 0.8 s are over.
slice() {
  local name=$1 a b xa xb t0 t1 start k turn=${turn_of[$1]}
  xdotool windowactivate --sync "${win_of[$name]}" >/dev/null 2>&1 || true
  start=$(now_ns)
  for k in $(seq 0 $((turns - 1))); do
    wait_until $((start + k * 800000000))
    xdotool key Return "$turn"
    [ "$turn" = Left ] && turn=Right || turn=Left
    if [ "$k" -eq 0 ]; then
      wait_until $((start + 300000000))
      a=$(cpu_ns "${pid_of[$name]}") xa=$(cpu_ns "$server_pid") t0=$(now_ns)
    fi
  done
  turn_of[$name]=$turn
  wait_until $((start + turns * 800000000))
  b=$(cpu_ns "${pid_of[$name]}") xb=$(cpu_ns "$server_pid") t1=$(now_ns)
  cpu_of[$name]=$((${cpu_of[$name]} + b - a))
  xcpu_of[$name]=$((${xcpu_of[$name]} + xb - xa))
  time_of[$name]=$((${time_of[$name]} + t1 - t0))
}

# Sleeps until the time $1 (nanoseconds), if it is still to come.
wait_until() {
  local left=$(($1 - $(now_ns)))
  [ "$left" -gt 0 ] && sleep "$(awk -v n="$left" 'BEGIN { printf "%.3f", n / 1e9 }')"
  return 0
}

# The program named $1's share of a core over its slices (and the X server's
# while it was in front).
slices_share() { share 0 "${cpu_of[$1]}" 0 "${time_of[$1]}"; }
slices_xshare() { share 0 "${xcpu_of[$1]}" 0 "${time_of[$1]}"; }

# The frame rate the paced program named $1 reported when it ended.
rate() { sed -n "s/^$1: .* \([0-9.]*\) a second$/\1/p" "$work/$1.log"; }

# Starts the program named $1, whose window title matches $2, as the command
# that follows, its output in its log, with nothing measured yet.
start_program() {
  local name=$1 title=$2
  shift 2
  "$@" >"$work/$name.log" 2>&1 &
  pid_of[$name]=$!
  pids+=("$!")
  win_of[$name]=$(window_of "$title")
  cpu_of[$name]=0 xcpu_of[$name]=0 time_of[$name]=0 turn_of[$name]=Left
}

stop_program() {
  local name=$1
  kill "${pid_of[$name]}"
  if [ "$name" = game ]; then
    wait "${pid_of[$name]}" 2>/dev/null || true
  else
    wait "${pid_of[$name]}" || { echo "$name ended with a failure; its output:" >&2; cat "$work/$name.log" >&2; exit 1; }
  fi
}

floors=() xfloors=() floor_rates=() refs=() xrefs=() ref_rates=()
plays=() xplays=() idles=() rss=() ratios=() floor_ratios=()
# Slices of TURNS turns until each program has been played for PLAY_SECONDS.
slices=$(((play_seconds * 10 + turns * 8 - 1) / (turns * 8)))
for run in $(seq "$runs"); do
  start_program floor '^floor$' "$floor"
  start_program reference '^reference$' env "${game_env[@]}" "$reference"
  start_program game '^Scrubbix!$' env "${game_env[@]}" "$game"

  win=${win_of[game]}
  gpid=${pid_of[game]}
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool mousemove --window "$win" 5 5
  sleep 3 # the start panel slides away
  a=$(cpu_ns $gpid) t0=$(now_ns)
  sleep "$idle_seconds"
  b=$(cpu_ns $gpid) t1=$(now_ns)
  idles+=("$(share "$a" "$b" "$t0" "$t1")")

  xdotool mousemove --window "$win" "$start_x" "$start_y" click 1 # START GAME
  sleep 0.5
  xdotool mousemove --window "$win" 5 5 key Right
  sleep 1.2
  for _ in $(seq "$slices"); do
    for name in floor reference game; do slice "$name"; done
  done
  if ! kill -0 $gpid 2>/dev/null; then
    echo "run $run: the game ended while played; its output:" >&2
    cat "$work/game.log" >&2
    exit 1
  fi
  [ -n "${SCREENSHOT:-}" ] && import -window root "$SCREENSHOT"
  rss+=("$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/$gpid/status)")
  for name in floor reference game; do stop_program "$name"; done
  floors+=("$(slices_share floor)") xfloors+=("$(slices_xshare floor)") floor_rates+=("$(rate floor)")
  refs+=("$(slices_share reference)") xrefs+=("$(slices_xshare reference)") ref_rates+=("$(rate reference)")
  plays+=("$(slices_share game)") xplays+=("$(slices_xshare game)")
  ratios+=("$(ratio "${plays[-1]}" "${refs[-1]}")")
  floor_ratios+=("$(ratio "${plays[-1]}" "${floors[-1]}")")
  echo "run $run: floor ${floors[-1]} % (${floor_rates[-1]} frames/s), reference ${refs[-1]} %" \
    "(${ref_rates[-1]} frames/s), play ${plays[-1]} % (${ratios[-1]}x the reference, ${floor_ratios[-1]}x the floor)," \
    "menu ${idles[-1]} %, resident ${rss[-1]} MB; X server: floor ${xfloors[-1]} %, reference ${xrefs[-1]} %," \
    "play ${xplays[-1]} %"
done

echo "server $server, $runs runs of ${play_seconds} s each in slices of $turns turns, medians:"
echo "  floor (whole frame at 60 Hz)      $(median "${floors[@]}") % of a core, $(median "${floor_rates[@]}") frames/s"
echo "  reference (two boxes at 60 Hz)    $(median "${refs[@]}") % of a core, $(median "${ref_rates[@]}") frames/s"
echo "  game while played                 $(median "${plays[@]}") % of a core"
echo "  ratio game / reference            $(median "${ratios[@]}")x"
echo "  ratio game / floor                $(median "${floor_ratios[@]}")x"
echo "  game idle in the menu             $(median "${idles[@]}") % of a core"
echo "  game resident memory              $(median "${rss[@]}") MB"
echo "  X server: floor $(median "${xfloors[@]}") %, reference $(median "${xrefs[@]}") %, game $(median "${xplays[@]}") % of a core"
echo "  load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
