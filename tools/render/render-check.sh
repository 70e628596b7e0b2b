#!/usr/bin/env bash
# Runs tavrosen-render as a user would and checks its results and its refusals.
set -u
render="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
check() { if eval "$2"; then echo "ok: $1"; passes=$((passes + 1)); else echo "FAILED: $1"; failures=$((failures + 1)); fi; }

input=/usr/share/sounds/alsa/Front_Center.wav
"$render" "$input" "$work/out.wav" --set pitch=0.75 --set new_quality=3 --block 480 --f0 "$work/f0.csv" > "$work/log"
check "renders with exit status 0" "[ $? -eq 0 ]"
check "prints the real-time line" "grep -qE '^rendered [0-9.]+ s of audio in [0-9.]+ s CPU: [0-9.]+ x real time$' '$work/log'"
check "output has the input's length" "[ \"\$(soxi -s '$work/out.wav' 2>/dev/null)\" = \"\$(soxi -s '$input')\" ]"
check "output is 32-bit float" "soxi '$work/out.wav' 2>/dev/null | grep -q '32-bit Floating Point'"
check "output is not silent" "[ \"\$(sox '$work/out.wav' -n stat 2>&1 | awk '/RMS     amplitude/ {print (\$3 > 0.001)}')\" = 1 ]"
check "f0 file has one line per block" "[ \$(wc -l < '$work/f0.csv') -eq \$(( (\$(soxi -s '$input') + 479) / 480 )) ]"

"$render" "$input" "$work/state-out.wav" --save-state "$work/state.bin" --set gain=6 > /dev/null
"$render" "$input" "$work/again.wav" --load-state "$work/state.bin" --save-state "$work/state2.bin" > /dev/null
check "a saved state loads and saves the same bytes" "cmp -s '$work/state.bin' '$work/state2.bin'"

refuse() {
    local name="$1"; shift
    "$render" "$@" 2> "$work/err" > /dev/null
    local status=$?
    check "$name: exit status 2" "[ $status -eq 2 ]"
    check "$name: one-line message" "[ \$(wc -l < '$work/err') -eq 1 ]"
    check "$name: no output left behind" "[ ! -e '$work/refused.wav' ]"
}
printf 'not a wave file' > "$work/text.wav"
refuse "unknown identifier" "$input" "$work/refused.wav" --set nonsense=1
refuse "value out of range" "$input" "$work/refused.wav" --set pitch=3
refuse "non-WAV input" "$work/text.wav" "$work/refused.wav"
refuse "missing input" "$work/none.wav" "$work/refused.wav"
refuse "bad block size" "$input" "$work/refused.wav" --block 0

echo "$passes passed, $failures failed"
exit $((failures > 0))
