#!/usr/bin/env bash
# Fails when a game folder includes a header of a folder above it: dependencies run one way, shell ->
# screens, editor and replay -> play -> board -> display, audio, levels, forcefeedback, toptally -> ui ->
# settings -> platform. Folders of one rank may include each other. A call that must go "up" is a hook the upper
# folder sets.
root=${1:-.}
rank() {
  case $1 in
    shell) echo 7 ;;
    screens|editor|replay) echo 6 ;;
    play) echo 5 ;;
    board) echo 4 ;;
    display|audio|levels|forcefeedback|toptally) echo 3 ;;
    ui) echo 2 ;;
    settings) echo 1 ;;
    *) echo 0 ;;
  esac
}
# Today's upward includes, by folder pair, each a seam still to invert: the shell's shared state, pump,
# random draw and window procedure are read from every folder. A pair leaves the list when its last
# include goes; a pair not listed fails.
known="audio>shell board>shell display>shell editor>shell play>shell replay>shell screens>shell"
status=0
for dir in "$root"/game/*/; do
  folder=$(basename "$dir")
  own=$(rank "$folder")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*"game\/([a-z_]+)\/.*/\1/' <<<"$text")
    [[ $target == "$folder" ]] && continue
    if (( $(rank "$target") > own )) && ! grep -qw -- "$folder>$target" <<<"$known"; then
      echo "${file#$root/}:$line: game/$folder includes game/$target, which is above it"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' "$dir")
done
(( status == 0 )) && echo "layers hold"
exit $status
