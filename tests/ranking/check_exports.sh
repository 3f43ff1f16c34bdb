#!/usr/bin/env bash
# libtoptally.so's dynamic symbol table lists exactly the thirteen TT_* functions; its SONAME and its
# note carry the API version 1.15.
set -u
library=$1
expected="TT_ActivateToptallyAPI
TT_ChangeUserPassword
TT_DeactivateToptallyAPI
TT_DeleteUser
TT_DisplayingMessages
TT_EnableMessages
TT_GetInternetInformation
TT_PostScore
TT_PromptForInternetInformation
TT_PromptForUserInformation
TT_SetInternetInformation
TT_SubmitModifiedUserInformation
TT_SubmitNewUserInformation"
actual=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort)
status=0
if [[ "$actual" != "$expected" ]]; then
  echo "exported symbols differ from the thirteen functions:"
  diff <(echo "$expected") <(echo "$actual")
  status=1
fi
while read -r kind name; do
  [[ $kind == T ]] || { echo "$name is not a function ($kind)"; status=1; }
done < <(nm -D --defined-only "$library" | awk '{print $(NF-1), $NF}')
readelf -d "$library" | grep -q 'Library soname: \[libtoptally.so.1.15\]' || { echo "SONAME is not libtoptally.so.1.15"; status=1; }
readelf -n "$library" | grep -q 'Toptally' || { echo "no Toptally note"; status=1; }
readelf -p .note.toptally.version "$library" 2>/dev/null | grep -q 'API Version 1.15' ||
  { echo "the note does not carry API Version 1.15"; status=1; }
[[ $status == 0 ]] && echo "libtoptally.so exports the thirteen functions, version 1.15"
exit $status
