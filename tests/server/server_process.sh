# Sourced by the server's script tests: starts toptally-server on free loopback ports over an SQLite file,
# with cheap password hashing, and stops it when the script ends. Needs `server` and `dir` set.
#   start_server [OPTION...]   sets pid, port (the protocol) and http (the pages); options are added
#                              (the database option too: the last one given wins)
pid=""
stop_server() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  pid=""
}
trap 'stop_server; rm -rf "$dir"' EXIT

start_server() {
  : >"$dir/server.out"
  "$server" --config /dev/null --listen 127.0.0.1:0 --http 127.0.0.1:0 --database "$dir/toptally.db" \
    --hash-memory 1 --hash-ops 1 "$@" >"$dir/server.out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/.*protocol on 127.0.0.1:\([0-9]*\).*/\1/p' "$dir/server.out")
    http=$(sed -n 's/.*pages on 127.0.0.1:\([0-9]*\).*/\1/p' "$dir/server.out")
    [[ -n $port && -n $http ]] && return
    sleep 0.05
  done
  cat "$dir/server.out"
  exit 1
}
