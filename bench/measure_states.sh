#!/usr/bin/env bash
# CPU of the game in each of its states, in a real window: the front end's screens driven by keys as a
# player would, and a round of each level. Prints one line per state: its name and the CPU of all the
# process's threads in % of one core over the span measured.
#
#   DISPLAY=:N bench/measure_states.sh [-g GAMEDIR] [-s SECONDS] [-p PICTURES_DIR] [STATE...]
#
# Run it under `Xvfb :N -screen 0 1280x1024x24` with `openbox` (Debian's xvfb, openbox and xdotool; with
# -p, x11-apps and netpbm: a screenshot of each state is kept there, to see that the keys reached the state
# named). States: choice title credits menu scene round game_over editor round1 .. round8 (a round of each
# level started with --round L 1); all of them without arguments. Each run has a private HOME and XDG
# folders, the disk sound driver into /dev/null (a working sound device), and ends with SIGTERM.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# The X server, window manager and tools these measurements need.
source "$here/scripts/deps.sh"
tdr_install_deps measure
gamedir=$here/build-release/gamedir
span=8
intro=10  # the intro, until the choice screen takes keys
pictures=""
while [[ $# -gt 0 ]]; do
  case $1 in
    -g) gamedir=$2; shift 2 ;;
    -s) span=$2; shift 2 ;;
    -p) pictures=$2; mkdir -p "$pictures"; shift 2 ;;
    *) break ;;
  esac
done
[[ -n ${DISPLAY:-} ]] || { echo "DISPLAY is not set (run under Xvfb)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is missing (apt-get install xdotool)" >&2; exit 2; }
states=("$@")
[[ ${#states[@]} -gt 0 ]] || states=(choice title credits menu scene round game_over editor
                                     round1 round2 round3 round4 round5 round6 round7 round8)
home=$(mktemp -d)
pid=""
cleanup() {
  [[ -n $pid ]] && { kill -TERM "$pid" 2>/dev/null; sleep 0.5; kill -KILL "$pid" 2>/dev/null; } || true
  rm -rf "$home"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

start_game() {
  rm -rf "$home"/* && mkdir -p "$home/run" && chmod 700 "$home/run"
  (cd "$gamedir" && exec env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
     XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
     ./tdr95 "$@" 2>/dev/null) &
  pid=$!
}
stop_game() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
# Keys go to the game's window, focused once after it appeared (the window manager may not have given it
# the focus); each is held a little, so that a pass of the game's loop sees it down.
focus() {
  local window
  window=$(xdotool search --sync --limit 1 --pid "$pid" 2>/dev/null | head -1)
  [[ -n $window ]] && xdotool windowactivate --sync "$window" 2>/dev/null || true
}
key() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; }
# Prints "NAME CPU" for the next `span` seconds of the running game.
measure() {
  local name=$1 c0 c1 t0 t1
  [[ -n $pictures ]] && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/$name.png" 2>/dev/null
  c0=$(awk '{print $14 + $15}' "/proc/$pid/stat"); t0=$(date +%s.%N)
  sleep "$span"
  c1=$(awk '{print $14 + $15}' "/proc/$pid/stat"); t1=$(date +%s.%N)
  awk -v n="$name" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN { printf "%-10s %5.2f%%\n", n, 100 * (c1 - c0) / hz / (t1 - t0) }'
}

for state in "${states[@]}"; do
  case $state in
    choice) start_game; sleep 2; focus; sleep $((intro - 2)); measure choice; stop_game ;;
    # The title lasts 15 s without input; the credits follow it; a key ends them into the menu.
    title) start_game; sleep 2; focus; sleep $((intro - 2)); key g; sleep 7; measure title; stop_game ;;
    credits) start_game; sleep 2; focus; sleep $((intro - 2)); key g; sleep 21; measure credits; stop_game ;;
    menu) start_game; sleep 2; focus; sleep $((intro - 2)); key g; sleep 4.5; key space; sleep 3; measure menu; stop_game ;;
    # Enter in the menu starts a game: its level scene, then the round.
    scene) start_game; sleep 2; focus; sleep $((intro - 2)); key g; sleep 4.5; key space; sleep 3; key Return; sleep 0.7
           measure scene; stop_game ;;
    round) start_game; sleep 2; focus; sleep $((intro - 2)); key g; sleep 4.5; key space; sleep 3; key Return; sleep 12
           measure round; stop_game ;;
    # F4 ends the running game: the game-over screen.
    game_over) start_game; sleep 2; focus; sleep $((intro - 2)); key g; sleep 4.5; key space; sleep 3; key Return; sleep 12; key F4
               sleep 1; measure game_over; stop_game ;;
    editor) start_game; sleep 2; focus; sleep $((intro - 2)); key c; sleep 4; xdotool mousemove 640 632 click 1; sleep 5; measure editor; stop_game ;;
    round[1-8]) start_game --round "${state#round}" 1; sleep 3; measure "$state"; stop_game ;;
    *) echo "unknown state $state" >&2 ;;
  esac
done
