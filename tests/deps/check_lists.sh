#!/usr/bin/env bash
# check_lists.sh SOURCE_DIR BUILD_DIR
# Checks scripts/deps.sh's package lists against the archive and against the build:
# 1. every package named in any list is known to apt (a real package, not a typo or a purely virtual name),
#    and debian/control's build dependencies are in the lists;
# 2. ./run's list is enough for the game: ./run's own configuration (tests, benchmarks and server off) is
#    configured afresh, and every program, library, header folder and pkg-config module it found, every
#    system folder the game's build files name, and every system header compiled into the game's targets
#    (from BUILD_DIR's Ninja dependency log) belongs to a package that ./run's list installs, itself or
#    through its dependencies. A package only ./test installs that the game needs fails here.
# Exits 77 (skipped) without apt-cache or dpkg.
set -euo pipefail
src=$1
build=$2
command -v apt-cache >/dev/null && command -v dpkg-query >/dev/null || { echo "no apt/dpkg here"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
source "$src/scripts/deps.sh"

# 1. Every name is in the index.
# One apt-cache call for all (each loads the whole cache): a name apt knows as a real package gets a
# candidate or an installed version; an unknown or purely virtual one gets none, or no entry at all.
names=("${tdr_run_packages[@]}" "${tdr_soundfonts[@]}" "${tdr_test_packages[@]}" "${tdr_measure_packages[@]}" "${tdr_postgresql_packages[@]}")
apt-cache policy "${names[@]}" 2>/dev/null | awk '
  /^[^ ].*:$/ { name = substr($0, 1, length($0) - 1); next }
  /^  (Installed|Candidate): / && $2 != "(none)" { known[name] = 1 }
  END { for (n in known) print n }' | sort >"$tmp/known"
for p in "${names[@]}"; do
  grep -qxF "$p" "$tmp/known" || fail "package $p is not in the archive's index"
done

# The packages' build dependencies are all installed by ./test (which builds the packages).
if [[ -f $src/debian/control ]]; then
  for p in $(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" | sed 's/^Build-Depends://; /^[A-Z]/d' |
             tr ',' '\n' | sed -E 's/\(.*\)//; s/\[.*\]//; s/ //g; s/^debhelper-compat$/debhelper/' | grep .); do
    printf '%s\n' "${tdr_run_packages[@]}" "${tdr_test_packages[@]}" | grep -qxF "$p" ||
      fail "debian/control builds with $p, which scripts/deps.sh does not install"
  done
fi

# 2. What ./run's list installs: its packages and everything they depend on.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances "${tdr_run_packages[@]}" "${tdr_soundfonts[@]}" 2>/dev/null |
  sed -E 's/^ *\|?[A-Za-z-]*: *//; s/^ +//; s/[<>]//g; s/:any$//' | sort -u >"$tmp/closure"
grep -qx g++ "$tmp/closure" || { echo "apt-cache depends gave nothing usable"; exit 77; }

# The packages owning PATH (a file or folder), usrmerge's two spellings of /bin and /lib tried.
owners() {
  local path=$1 alt
  case $path in
    /usr/bin/* | /usr/lib/* | /usr/sbin/*) alt=${path#/usr} ;;
    /bin/* | /lib/* | /sbin/*) alt=/usr$path ;;
    *) alt="" ;;
  esac
  { dpkg-query -S "$path" 2>/dev/null || { [[ -n $alt ]] && dpkg-query -S "$alt" 2>/dev/null; } || true; } |
    sed -E 's/: .*//; s/, /\n/g; s/:[a-z0-9]+$//' | sed -E 's/:[a-z0-9]+$//'
}
# WHAT PATH: PATH must belong to a package that ./run's list installs.
check_owned() {
  local what=$1 path=$2 pkgs
  pkgs=$(owners "$path")
  [[ -n $pkgs ]] || { fail "$what: $path belongs to no package"; return; }
  grep -qxFf <(printf '%s\n' $pkgs) "$tmp/closure" ||
    fail "$what: $path comes from $(echo $pkgs), which ./run does not install"
}

# ./run's configuration, afresh, with the compiler ./run's list brings.
mapfile -t args < <(TDR_RUN_PRINT_CMAKE_ARGS=1 "$src/run")
[[ ${#args[@]} -gt 0 ]] || { fail "./run printed no configuration"; exit 1; }
CC=gcc CXX=g++ cmake -S "$src" -B "$tmp/build" "${args[@]}" >"$tmp/configure.log" 2>&1 ||
  { cat "$tmp/configure.log"; fail "./run's configuration failed"; exit 1; }
cache=$tmp/build/CMakeCache.txt
# Programs, libraries and folders it found (not where it installs to, not the tree itself).
while IFS='=' read -r key value; do
  name=${key%%:*}
  [[ $name == CMAKE_INSTALL_* || $name == TDR_INSTALL_* || $value != /* || ! -e $value ]] && continue
  [[ $value == "$src"* || $value == "$tmp"* ]] && continue
  check_owned "$name" "$(readlink -f "$value")"
done < <(grep -E '^[A-Za-z0-9_]+:(FILEPATH|PATH)=' "$cache")
# pkg-config modules.
modules=$(grep -E '^__pkg_config_arguments_[A-Za-z0-9_]+:INTERNAL=' "$cache" | sed 's/^[^=]*=//' | tr ';' '\n' |
  grep -vxE 'REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL|NO_CMAKE_PATH|NO_CMAKE_ENVIRONMENT_PATH' | sort -u)
[[ -n $modules ]] || fail "no pkg-config module found in the configuration"
for module in $modules; do
  pc=$(pkg-config --path "$module" 2>/dev/null) || { fail "pkg-config module $module not found"; continue; }
  check_owned "pkg-config $module" "$(readlink -f "$pc")"
done
# System folders the game's build files name (the font the pictures are drawn with, stb's headers).
for path in $(grep -rhoE '/usr/(share|include|lib)/[A-Za-z0-9_./+-]+' --include=CMakeLists.txt "$src" \
                --exclude-dir=server --exclude-dir=tests --exclude-dir=bench --exclude-dir='build*' | sort -u); do
  [[ -e $path ]] && check_owned "named in the build files" "$path"
done
# Headers compiled into the game's targets, from the dependency log of a build of the whole tree.
if [[ -f $build/.ninja_deps ]]; then
  objects=$(ninja -C "$build" -t commands tundrop 2>/dev/null | grep -oE ' -o [^ ]+\.o ' | awk '{print $2}' | sort -u)
  [[ -n $objects ]] || fail "no compiled object of the target tundrop in $build"
  # shellcheck disable=SC2086
  ninja -C "$build" -t deps $objects 2>/dev/null | grep -E '^ +/' | sed 's/^ *//' |
    grep -E "^/usr/" | sort -u | xargs -r readlink -f | sort -u >"$tmp/headers"
  [[ -s $tmp/headers ]] || fail "no system header recorded for the target tundrop"
  # All at once (dpkg-query reads its file lists once): "pkg[, pkg]: path" for every path it knows.
  xargs -r dpkg-query -S <"$tmp/headers" 2>/dev/null | grep -v '^diversion ' >"$tmp/header_owners" || true
  # Headers dpkg does not know by this spelling go through owners() one by one; the others are matched
  # against the closure at once.
  sed 's/^[^:]*:[^:]*: //; s/^[^:]*: //' "$tmp/header_owners" | sort -u | comm -23 "$tmp/headers" - >"$tmp/unknown"
  while read -r header; do check_owned header "$header"; done <"$tmp/unknown"
  while read -r problem; do fail "$problem"; done < <(awk -v closure="$tmp/closure" '
    BEGIN { while ((getline line < closure) > 0) have[line] = 1 }
    {
      split($0, parts, ": "); path = parts[2]; n = split(parts[1], pkgs, ", "); ok = 0
      for (i = 1; i <= n; i++) { sub(/:[a-z0-9]+$/, "", pkgs[i]); if (pkgs[i] in have) ok = 1 }
      if (!ok) print "header: " path " comes from " parts[1] ", which ./run does not install"
    }' "$tmp/header_owners")
else
  echo "no Ninja dependency log in $build: the headers are not checked"
fi

[[ $failures -eq 0 ]] || { echo "$failures problem(s) in scripts/deps.sh's lists" >&2; exit 1; }
echo "every package is in the index; ./run's list covers the game's build"
