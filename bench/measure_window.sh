#!/usr/bin/env bash
# Measures the game in a real window: exec to the first frame, resident memory, threads and CPU of all the
# process's threads (in % of one core) over a span, for one start of `tdr95` with the given arguments.
#
#   DISPLAY=:N bench/measure_window.sh [-g GAMEDIR] [-w SECONDS_BEFORE] [-s SECONDS_MEASURED] [-- ARGS...]
#
# Run it under `Xvfb :N -screen 0 1280x1024x24` with `openbox` (Debian's xvfb and openbox packages). The
# game runs with a private HOME and XDG folders (its settings, scores and instance marker are its own), the
# disk sound driver into /dev/null (a working sound device) and TDR_REPORT_FIRST_FRAME, and is ended with
# SIGTERM (its normal exit sequence). Prints one line:
#   first_frame_ms=... rss_mib=... threads=... cpu_percent=... renderer-related threads: N
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# The X server, window manager and tools these measurements need.
source "$here/scripts/deps.sh"
tdr_install_deps measure
gamedir=$here/build-release/gamedir
before=3
span=15
while [[ $# -gt 0 ]]; do
  case $1 in
    -g) gamedir=$2; shift 2 ;;
    -w) before=$2; shift 2 ;;
    -s) span=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[[ -n ${DISPLAY:-} ]] || { echo "DISPLAY is not set (run under Xvfb)" >&2; exit 2; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
cd "$gamedir"
start=$(date +%s.%N)
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null TDR_REPORT_FIRST_FRAME=1 \
  ./tdr95 "$@" 2>"$home/stderr" &
pid=$!
sleep "$before"
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(cpu); t0=$(date +%s.%N)
sleep "$span"
c1=$(cpu); t1=$(date +%s.%N)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
threads=$(awk '/^Threads/ {print $2}' "/proc/$pid/status")
names=$(cat /proc/$pid/task/*/comm | sort | uniq -c | awk '{printf "%s%s:%s", sep, $2, $1; sep=","}')
kill -TERM "$pid" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
first=$(awk '/^first frame at/ {print $4}' "$home/stderr")
awk -v s="$start" -v f="${first:-0}" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    -v rss="$rss" -v hwm="$hwm" -v th="$threads" -v names="$names" 'BEGIN {
  ff = f > 0 ? sprintf("%.0f", (f - s) * 1000) : "none";
  printf "first_frame_ms=%s rss_mib=%.1f peak_rss_mib=%.1f threads=%d cpu_percent=%.2f threads_by_name=%s\n",
         ff, rss / 1024, hwm / 1024, th, 100 * (c1 - c0) / hz / (t1 - t0), names }'
