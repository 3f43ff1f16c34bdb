# Sourced by ./run and ./test: installs the Debian packages that are missing, by use.
#   tdr_install_deps run    what building and running the game needs (./run)
#   tdr_install_deps test   that, and the test, server and packaging tooling (./test)
#   tdr_install_deps measure  that, and the X server, window manager and tools of bench/measure_*.sh
# Uses sudo when not root; asks apt only when something is missing. tests/deps checks these lists.

# Building and running the game: the compiler and build tools, the libraries the game and its ranking
# library link, the font the pictures are drawn with and the speech program that speaks the voice clips.
tdr_run_packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libimgui-dev libfluidsynth-dev libzip-dev libsodium-dev libfreetype-dev libpng-dev
  fonts-dejavu-core espeak-ng
)
# A General MIDI soundfont for the music: FluidR3 preferred, the small TimGM6mb as the fallback.
tdr_soundfonts=(fluid-soundfont-gm timgm6mb-soundfont)

# The tests, the second compiler, the benchmarks, the ranking server's libraries (SQLite, PostgreSQL's
# client, Asio, cpp-httplib, JSON, the country names), the tracer of the install test, and the Debian
# packages and their checks (build-essential and debhelper, lintian, systemd-analyze of the server's unit).
tdr_test_packages=(
  clang libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev libasio-dev libcpp-httplib-dev nlohmann-json3-dev iso-codes
  strace build-essential debhelper dpkg-dev lintian systemd
  # The ranking page is tested in a real headless browser (about 140 MB to fetch, 40 s to install).
  chromium
)
# The measuring scripts' real window: a virtual X server, a window manager for full-screen windows, key
# presses sent to the game, and screenshots of each state measured (xwd, then netpbm to PNG).
tdr_measure_packages=(xvfb openbox xdotool x11-apps netpbm)
# PostgreSQL's server programs, for the throwaway clusters the server's tests make in temporary folders.
# Installed without the distribution's default cluster and without starting its service (see
# tdr_install_postgresql).
tdr_postgresql_packages=(postgresql)

tdr_missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

# tdr_deps_failed WHAT COMMAND: says which step failed and how to carry on, then exits.
tdr_deps_failed() {
  echo >&2
  echo "${0##*/}: $1 failed (the messages above say why)." >&2
  echo "  Mend the cause (no network? another installation holding the package lock?) and start" >&2
  echo "  ${0##*/} again, or install them yourself with: $2" >&2
  exit 1
}

# tdr_apt_install PACKAGE...: installs quietly, showing apt's errors.
tdr_apt_install() {
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null ||
    tdr_deps_failed "Installing the packages $*" "sudo apt-get install $*"
}

# The server programs alone: postgresql-common would otherwise make the cluster "main" and start it as a
# system service. A drop-in of its createcluster.conf (read before the server package is configured) says
# not to make one, and while installing, a policy-rc.d (only when the machine has none) tells the
# packages' scripts not to start services.
tdr_install_postgresql() {
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  local dropin=/etc/postgresql-common/createcluster.d
  if [[ ! -e $dropin/tundrop-tests.conf ]]; then
    $sudo mkdir -p "$dropin"
    printf '%s\n' "# Written by Tundrop's scripts/deps.sh: its tests make their own clusters in temporary folders." \
                  "create_main_cluster = false" | $sudo tee "$dropin/tundrop-tests.conf" >/dev/null
  fi
  local policy=/usr/sbin/policy-rc.d ours=""
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\n# Written by Tundrop'"'"'s scripts/deps.sh while installing PostgreSQL: start no service.\nexit 101\n' |
      $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    ours=yes
    trap "$sudo rm -f $policy" EXIT
  fi
  local status=0
  (tdr_apt_install "$@") || status=$?
  if [[ -n $ours ]]; then
    $sudo rm -f "$policy"
    trap - EXIT
  fi
  [[ $status -eq 0 ]] || exit 1
}

tdr_install_deps() {
  local use=${1:-run}
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  local wanted=("${tdr_run_packages[@]}")
  [[ $use == test || $use == measure ]] && wanted+=("${tdr_test_packages[@]}")
  [[ $use == measure ]] && wanted+=("${tdr_measure_packages[@]}")
  local missing postgresql=""
  missing=$(tdr_missing_packages "${wanted[@]}")
  [[ $use == test || $use == measure ]] && postgresql=$(tdr_missing_packages "${tdr_postgresql_packages[@]}")
  local have_font="" p
  for p in "${tdr_soundfonts[@]}"; do
    [[ -z $(tdr_missing_packages "$p") ]] && have_font=yes
  done
  [[ -z $missing && -z $postgresql && -n $have_font ]] && return 0

  local font=""
  [[ -z $have_font ]] && font=${tdr_soundfonts[0]}
  echo "Installing missing packages:" $missing $postgresql $font
  $sudo apt-get update -qq || echo "(apt-get update failed; trying with the package lists there are)" >&2
  # shellcheck disable=SC2086
  [[ -n $missing ]] && tdr_apt_install $missing
  if [[ -z $have_font ]]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${tdr_soundfonts[0]}" >/dev/null ||
      tdr_apt_install "${tdr_soundfonts[1]}"
  fi
  # shellcheck disable=SC2086
  [[ -n $postgresql ]] && tdr_install_postgresql $postgresql
  return 0
}
