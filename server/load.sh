#!/usr/bin/env bash
# The ranking server's load benchmark: toptally-load against toptally-server on loopback, 100 and 1000
# clients, over SQLite (one server process) and over PostgreSQL (a throwaway cluster, two server processes
# sharing it). Build without sanitizers first (the `build` folder, RelWithDebInfo); the figures are in
# docs/RANKING.md. With FILL, the game is first filled with that many players (not timed; their accounts
# are hashed cheaply, --hash-memory 1, since the timed postings are of players already signed in).
#   server/load.sh [BUILD_DIR] [POSTINGS] [FILL]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
postings=${2:-20000}
fill=${3:-0}
hashing=()
[[ $fill -gt 0 ]] && hashing=(--hash-memory 1 --hash-ops 1)
work=$(mktemp -d /tmp/tdr-load.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server on free loopback ports; its protocol port goes to `port`. (Not in a subshell: the
# server's process ID must reach `pids` for the cleanup.)
start_server() {
  local name=$1 database=$2
  # Every client comes from 127.0.0.1, and the setup creates up to 1000 users at once: the per-address cap
  # and the hashing queue are raised for that.
  "$build/toptally-server" --listen 127.0.0.1:0 --http 127.0.0.1:0 --database "$database" \
    --max-connections-per-address 8192 --hash-queue 4096 --hash-threads 4 "${hashing[@]}" >"$work/$name.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    port=$(sed -n 's/.*protocol on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/$name.out")
    [[ -n $port ]] && return
    sleep 0.1
  done
  cat "$work/$name.out" >&2
  return 1
}

run_load() {
  local label=$1 servers=$2
  if [[ $fill -gt 0 ]]; then
    "$build/toptally-load" --server "$servers" --clients 100 --postings 1 --fill "$fill" --prefix fill
  fi
  for clients in 100 1000; do
    echo "== $label, $clients clients"
    "$build/toptally-load" --server "$servers" --clients "$clients" --postings "$postings" --seconds 120 \
      --prefix "c$clients"
  done
}

if [[ ${TDR_LOAD_POSTGRES_INNER:-} != 1 ]]; then
  start_server sqlite "$work/toptally.db"
  run_load "SQLite, one server" "127.0.0.1:$port"
  # The same over PostgreSQL: this script again, inside a throwaway cluster.
  TDR_LOAD_POSTGRES_INNER=1 "$here/../tests/server/with_postgres.sh" "$0" "$build" "$postings" "$fill"
else
  start_server pg1 "$TDR_TEST_POSTGRES"
  first=$port
  start_server pg2 "$TDR_TEST_POSTGRES"
  second=$port
  run_load "PostgreSQL, two servers" "127.0.0.1:$first,127.0.0.1:$second"
fi
