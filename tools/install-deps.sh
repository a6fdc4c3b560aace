#!/usr/bin/env bash
# Installs the Debian 12 and 13 packages the game needs to build and start
# (make run); SCRUBBIX_TEST_TOOLS=1 adds the test kit (make test), the other
# SCRUBBIX_*_TOOLS the tools of their targets. Only what is missing is
# installed; sudo is used when not running as root. Nothing asks a question.
# Usage: tools/install-deps.sh [PACKAGE...]   (PACKAGEs: a script's own extras)
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-wayland libgl-dev
  libjpeg62-turbo-dev libpulse-dev libspeexdsp-dev
  fonts-liberation2
)
# The test kit: GoogleTest and Benchmark, the real-window tests' Xvfb and
# openbox, the pictures they take, the date tests' locales. openbox's package
# makes itself the x-window-manager and x-session-manager alternatives where
# nothing of higher priority is installed, which is why a player's make run
# goes without it.
if [ "${SCRUBBIX_TEST_TOOLS:-0}" = 1 ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils xdotool openbox imagemagick desktop-file-utils locales python3)
fi
if [ "${SCRUBBIX_DEV_TOOLS:-0}" = 1 ]; then
  packages+=(clang-format clang-tidy clang libclang-rt-14-dev)
fi
# Building and checking the Debian package, and trying it on a fresh Debian root.
if [ "${SCRUBBIX_PACKAGE_TOOLS:-0}" = 1 ]; then
  packages+=(dpkg-dev lintian appstream debootstrap desktop-file-utils xvfb xauth xdotool openbox imagemagick python3)
  # make reproducible-check: where two builds differ, it shows where.
  packages+=(diffoscope-minimal)
fi
# The sound tests start their own PulseAudio, and PipeWire with its PulseAudio
# service and WirePlumber on a private D-Bus, and record their sinks;
# tools/sound-check.py does the same by hand. A desktop that already has one
# of the two servers keeps it alone, as the other would start beside it in
# every session of its users: there the other server's tests are skipped. CI
# and a machine with neither get both.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }
if [ "${SCRUBBIX_TEST_TOOLS:-0}" = 1 ] || [ "${SCRUBBIX_SOUND_TOOLS:-0}" = 1 ]; then
  packages+=(pulseaudio-utils dbus-daemon)
  pulse=(pulseaudio)
  pipewire=(pipewire pipewire-bin pipewire-pulse wireplumber)
  if [ "${CI:-}" = true ]; then
    packages+=("${pulse[@]}" "${pipewire[@]}")
  elif installed pipewire-pulse; then
    packages+=("${pipewire[@]}")
  elif installed pulseaudio; then
    packages+=("${pulse[@]}")
  else
    packages+=("${pulse[@]}" "${pipewire[@]}")
  fi
fi
if [ "${SCRUBBIX_SOUND_TOOLS:-0}" = 1 ]; then
  packages+=(python3-numpy)
fi
# make fuzz: clang 14 and its libFuzzer and sanitizer runtimes.
if [ "${SCRUBBIX_FUZZ_TOOLS:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # No question, whoever runs this: sudo would drop an exported
  # DEBIAN_FRONTEND, and a package's question (tzdata's time zone) would wait
  # for an answer; a changed configuration file keeps the machine's version.
  # Another apt may hold the lock for a while; wait for it instead of failing.
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
  $sudo "${apt[@]}" update -qq
  $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# The locales of the date tests (tools/test-locales.txt); only the test targets
# ask for them, so playing never touches the system's locales.
[ "${SCRUBBIX_TEST_LOCALES:-0}" = 1 ] || exit 0
mapfile -t test_locales < <(sed -e '/^#/d' -e '/^ *$/d' "$(dirname "$0")/test-locales.txt")
need_gen=0
for entry in "${test_locales[@]}"; do
  l=${entry% *}
  # locale -a lists ja_JP.EUC-JP as ja_JP.eucjp.
  listed="${l%%.*}.$(echo "${l#*.}" | tr -d - | tr '[:upper:]' '[:lower:]')"
  if ! locale -a 2>/dev/null | grep -qix "$listed"; then
    $sudo sed -i "s/^# *\(${entry}\)\$/\1/" /etc/locale.gen
    grep -q "^${entry}\$" /etc/locale.gen || echo "${entry}" | $sudo tee -a /etc/locale.gen >/dev/null
    need_gen=1
  fi
done
[ "$need_gen" = 1 ] && $sudo locale-gen
exit 0
