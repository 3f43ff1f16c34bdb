#!/usr/bin/env bash
# kill -9 of the server in the middle of a load run loses no posting it answered with status 0: clients post
# for a few seconds, the server is killed while they do, a new server opens the same SQLite database and
# every acknowledged posting must be kept. Bounded: a few seconds of load, timeouts on every wait.
#   kill_mid_load.sh SERVER LOAD
set -euo pipefail
server=$1 load=$2
dir=$(mktemp -d /tmp/tdr-kill.XXXXXX)
source "$(dirname "$0")/server_process.sh"

start_server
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
start_server
timeout 60 "$load" --server "127.0.0.1:$port" --verify "$dir/acked"
