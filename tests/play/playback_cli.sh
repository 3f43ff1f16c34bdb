#!/usr/bin/env bash
# playback_cli.sh TDR95 REPLAYS
# What `tdr95 --play` and `--timedemo` do with what is not a recording they can play, run as a player's
# script would run them: a folder, a FIFO and a huge sparse file are refused at once with the reason; a
# start refused by another copy of the game says so and fails, while a headless timedemo runs beside
# that copy, writes no settings and says nothing. Each run is bounded by `timeout`: a hang fails the test
# instead of holding it. (A recording whose input opens a dialog it does not hold is ReplayDialogsTest's,
# and a kept find in the corpus of the recording fuzz target.)
set -euo pipefail
game=$1
replays=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$tmp/runtime" "$tmp/config" "$tmp/data"
chmod 700 "$tmp/runtime"

# run EXPECTED_STATUS ARGS...: the game in a private environment; its output in $tmp/out and $tmp/err.
run() {
  local expected=$1 status=0
  shift
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$tmp/runtime" \
      XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
      timeout 120 "$game" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
  [[ $status -ne 124 ]] || fail "tdr95 $* hung"
  [[ $status -eq $expected ]] || { cat "$tmp/out" "$tmp/err"; fail "tdr95 $* exited $status, not $expected"; }
}
said() { grep -q -- "$1" "$tmp/err" || { cat "$tmp/err"; fail "no \"$1\" in what tdr95 said"; }; }

# Files that are no recording: refused before anything is read, with the reason.
mkdir "$tmp/folder"
mkfifo "$tmp/fifo"
truncate -s 4G "$tmp/sparse.tdrrec" 2>/dev/null || truncate -s 1G "$tmp/sparse.tdrrec"
for mode in --play --timedemo; do
  run 1 "$mode" "$tmp/folder" --headless
  said "cannot play .*: it is a folder"
  run 1 "$mode" "$tmp/fifo" --headless
  said "it is not a regular file"
  run 1 "$mode" "$tmp/sparse.tdrrec" --headless
  said "it is larger than 64 MiB"
done

# Another copy holds the single-instance lock. A --play is refused with its message and fails; a headless
# timedemo needs no lock, plays the whole game and leaves no settings behind.
exec {lock}>"$tmp/runtime/tdr95.lock"
flock -n "$lock" || fail "cannot take the instance lock for the test"
run 1 --play "$replays/level1_round1.tdrrec" --headless
said "Tundrop is already running"
run 0 --timedemo "$replays/level1_round1.tdrrec" --headless
grep -q '^passes [1-9]' "$tmp/out" || { cat "$tmp/out"; fail "the timedemo beside a game played nothing"; }
# A headless run has no music device by design, and nothing else went wrong: nothing is said.
[[ -s $tmp/err ]] && { cat "$tmp/err"; fail "the headless timedemo said something"; }
[[ -z $(find "$tmp/config" -type f) ]] || { find "$tmp/config"; fail "the timedemo wrote settings"; }
# Not even a damaged settings file of the game beside it is moved aside or repaired.
mkdir -p "$tmp/config/tundrop"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Game]\n"Good"="yes"\n"Broken"=dword:zz\n' >"$tmp/config/tundrop/registry-user.reg"
cp "$tmp/config/tundrop/registry-user.reg" "$tmp/hive-before"
run 0 --timedemo "$replays/level1_round1.tdrrec" --headless
cmp -s "$tmp/hive-before" "$tmp/config/tundrop/registry-user.reg" || fail "the timedemo changed a damaged settings file"
[[ $(find "$tmp/config" -type f | wc -l) -eq 1 ]] || { find "$tmp/config"; fail "the timedemo wrote beside the settings"; }
exec {lock}>&-
echo "every refusal said why, the timedemo ran beside a game"
