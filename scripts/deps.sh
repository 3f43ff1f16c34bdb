# Sourced by ./run and ./test: installs the Debian packages the project needs that are missing.
# Uses sudo when not root; asks apt only when something is missing.
tdr_packages=(
  g++ clang cmake ninja-build pkg-config git
  libsdl2-dev libimgui-dev libfluidsynth-dev libzip-dev libsodium-dev libfreetype-dev libpng-dev
  fonts-dejavu-core espeak-ng
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev libasio-dev libcpp-httplib-dev nlohmann-json3-dev iso-codes postgresql
  # The ranking page is tested in a real headless browser (about 140 MB to fetch, 40 s to install).
  chromium
)
# A General MIDI soundfont for the music: FluidR3 preferred, the small TimGM6mb as the fallback.
tdr_soundfonts=(fluid-soundfont-gm timgm6mb-soundfont)

tdr_missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

tdr_install_deps() {
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  local missing
  missing=$(tdr_missing_packages "${tdr_packages[@]}")
  local have_font=""
  for p in "${tdr_soundfonts[@]}"; do
    [[ -z $(tdr_missing_packages "$p") ]] && have_font=yes
  done
  if [[ -n $missing || -z $have_font ]]; then
    echo "Installing missing packages: $missing ${have_font:+}${have_font:-${tdr_soundfonts[0]}}"
    $sudo apt-get update -qq || true
    if [[ -n $missing ]]; then
      # shellcheck disable=SC2086
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
    fi
    if [[ -z $have_font ]]; then
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${tdr_soundfonts[0]}" >/dev/null ||
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${tdr_soundfonts[1]}" >/dev/null
    fi
  fi
}
