#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: made in a temporary folder, listening on a free
# loopback port, removed afterwards. The command finds it in TDR_TEST_POSTGRES. Fails (never skips) when
# the cluster cannot start.
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $bin/initdb ]] || { echo "with_postgres: no PostgreSQL server installed"; exit 1; }
dir=$(mktemp -d /tmp/tdr-postgres.XXXXXX)
as_owner() { "$@"; }
if [[ $(id -u) -eq 0 ]]; then
  # The server refuses to run as root: the cluster belongs to the postgres user.
  chown postgres "$dir"
  as_owner() { runuser -u postgres -- "$@"; }
fi
cleanup() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
as_owner "$bin/initdb" -D "$dir/data" -A trust -U tdr >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 30000))
  if as_owner "$bin/pg_ctl" -D "$dir/data" -w -t 30 -l "$dir/server.log" \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
    break
  fi
  port=""
done
[[ -n $port ]] || { cat "$dir/server.log"; exit 1; }
as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U tdr toptally
TDR_TEST_POSTGRES="postgresql://tdr@127.0.0.1:$port/toptally" "$@"
