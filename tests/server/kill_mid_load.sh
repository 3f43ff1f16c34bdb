#!/usr/bin/env bash
# kill -9 of the server in the middle of a load run loses no posting it answered with status 0: clients post
# for a few seconds, the server is killed while they do, a new server opens the same SQLite database and
# every acknowledged posting must be kept. Bounded: a few seconds of load, timeouts on every wait.
#   kill_mid_load.sh SERVER LOAD
set -euo pipefail
server=$1 load=$2
dir=$(mktemp -d /tmp/tdr-kill.XXXXXX)
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

start() {
  : >"$dir/server.out"
  "$server" --listen 127.0.0.1:0 --http 127.0.0.1:0 --database "$dir/toptally.db" --hash-memory 1 --hash-ops 1 \
    >"$dir/server.out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/.*protocol on 127.0.0.1:\([0-9]*\).*/\1/p' "$dir/server.out")
    [[ -n $port ]] && return
    sleep 0.05
  done
  cat "$dir/server.out"
  exit 1
}

start
timeout 30 "$load" --server "127.0.0.1:$port" --clients 20 --postings 20000 --seconds 4 --log "$dir/acked" \
  >"$dir/load.out" 2>&1 &
loader=$!
# Kill once postings are flowing.
for _ in $(seq 100); do
  [[ -s $dir/acked ]] && break
  sleep 0.05
done
sleep 0.5
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
wait "$loader" || true
cat "$dir/load.out"
[[ -s $dir/acked ]] || { echo "no posting was acknowledged before the kill"; exit 1; }
start
timeout 60 "$load" --server "127.0.0.1:$port" --verify "$dir/acked"
