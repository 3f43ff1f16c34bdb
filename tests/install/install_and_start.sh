#!/usr/bin/env bash
# install_and_start.sh BUILD_DIR GAMEDIR
# Installs the build into a temporary prefix and checks that the installed game starts from / and finds
# everything through the paths relative to its program: it records a short game headless (stopped by
# SIGTERM, as a player's window manager would close it) with no message shown, that recording plays back
# without a desync both in the installed game and in the build's own game directory (so the installed
# game saw the same pictures and the same default set), the force-feedback library is bound from the
# private library folder, and nothing is written into the installed tree. When strace is there, it also
# checks that the songs, the set and the archives are looked for in the installed data folder and that no
# data file is looked for in the current directory.
set -euo pipefail
build=$1
gamedir=$2
tmp=$(mktemp -d)
trap '[[ -n ${TDR_KEEP_INSTALL_TEST:-} ]] && echo "kept $tmp" || rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "install"; }
program=$prefix/games/tdr95
data=$prefix/share/games/tundrop
[[ -x $program ]] || fail "no $program"
for file in TDRgr95.zip tdrsnd95.zip default.tdr VODEVO95.rez qrx_ttl.mid s1.mid; do
  [[ -f $data/$file ]] || fail "not installed: $data/$file"
done
iforce=$(find "$prefix/lib" -name libiforce.so -path '*/tundrop/*' | head -n 1)
[[ -n $iforce ]] || fail "libiforce.so is not installed in a private library folder below $prefix/lib"
(cd "$data" && find . -type f -exec sha256sum {} + | sort) >"$tmp/data.before"

# A player's environment with nothing in it that points at the game: a fresh home, no data folders.
mkdir -p "$tmp/home" "$tmp/runtime" "$tmp/nodata"
chmod 700 "$tmp/runtime"
game_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
          XDG_DATA_DIRS="$tmp/nodata" ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}"
          LSAN_OPTIONS="${LSAN_OPTIONS:-}")
tracer=()
if command -v strace >/dev/null && strace -f -qq -e trace=none true 2>/dev/null; then
  tracer=(strace -f -qq -e trace=open,openat,stat,newfstatat,access -o "$tmp/trace")
fi

# 1. Record a short game from /, started straight into round 1, closed by SIGTERM once it has been
#    playing for a few seconds (counted from the binding of libiforce.so, the last step of start-up
#    before the pictures are loaded, so a slow start on a loaded machine is not cut short before the
#    game has begun).
recording=$tmp/short.tdrrec
(cd / && exec "${game_env[@]}" LD_DEBUG=files LD_DEBUG_OUTPUT="$tmp/ld" "$program" --headless --record "$recording" --round 1 1) >"$tmp/record.out" 2>"$tmp/record.err" &
game=$!
for ((waited = 0; waited < 600; waited++)); do
  grep -qs "file=$iforce .*dynamically loaded" "$tmp"/ld.* && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
sleep 4
kill -TERM "$game" 2>/dev/null || true
status=0
wait "$game" || status=$?
[[ $status -eq 0 ]] || { cat "$tmp/record.err"; fail "the recording run did not end cleanly (status $status)"; }
# Headless, SDL's dummy audio device plays to nobody: the music stream is refused without a word, as a
# headless run has no music device by design. Nothing may be said; a missing archive or set would be.
[[ -s $tmp/record.err ]] && { cat "$tmp/record.err"; fail "the game said something"; }
[[ -s $recording ]] || fail "no recording was written"
grep -qs "file=$iforce .*dynamically loaded" "$tmp"/ld.* || fail "libiforce.so was not bound from $iforce"

# 2. The recording plays back as fast as it can, from /, in the installed game and in the build's.
for player in "$program" "$gamedir/tdr95"; do
  run=("$player")
  # The leak checker cannot work under a tracer.
  [[ $player == "$program" && ${#tracer[@]} -gt 0 ]] &&
    run=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "${tracer[@]}" "$player")
  (cd / && "${game_env[@]}" "${run[@]}" --headless --timedemo "$recording") >"$tmp/play.out" 2>"$tmp/play.err" ||
    { cat "$tmp/play.out" "$tmp/play.err"; fail "$player could not play the recording back"; }
  grep -q '^passes ' "$tmp/play.out" || fail "$player printed no figures"
  echo "$player:" $(cat "$tmp/play.out")
done

# 3. Nothing was written into the installed tree.
(cd "$data" && find . -type f -exec sha256sum {} + | sort) >"$tmp/data.after"
diff "$tmp/data.before" "$tmp/data.after" || fail "the installed data changed"

# 4. With strace: what the installed game's playback looked at.
if [[ ${#tracer[@]} -gt 0 ]]; then
  for file in TDRgr95.zip tdrsnd95.zip default.tdr; do
    grep -q "\"$data/$file\"" "$tmp/trace" || fail "$file was not opened from $data"
  done
  grep -Eq "\"$data/[^\"]*\\.mid\"" "$tmp/trace" || fail "no song was looked for in $data"
  # A data file looked for by a bare name would be relative to the current directory.
  grep -E '"(TDRgr95|tdrsnd95)\.(zip|dll)"|"default\.tdr"|"[^"/]*\.mid"|"VODEVO95\.rez"' "$tmp/trace" &&
    fail "a data file was looked for in the current directory"
else
  echo "strace not available: the check of the opened files is skipped"
fi
echo "the installed game starts from / and finds its data"
