#!/usr/bin/env bash
# Fails when a game folder includes a header of a folder above it: dependencies run one way, shell ->
# screens, editor and replay -> play -> board -> display, audio, levels, forcefeedback, toptally -> ui ->
# settings -> frame -> platform. Folders of one rank may include each other. A call that must go "up" is a
# hook the upper folder sets.
root=${1:-.}
rank() {
  case $1 in
    shell) echo 8 ;;
    screens|editor|replay) echo 7 ;;
    play) echo 6 ;;
    board) echo 5 ;;
    display|audio|levels|forcefeedback|toptally) echo 4 ;;
    ui) echo 3 ;;
    settings) echo 2 ;;
    frame) echo 1 ;;
    *) echo 0 ;;
  esac
}
status=0
for dir in "$root"/game/*/; do
  folder=$(basename "$dir")
  own=$(rank "$folder")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*"game\/([a-z_]+)\/.*/\1/' <<<"$text")
    [[ $target == "$folder" ]] && continue
    if (( $(rank "$target") > own )); then
      echo "${file#$root/}:$line: game/$folder includes game/$target, which is above it"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' "$dir")
done
(( status == 0 )) && echo "layers hold"
exit $status
