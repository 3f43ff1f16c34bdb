#!/usr/bin/env bash
# Fails when code above the platform layer includes SDL, FluidSynth, ImGui, libzip, libsodium, FreeType or
# POSIX headers: game/ and ranking/ reach the system through platform/ only. In game/ the standard
# library's doors to the system are closed too: files, the environment and the calendar (play runs on the
# pass clock; what it reads and writes goes through platform/storage).
root=${1:-.}
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|imgui|zip\.h|png\.h|zipconf|sodium|ft2build|freetype|unistd\.h|sys/|dlfcn\.h|fcntl\.h|pthread\.h|netinet|arpa/|netdb\.h|poll\.h|signal\.h|termios\.h|dirent\.h)'
hits=$(grep -rnE "$pattern" "$root/game" "$root/ranking" 2>/dev/null)
if [[ -n $hits ]]; then
  echo "system or third-party headers above the platform layer:"
  echo "$hits"
  exit 1
fi
calls='std::(i|o)?fstream|<fstream>|getenv|std::filesystem|<filesystem>|system_clock|localtime|std::time\(|fopen'
hits=$(grep -rnE "$calls" "$root/game" 2>/dev/null | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [[ -n $hits ]]; then
  echo "file, environment or calendar calls in game/ (they belong in platform/):"
  echo "$hits"
  exit 1
fi
echo "platform wall holds"
