#!/usr/bin/env bash
# check_packages.sh SOURCE_DIR OUT_DIR
# Builds the Debian packages from a copy of the tree (dpkg-buildpackage in OUT_DIR/src, the .debs in
# OUT_DIR) and checks them:
# 1. lintian reports no error and no warning on any of them;
# 2. each package holds what it should, every file `cmake --install` installs is in exactly one package,
#    the library package carries shlibs, symbols and the ldconfig trigger, the server package its
#    conffile and the unit's maintainer scripts;
# 3. installed into a throwaway root with `dpkg --root` (unpacked: no maintainer script runs, so nothing
#    is started), the game plays a recorded game back headless with the installed data and its
#    force-feedback library, tdrtool checks the installed set, the server starts with explicit options,
#    and a program built against the installed libtoptally-dev signs up and posts a score to it through
#    the installed library;
# 4. `systemd-analyze verify` accepts the installed unit, and `systemd-analyze security` rates it.
# Run by ./test (not by CTest: it builds the whole tree once more).
set -euo pipefail
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
jobs=${TDR_PACKAGE_JOBS:-$(nproc)}
fail() { echo "FAIL (packages): $*" >&2; exit 1; }
for tool in dpkg-buildpackage dh lintian; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/deps.sh's test list installs it)"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(tundrop tundrop-data libtoptally1.15 libtoptally-dev toptally-server)

