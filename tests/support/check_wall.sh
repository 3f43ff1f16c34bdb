#!/usr/bin/env bash
# Fails when code above the platform layer includes SDL, FluidSynth, ImGui, libzip, libsodium, FreeType or
# POSIX headers: game/ and ranking/ reach the system through platform/ only.
root=${1:-.}
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|imgui|zip\.h|png\.h|zipconf|sodium|ft2build|freetype|unistd\.h|sys/|dlfcn\.h|fcntl\.h|pthread\.h|netinet|arpa/|netdb\.h|poll\.h|signal\.h|termios\.h|dirent\.h)'
hits=$(grep -rnE "$pattern" "$root/game" "$root/ranking" 2>/dev/null)
if [[ -n $hits ]]; then
  echo "system or third-party headers above the platform layer:"
  echo "$hits"
  exit 1
fi
echo "platform wall holds"
