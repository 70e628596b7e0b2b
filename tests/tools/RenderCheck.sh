#!/usr/bin/env bash
# Runs tavrosen-render as a user would and checks its results and its refusals.
set -u
render="$1"
if [ ! -x "$render" ]; then
    echo "skipped: $render is not built"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
check() { if eval "$2"; then echo "ok: $1"; passes=$((passes + 1)); else echo "FAILED: $1"; failures=$((failures + 1)); fi; }

input=/usr/share/sounds/alsa/Front_Center.wav
"$render" "$input" "$work/out.wav" --set pitch=0.75 --set new_quality=3 --block 480 --f0 "$work/f0.csv" > "$work/log"
check "renders with exit status 0" "[ $? -eq 0 ]"
check "prints the real-time line" "grep -qE '^rendered [0-9.]+ s of audio in [0-9.]+ s CPU: [0-9.]+ x real time$' '$work/log'"
latency=$(awk '/^latency [0-9]+ samples$/ {print $2}' "$work/log")
check "reports a latency of 20 to 46 ms" "[ -n '$latency' ] && [ '$latency' -ge 960 ] && [ '$latency' -le 2208 ]"
check "output runs on by the latency" "[ -n '$latency' ] && [ \"\$(soxi -s '$work/out.wav' 2>/dev/null)\" = \$(( \$(soxi -s '$input') + ${latency:-0} )) ]"
check "output is 32-bit float" "soxi '$work/out.wav' 2>/dev/null | grep -q '32-bit Floating Point'"
check "output is not silent" "[ \"\$(sox '$work/out.wav' -n stat 2>&1 | awk '/RMS     amplitude/ {print (\$3 > 0.001)}')\" = 1 ]"
check "f0 file has one line per block" "[ \$(wc -l < '$work/f0.csv') -eq \$(( (\$(soxi -s '$input') + 479) / 480 )) ]"

"$render" "$input" "$work/state-out.wav" --save-state "$work/state.bin" --set gain=6 > /dev/null
"$render" "$input" "$work/again.wav" --load-state "$work/state.bin" --save-state "$work/state2.bin" > /dev/null
check "a saved state loads and saves the same bytes" "cmp -s '$work/state.bin' '$work/state2.bin'"

rms() { sox "$1" -n stat 2>&1 | awk '/RMS     amplitude/ {print $3}'; }

# The processor hears one channel: a voice on the right channel only must still come out.
sox "$input" "$work/right.wav" remix 0 1
"$render" "$work/right.wav" "$work/right-out.wav" > /dev/null
check "a voice on the right channel only is heard" "[ \$? -eq 0 ] && awk 'BEGIN {exit !($(rms "$work/right-out.wav") > 0.001)}'"

# --set formant moves the curve as the Formant slider does: 0.3 asks for a formant factor of 0.8,
# which moves the spectral centroid of a steady voice with one broad formant by that factor.
centroid() { sox "$1" -n trim 0.5 1.0 stat -freq 2>&1 | awk 'NF == 2 && $1 >= 100 && $1 <= 4000 {s += $1 * $2; w += $2} END {print s / w}'; }
sox -n -r 44100 -b 16 "$work/voice.wav" synth 2 sawtooth 140 bandpass 1000 300 bandpass 1000 300 gain -n -3
"$render" "$work/voice.wav" "$work/formant-1.wav" --set formant=0.5 > /dev/null
"$render" "$work/voice.wav" "$work/formant-0.8.wav" --set formant=0.3 > /dev/null
factor=$(awk "BEGIN {print $(centroid "$work/formant-0.8.wav") / $(centroid "$work/formant-1.wav")}")
echo "formant factor measured for --set formant=0.3: $factor"
check "--set formant=0.3 gives a formant factor of 0.8" "awk 'BEGIN {exit !($factor > 0.77 && $factor < 0.83)}'"

"$render" --help > "$work/help" 2>&1
check "--help: exit status 0" "[ $? -eq 0 ]"
check "--help: prints the usage" "grep -q '^usage: tavrosen-render IN.wav OUT.wav' '$work/help' && grep -q 'mixed to mono' '$work/help'"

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
refuse "a state file that is not a state" "$input" "$work/refused.wav" --load-state "$work/text.wav"

# A 264 KB file whose header claims a data chunk of 4 GB.
{
    printf 'RIFF\xf8\xff\xff\xffWAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x80\xbb\x00\x00\x00\xee\x02\x00\x04\x00\x10\x00'
    printf 'data\xf0\xff\xff\xff'
    head -c 270336 /dev/zero
} > "$work/huge-claim.wav"
refuse "a data chunk larger than the file" "$work/huge-claim.wav" "$work/refused.wav"

sox -n -r 4000 "$work/4k.wav" synth 0.5 sine 200
refuse "a rate the engine cannot run at" "$work/4k.wav" "$work/refused.wav"

echo "$passes passed, $failures failed"
exit $((failures > 0))
