#!/usr/bin/env bash
# check_lsan_suppressions.sh SUPPRESSIONS LEAKING_PROGRAM
# The LeakSanitizer suppressions hide system libraries' blocks only: every entry names a shared library
# (leak:libNAME.so...), never a function, file or pattern that our code could match, and a leak of our
# own still fails the run that has them in effect.
set -euo pipefail
supp=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
while IFS= read -r line; do
  [[ -z $line || $line == \#* ]] && continue
  [[ $line =~ ^leak:lib[A-Za-z0-9_+-]+\.so[.0-9]*$ ]] || fail "not an entry naming one library: $line"
done <"$supp"
status=0
output=$(LSAN_OPTIONS="suppressions=$supp" ASAN_OPTIONS=detect_leaks=1 "$program" 2>&1) || status=$?
[[ $status -ne 0 ]] || fail "a leak of ours passed with the suppressions in effect"
grep -q "Direct leak of 256 byte" <<<"$output" || { echo "$output"; fail "the leak of ours was not reported"; }
echo "the suppressions name libraries only; a leak of ours still fails (status $status)"