# The tree as it stands (uncommitted changes too), without build folders.
rm -rf "$out"
mkdir -p "$out/src"
tar -C "$src" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$out/src" -xf -
echo "Building the Debian packages ($out)"
(cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log"; fail "dpkg-buildpackage failed (whole log: $out/build.log)"; }
version=$(cd "$out/src" && dpkg-parsechangelog -SVersion)
declare -A deb
for p in "${packages[@]}"; do
  deb[$p]=$(ls "$out/${p}_${version}_"*.deb 2>/dev/null | head -n 1)
  [[ -n ${deb[$p]} ]] || fail "no package $p was built"
done

# 1. lintian. Until the server's man page exists in the tree, its absence is the one warning let through.
suppress=()
if [[ ! -e $src/packaging/toptally-server.8 ]]; then
  echo "note: packaging/toptally-server.8 is not in the tree yet: lintian's no-manual-page is not counted"
  suppress=(--suppress-tags no-manual-page)
fi
lintian --fail-on error,warning --tag-display-limit 0 "${suppress[@]}" "$out"/*.deb >"$out/lintian.log" 2>&1 ||
  { cat "$out/lintian.log"; fail "lintian found errors or warnings"; }
grep -E '^[EW]: ' "$out/lintian.log" && fail "lintian found errors or warnings"
echo "lintian: no errors, no warnings"

# 2. Contents.
for p in "${packages[@]}"; do
  dpkg-deb --fsys-tarfile "${deb[$p]}" | tar -t | sed 's#^\./#/#' | grep -v '/$' | sort >"$out/$p.files"
done
expect() {  # PACKAGE PATH...
  local p=$1 path
  shift
  for path; do grep -qxF "$path" "$out/$p.files" || fail "$p does not hold $path"; done
}
expect tundrop /usr/games/tdr95 /usr/games/tdrtool "/usr/lib/$multiarch/tundrop/libiforce.so" \
  /usr/share/applications/org.tundrop.Tundrop.desktop /usr/share/man/man6/tdr95.6.gz
expect tundrop-data /usr/share/games/tundrop/TDRgr95.zip /usr/share/games/tundrop/tdrsnd95.zip \
  /usr/share/games/tundrop/default.tdr /usr/share/games/tundrop/VODEVO95.rez /usr/share/games/tundrop/s1.mid \
  /usr/share/icons/hicolor/256x256/apps/org.tundrop.Tundrop.png
expect libtoptally1.15 "/usr/lib/$multiarch/libtoptally.so.1.15"
expect libtoptally-dev "/usr/lib/$multiarch/libtoptally.so" /usr/include/toptally.h \
  "/usr/lib/$multiarch/pkgconfig/toptally.pc"
expect toptally-server /usr/bin/toptally-server /usr/bin/toptally-load /lib/systemd/system/toptally-server.service \
  /etc/toptally/server.conf /usr/share/man/man1/toptally-load.1.gz
[[ -e $src/packaging/toptally-server.8 ]] && expect toptally-server /usr/share/man/man8/toptally-server.8.gz
[[ $(dpkg-deb -f "${deb[tundrop-data]}" Architecture) == all ]] || fail "tundrop-data is not Architecture: all"
# Every file of `cmake --install` (all components) in exactly one package (man pages are compressed there).
DESTDIR="$out/everything" cmake --install "$out/src/debian/build" >/dev/null
(cd "$out/everything" && find . ! -type d | sed 's#^\.##; s#^\(/usr/share/man/.*\)$#\1.gz#') | sort >"$out/installed.files"
for p in "${packages[@]}"; do cat "$out/$p.files"; done | grep -v '^/usr/share/doc/' | sort >"$out/packaged.files"
[[ -z $(uniq -d "$out/packaged.files") ]] || fail "in two packages: $(uniq -d "$out/packaged.files" | head -n 3)"
diff "$out/installed.files" <(uniq "$out/packaged.files") >"$out/files.diff" ||
  { cat "$out/files.diff"; fail "the packages do not hold exactly what cmake --install installs (< not packaged)"; }
control() {  # PACKAGE MEMBER: one file of the package's control archive
  dpkg-deb --ctrl-tarfile "${deb[$1]}" | tar -xO "./$2" 2>/dev/null || true
}
control libtoptally1.15 shlibs | grep -q '^libtoptally 1.15 libtoptally1.15' || fail "libtoptally1.15 has no shlibs"
control libtoptally1.15 symbols | grep -q 'TT_PostScore@Base' || fail "libtoptally1.15 has no symbols file"
control libtoptally1.15 triggers | grep -q 'activate-noawait ldconfig' || fail "libtoptally1.15 has no ldconfig trigger"
control toptally-server conffiles | grep -qx /etc/toptally/server.conf || fail "server.conf is not a conffile"
control toptally-server postinst | grep -q "deb-systemd-helper .*enable 'toptally-server.service'" ||
  fail "toptally-server's postinst does not enable the service"
control toptally-server postinst | grep -q "deb-systemd-invoke \$_dh_action 'toptally-server.service'" &&
  control toptally-server postinst | grep -q "_dh_action=start" ||
  fail "toptally-server's postinst does not start the service"
control toptally-server prerm | grep -q "deb-systemd-invoke stop 'toptally-server.service'" ||
  fail "toptally-server's prerm does not stop the service"
grep -q '^database = /var/lib/toptally/toptally.db$' "$out/src/packaging/server.conf" ||
  fail "the default configuration does not keep the database in the state folder"

# 3. A throwaway root: dpkg's own database, the packages unpacked (nothing configured, nothing started).
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
force=(--force-depends --force-bad-path)
[[ $(id -u) -ne 0 ]] && force+=(--force-not-root)
dpkg --root="$root" --log="$out/dpkg.log" "${force[@]}" --no-triggers --unpack "${deb[@]}" >"$out/unpack.log" 2>&1 ||
  { cat "$out/unpack.log"; fail "dpkg --root could not unpack the packages"; }
for p in "${packages[@]}"; do
  dpkg-query --root="$root" -W -f='${Status}' "$p" | grep -q 'unpacked' || fail "$p is not unpacked in the root"
done

tmp=$out/run
mkdir -p "$tmp/home" "$tmp/runtime" "$tmp/nodata"
chmod 700 "$tmp/runtime"
clean_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_DATA_DIRS="$tmp/nodata"
           SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
# The game: a recorded game played back from / with the installed data, the force-feedback library bound
# from the installed private folder.
recording=$src/tests/play/replays/level1_round1.tdrrec
(cd / && "${clean_env[@]}" LD_DEBUG=files LD_DEBUG_OUTPUT="$tmp/ld" "$root/usr/games/tdr95" --headless \
   --timedemo "$recording") >"$tmp/game.out" 2>"$tmp/game.err" ||
  { cat "$tmp/game.out" "$tmp/game.err"; fail "the installed game could not play $recording"; }
grep -q '^passes ' "$tmp/game.out" || { cat "$tmp/game.out" "$tmp/game.err"; fail "the installed game printed no figures"; }
grep -qs "file=$root/usr/lib/$multiarch/tundrop/libiforce.so .*dynamically loaded" "$tmp"/ld.* ||
  fail "the installed game did not bind its force-feedback library from the root"
echo "installed game: $(cat "$tmp/game.out")"
"${clean_env[@]}" "$root/usr/games/tdrtool" validate "$root/usr/share/games/tundrop/default.tdr" >"$tmp/tdrtool.out" 2>&1 ||
  { cat "$tmp/tdrtool.out"; fail "the installed tdrtool finds the installed set invalid"; }

# The server, with explicit options (cheap password hashing), on free loopback ports.
"${clean_env[@]}" "$root/usr/bin/toptally-server" --listen 127.0.0.1:0 --http 127.0.0.1:0 \
  --database "$tmp/toptally.db" --hash-memory 1 --hash-ops 1 >"$tmp/server.out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
port="" http=""
for _ in $(seq 200); do
  port=$(sed -n 's/.*protocol on 127.0.0.1:\([0-9]*\).*/\1/p' "$tmp/server.out")
  http=$(sed -n 's/.*pages on 127.0.0.1:\([0-9]*\).*/\1/p' "$tmp/server.out")
  [[ -n $port && -n $http ]] && break
  kill -0 $server 2>/dev/null || break
  sleep 0.05
done
[[ -n $port && -n $http ]] || { cat "$tmp/server.out"; fail "the installed server did not start"; }
# A program built against the installed development package, run with the installed library.
pc=(env PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$root/usr/lib/$multiarch/pkgconfig" pkg-config)
# shellcheck disable=SC2046
cc -Wall -Werror -o "$tmp/probe" "$src/tests/packages/probe.c" $("${pc[@]}" --cflags --libs toptally) ||
  fail "a program does not build against the installed libtoptally-dev"
(cd "$tmp" && "${clean_env[@]}" LD_LIBRARY_PATH="$root/usr/lib/$multiarch" ./probe "$port") >"$tmp/probe.out" 2>&1 ||
  { cat "$tmp/probe.out" "$tmp/server.out"; fail "the installed library could not sign up and post to the installed server"; }
exec 3<>"/dev/tcp/127.0.0.1/$http"
printf 'GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
page=$(cat <&3)
exec 3>&-
[[ $page == "HTTP/1."?" 200"* ]] || { echo "$page" | head -n 5; fail "the installed server's pages did not answer"; }
kill -TERM $server
status=0
wait $server || status=$?
trap - EXIT
[[ $status -eq 0 ]] || { cat "$tmp/server.out"; fail "the installed server did not stop cleanly (status $status)"; }
echo "installed server and library: $(tr '\n' ' ' <"$tmp/probe.out")"

# 4. The unit, checked in a copy of the root with the system's own units beside it (verify needs the
#    targets it names). The man page is looked for in the package instead of in the system's manual.
if command -v systemd-analyze >/dev/null; then
  vroot=$out/verify-root
  cp -a "$root/." "$vroot/"
  mkdir -p "$vroot/usr/lib/systemd/system"
  cp -a /lib/systemd/system/. "$vroot/usr/lib/systemd/system/"
  systemd-analyze verify --man=no --root="$vroot" /lib/systemd/system/toptally-server.service >"$out/verify.log" 2>&1 ||
    { cat "$out/verify.log"; fail "systemd-analyze verify rejects toptally-server.service"; }
  [[ -s $out/verify.log ]] && { cat "$out/verify.log"; fail "systemd-analyze verify warns about toptally-server.service"; }
  systemd-analyze security --offline=true --root="$root" toptally-server.service >"$out/security.log" 2>&1 ||
    { cat "$out/security.log"; fail "systemd-analyze security could not rate the unit"; }
  score=$(sed -n 's/.*Overall exposure level for toptally-server.service: \([0-9.]*\).*/\1/p' "$out/security.log")
  echo "systemd-analyze security: exposure $score (0 is best, 10 worst; $out/security.log)"
  # The hardening is the unit's point: a change that loosens it past "OK" fails here.
  awk -v s="$score" 'BEGIN { exit !(s != "" && s + 0 <= 2.0) }' || fail "the unit's exposure $score is above 2.0"
else
  fail "systemd-analyze is missing (the systemd package of scripts/deps.sh's test list brings it)"
fi
echo "the Debian packages are lintian-clean, install into a root and run from there"
