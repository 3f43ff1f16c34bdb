#!/usr/bin/env bash
# toptally-server as an operator runs it: the configuration file (the command line wins, a bad or missing
# named file is an error, a value that may hold a secret is never repeated), the start and stop lines, and
# --backup of a live database while clients post: a server restored from the copy keeps every posting
# answered before the backup began. Bounded: a few seconds of load, timeouts on every wait.
#   operations.sh SERVER LOAD
set -euo pipefail
server=$1 load=$2
dir=$(mktemp -d /tmp/tdr-ops.XXXXXX)
source "$(dirname "$0")/server_process.sh"
fail() { echo "FAIL: $*"; exit 1; }

# --- The configuration file. ---
cat >"$dir/server.conf" <<CONF
# A comment, and a blank line below.

database = $dir/toptally.db
countries = $dir/no-such-list.json
   hash-memory=1
hash-ops = 1
CONF
# The file's country list does not exist: only the command line's makes the start work.
start_server --config "$dir/server.conf" --countries /usr/share/iso-codes/json/iso_3166-1.json
grep -q "sqlite database, 249 countries" "$dir/server.out" || fail "the start line: $(cat "$dir/server.out")"
stop_server
grep -q "stopped by SIGTERM" "$dir/server.out" || fail "no stop line: $(cat "$dir/server.out")"
[[ $(stat -c %a "$dir/toptally.db") == 600 ]] || fail "the database file is not 0600"

expect_refusal() {  # expect_refusal TEXT ARGS...: exits 2 and says TEXT, never "sekrit"
  local want=$1; shift
  local status=0
  timeout 20 "$server" "$@" >"$dir/refused.out" 2>&1 || status=$?
  [[ $status == 2 ]] || fail "exit $status for $*: $(cat "$dir/refused.out")"
  grep -q -- "$want" "$dir/refused.out" || fail "no \"$want\" for $*: $(cat "$dir/refused.out")"
  if grep -q sekrit "$dir/refused.out"; then fail "a secret was printed: $(cat "$dir/refused.out")"; fi
}
expect_refusal "no-such.conf: No such file" --config "$dir/no-such.conf"
printf 'listen = 127.0.0.1:0\nno-such-key = 3\n' >"$dir/bad-key.conf"
expect_refusal "bad-key.conf:2: bad setting no-such-key" --config "$dir/bad-key.conf"
printf 'hash-ops = many\n' >"$dir/bad-value.conf"
expect_refusal "bad-value.conf:1: bad setting hash-ops" --config "$dir/bad-value.conf"
printf 'just words\n' >"$dir/bad-line.conf"
expect_refusal 'bad-line.conf:1: not a "key = value" line' --config "$dir/bad-line.conf"
printf 'database = postgresql://tdr:sekrit@127.0.0.1:1/none\nlisten = nowhere\n' >"$dir/secret.conf"
expect_refusal "secret.conf:2: bad setting listen" --config "$dir/secret.conf"
expect_refusal "bad option --database (the value)" --config /dev/null --database "" 

# --- A backup of a live database, restored. ---
start_server --database "$dir/live.db"
timeout 30 "$load" --server "127.0.0.1:$port" --clients 10 --postings 40000 --seconds 3 --log "$dir/acked" \
  >"$dir/load.out" 2>&1 &
loader=$!
for _ in $(seq 200); do
  [[ -s $dir/acked && $(wc -l <"$dir/acked") -ge 200 ]] && break
  sleep 0.02
done
# Every posting acknowledged before the backup starts must be in the copy.
cp "$dir/acked" "$dir/acked-before"
timeout 30 "$server" --config /dev/null --database "$dir/live.db" --backup "$dir/backup.db" \
  || fail "the backup failed"
wait "$loader" || true
cat "$dir/load.out"
[[ $(wc -l <"$dir/acked-before") -ge 200 ]] || fail "too few postings before the backup"
[[ $(wc -l <"$dir/acked") -gt $(wc -l <"$dir/acked-before") ]] || fail "no posting went on during the backup"
[[ $(stat -c %a "$dir/backup.db") == 600 ]] || fail "the backup is not 0600"
stop_server
# Restored: a server on the copy (the live database moved away).
mv "$dir/live.db" "$dir/live.db.old"
cp "$dir/backup.db" "$dir/restored.db"
start_server --database "$dir/restored.db"
timeout 60 "$load" --server "127.0.0.1:$port" --verify "$dir/acked-before"
# A backup of a database that does not exist fails and makes none.
status=0
"$server" --config /dev/null --database "$dir/none.db" --backup "$dir/none-copy.db" >"$dir/none.out" 2>&1 || status=$?
[[ $status == 1 && ! -e $dir/none.db && ! -e $dir/none-copy.db ]] || fail "backup of nothing: $(cat "$dir/none.out")"
echo "operations: configuration, logs and backup as documented"
