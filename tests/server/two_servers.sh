#!/usr/bin/env bash
# Two servers share one PostgreSQL database (TDR_TEST_POSTGRES, from with_postgres.sh) while clients post
# to both; one is killed with SIGKILL mid-run. The other goes on answering (its /healthz stays 200), and
# afterwards every posting either server answered 0 is kept, read back through the survivor.
#   two_servers.sh SERVER LOAD
set -euo pipefail
server=$1 load=$2
[[ -n ${TDR_TEST_POSTGRES:-} ]] || { echo "two_servers: run me through with_postgres.sh"; exit 1; }
dir=$(mktemp -d /tmp/tdr-two.XXXXXX)
source "$(dirname "$0")/server_process.sh"
fail() { echo "FAIL: $*"; exit 1; }

start_server --database "$TDR_TEST_POSTGRES"
first_pid=$pid first_port=$port
mv "$dir/server.out" "$dir/first.out"
pid=""  # the first is killed by hand below; stop_server stops the second
trap 'kill -9 "$first_pid" 2>/dev/null || true; stop_server; rm -rf "$dir"' EXIT
start_server --database "$TDR_TEST_POSTGRES"
second_port=$port second_http=$http

timeout 40 "$load" --server "127.0.0.1:$first_port,127.0.0.1:$second_port" --clients 20 --postings 100000 \
  --seconds 4 --log "$dir/acked" >"$dir/load.out" 2>&1 &
loader=$!
for _ in $(seq 200); do
  [[ -s $dir/acked && $(wc -l <"$dir/acked") -ge 200 ]] && break
  sleep 0.02
done
kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
before=$(wc -l <"$dir/acked")
sleep 1
after=$(wc -l <"$dir/acked")
health=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=10).status)' \
  "http://127.0.0.1:$second_http/healthz")
wait "$loader" || true
cat "$dir/load.out"
[[ $before -ge 200 ]] || fail "too few postings before the kill: $before"
[[ $after -gt $before ]] || fail "the surviving server answered nothing after the kill"
[[ $health == 200 ]] || fail "the survivor's /healthz: $health"
grep -q -- "-1=" "$dir/load.out" || fail "the killed server's clients saw no failure: was it killed mid-run?"
# Every user's best through the survivor (Verify sends user n to server n modulo the servers given).
timeout 60 "$load" --server "127.0.0.1:$second_port" --verify "$dir/acked"
