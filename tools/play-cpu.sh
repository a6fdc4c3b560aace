#!/usr/bin/env bash
# The game's share of a core while it is played, next to two programs built
# from bench/play/ that run on the game's own 60 Hz tick: the floor repaints
# the whole 750 x 550 picture every frame, the reference moves a 64 x 64 box
# over it and updates only the old and the new box (the least Qt Widgets can
# do for the game's job, sending frames as the game does). All three run in
# turn on one private X server with openbox, RUNS times; the medians and the
# ratios come from this one run.
#
#   tools/play-cpu.sh [PROGRAM]          PROGRAM: the game, build/scrubbix by default
#
# Environment:
#   RUNS (3), PLAY_SECONDS (15), IDLE_SECONDS (10), DISPLAY_NUMBER (77)
#   BUILD       the build folder the floor and the reference are built in (build)
#   SERVER      xvfb (default), or xephyr: Xephyr nested in an Xvfb on
#               HOST_DISPLAY_NUMBER (DISPLAY_NUMBER + 1 by default)
#   GAME_ENV    extra environment for the game and the reference, e.g. "QT_XCB_NO_MITSHM=0"
#   SCREENSHOT  a PNG file to take of the screen at the end of each play
#
# The game is copied with its data folders into a temporary folder, so a
# played game never writes into the build. The game is played by xdotool:
# START GAME, then right and left along the top band until the time is up,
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

# Presses the player's keys into the active window until PLAY_SECONDS from
# $1 (nanoseconds) have gone by: Enter, then a turn, every 0.8 s.
play_keys() {
  local end=$(($1 + play_seconds * 1000000000)) turn=Left
  while [ "$(now_ns)" -lt "$end" ]; do
    xdotool key Return "$turn"
    [ "$turn" = Left ] && turn=Right || turn=Left
    sleep 0.8
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Runs one of the paced programs for PLAY_SECONDS, its keys pressed as the
# game's are; sets its share of a core, the X server's, and its frames a
# second as it reported them at the end.
paced() {
  local name=$1 a b xa xb t0 t1 pid
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  xdotool windowactivate --sync "$(window_of "^$name\$")" >/dev/null 2>&1 || true # the tick runs only while active
  sleep 1
  a=$(cpu_ns $pid) xa=$(cpu_ns "$server_pid") t0=$(now_ns)
  play_keys "$t0"
  b=$(cpu_ns $pid) xb=$(cpu_ns "$server_pid") t1=$(now_ns)
  kill $pid
  wait $pid || { echo "$name ended with a failure; its output:" >&2; cat "$work/$name.log" >&2; exit 1; }
  cpu=$(share "$a" "$b" "$t0" "$t1") xcpu=$(share "$xa" "$xb" "$t0" "$t1")
  rate=$(sed -n "s/^$name: .* \([0-9.]*\) a second$/\1/p" "$work/$name.log")
}

floors=() xfloors=() floor_rates=() refs=() xrefs=() ref_rates=()
plays=() xplays=() idles=() rss=() ratios=() floor_ratios=()
for run in $(seq "$runs"); do
  paced floor "$floor"
  floors+=("$cpu") xfloors+=("$xcpu") floor_rates+=("$rate")
  paced reference env "${game_env[@]}" "$reference"
  refs+=("$cpu") xrefs+=("$xcpu") ref_rates+=("$rate")

  env "${game_env[@]}" "$game" >"$work/game.log" 2>&1 &
  gpid=$!
  pids+=("$gpid")
  win=$(window_of '^Scrubbix!$')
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
  a=$(cpu_ns $gpid) xa=$(cpu_ns "$server_pid") t0=$(now_ns)
  play_keys "$t0"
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
  ratios+=("$(ratio "${plays[-1]}" "${refs[-1]}")")
  floor_ratios+=("$(ratio "${plays[-1]}" "${floors[-1]}")")
  echo "run $run: floor ${floors[-1]} % (${floor_rates[-1]} frames/s), reference ${refs[-1]} %" \
    "(${ref_rates[-1]} frames/s), play ${plays[-1]} % (${ratios[-1]}x the reference, ${floor_ratios[-1]}x the floor)," \
    "menu ${idles[-1]} %, resident ${rss[-1]} MB; X server: floor ${xfloors[-1]} %, reference ${xrefs[-1]} %," \
    "play ${xplays[-1]} %"
done

echo "server $server, $runs runs of ${play_seconds} s, medians:"
echo "  floor (whole frame at 60 Hz)      $(median "${floors[@]}") % of a core, $(median "${floor_rates[@]}") frames/s"
echo "  reference (two boxes at 60 Hz)    $(median "${refs[@]}") % of a core, $(median "${ref_rates[@]}") frames/s"
echo "  game while played                 $(median "${plays[@]}") % of a core"
echo "  ratio game / reference            $(median "${ratios[@]}")x"
echo "  ratio game / floor                $(median "${floor_ratios[@]}")x"
echo "  game idle in the menu             $(median "${idles[@]}") % of a core"
echo "  game resident memory              $(median "${rss[@]}") MB"
echo "  X server: floor $(median "${xfloors[@]}") %, reference $(median "${xrefs[@]}") %, game $(median "${xplays[@]}") % of a core"
echo "  load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
