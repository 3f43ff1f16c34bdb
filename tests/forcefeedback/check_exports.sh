#!/usr/bin/env bash
# libiforce.so's dynamic symbol table lists exactly the 29 entry points the game binds, all functions.
set -u
library=$1
expected=$(sort <<'NAMES'
_InitStick
_GetStickStatus
_Echo
_IForceAuthenticate
_GetStickError
_EnableForces
_DisableForces
_ClearForces
_CloseStick
_SetJoystickPort
_Jolt
_ButtonReflexJolt
_ButtonReflexClear
_XVibration
_XVibrationClear
_YVibration
_YVibrationClear
_Buffeting
_BuffetingClear
_VectorForce
_VectorForceClear
_XYVectorForce
_EnablePositionReporting
_DisablePositionReporting
_GetStickPosition
_XSpring
_XSpringClear
_YSpring
_YSpringClear
NAMES
)
actual=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort)
status=0
if [[ "$actual" != "$expected" ]]; then
  echo "exported symbols differ from the 29 entry points:"
  diff <(echo "$expected") <(echo "$actual")
  status=1
fi
while read -r kind name; do
  [[ $kind == T ]] || { echo "$name is not a function ($kind)"; status=1; }
done < <(nm -D --defined-only "$library" | awk '{print $(NF-1), $NF}')
[[ $status == 0 ]] && echo "libiforce.so exports the 29 entry points"
exit $status
