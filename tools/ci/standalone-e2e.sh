#!/usr/bin/env bash
# Starts the Tavrosen program as a user would and checks what a user would see:
# a JACK server on the dummy backend gives a paced audio device, Xvfb with openbox gives a
# desktop, and HOME points at a scratch folder so the settings file starts absent.
#
# Usage: tools/ci/standalone-e2e.sh <path-to-Tavrosen-binary> <artefact-dir>
# Exits non-zero when a check fails; the last line reads "N passed, N failed".
set -u
# Nothing here reads the terminal; a background child that tried would be stopped by job control.
exec < /dev/null

if [ $# -ne 2 ]; then
    echo "usage: $0 <path-to-Tavrosen-binary> <artefact-dir>" >&2
    exit 2
fi

BINARY=$(readlink -f "$1")
HERE=$(dirname "$(readlink -f "$0")")
ARTEFACTS=$2
mkdir -p "$ARTEFACTS"
ARTEFACTS=$(readlink -f "$ARTEFACTS")

for tool in Xvfb openbox jackd jack_lsp xdotool xwininfo xprop import compare flock; do
    if ! command -v "$tool" > /dev/null; then
        echo "standalone-e2e: missing tool $tool (Debian: xvfb openbox jackd2 xdotool x11-utils imagemagick util-linux)" >&2
        exit 2
    fi
done

if [ ! -x "$BINARY" ]; then
    echo "standalone-e2e: $BINARY is not an executable" >&2
    exit 2
fi

# JACK keeps at most 8 servers on a machine, and one that dies uncleanly keeps its slot until a
# server of the same name starts. So the run's server has a fixed name, which the next run
# reclaims, and runs on one machine take turns on it; only flock holds the lock, so a process
# left behind by a killed run cannot keep it.
JACK_SERVER_NAME="tavrosen-e2e-$(id -u)"
JACK_LOCK="${TMPDIR:-/tmp}/$JACK_SERVER_NAME.lock"
if [ -z "${TAVROSEN_E2E_HOLDS_JACK_NAME:-}" ]; then
    TAVROSEN_E2E_HOLDS_JACK_NAME=1 flock --close --timeout 1800 --conflict-exit-code 75 "$JACK_LOCK" bash "$0" "$@"
    status=$?
    if [ "$status" -eq 75 ]; then
        echo "standalone-e2e: another run kept the JACK server name $JACK_SERVER_NAME for 30 minutes" >&2
    fi
    exit "$status"
fi
# The pid of the server a run started, while it runs.
JACK_PID_FILE="${TMPDIR:-/tmp}/$JACK_SERVER_NAME.pid"

PASSED=0
FAILED=0
SCRATCH=$(mktemp -d /tmp/tavrosen-e2e.XXXXXX)
SETTINGS="$SCRATCH/home/.config/Tavrosen.settings"
mkdir -p "$SCRATCH/home"

export HOME="$SCRATCH/home"
export JACK_DEFAULT_SERVER="$JACK_SERVER_NAME"
export JACK_NO_AUDIO_RESERVATION=1
# No client may start a server of its own, which nothing here would stop.
export JACK_NO_START_SERVER=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
unset SESSION_MANAGER

XVFB_PID=""
WM_PID=""
JACK_PID=""
APP_PID=""

# X clients get a time limit each: a starved X server must fail a check, not hang the run.
XDOTOOL=$(command -v xdotool)
XWININFO=$(command -v xwininfo)
IMPORT=$(command -v import)
XPROP=$(command -v xprop)
JACK_LSP=$(command -v jack_lsp)
xdotool() { timeout 20 "$XDOTOOL" "$@"; }
xwininfo() { timeout 20 "$XWININFO" "$@"; }
import() { timeout 20 "$IMPORT" "$@"; }
xprop() { timeout 5 "$XPROP" "$@"; }
jack_lsp() { timeout 10 "$JACK_LSP" "$@"; }

pass() { PASSED=$((PASSED + 1)); echo "PASS: $*"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL: $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

stop_pid() {
    local pid=$1
    if [ -n "$pid" ] && kill -0 "$pid" 2> /dev/null; then
        kill "$pid" 2> /dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
    fi
}

cleanup() {
    stop_pid "$APP_PID"
    stop_pid "$WM_PID"
    stop_jack
    stop_pid "$XVFB_PID"
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- desktop -------------------------------------------------------------------------------
start_desktop() {
    local fdfile="$SCRATCH/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$fdfile" 2> "$SCRATCH/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
    if [ ! -s "$fdfile" ]; then
        echo "standalone-e2e: Xvfb did not start" >&2
        cat "$SCRATCH/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n1 "$fdfile")"

    # JUCE's first window needs the window-manager atoms a real desktop provides.
    openbox --sm-disable > "$SCRATCH/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q window && break; sleep 0.1; done
}

# A server of ours that a killed run left running still holds the name: stop it first.
stop_leftover_jack() {
    local pid
    pid=$(cat "$JACK_PID_FILE" 2> /dev/null) || return 0
    if tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null | grep -q "^jackd --name $JACK_SERVER_NAME "; then
        echo "standalone-e2e: stopping the JACK server $JACK_SERVER_NAME (pid $pid) that an earlier run left"
        JACK_PID=$pid
        stop_jack
    fi
    rm -f "$JACK_PID_FILE"
}

# Started means: our jackd still runs and answers under its name.
jack_started() {
    for _ in $(seq 100); do
        kill -0 "$JACK_PID" 2> /dev/null || return 1
        jack_lsp > /dev/null 2>&1 && kill -0 "$JACK_PID" 2> /dev/null && return 0
        sleep 0.1
    done
    return 1
}

start_jack() {
    stop_leftover_jack
    # Other programs' servers may hold all of JACK's slots for a while: try for a minute.
    for _ in $(seq 20); do
        jackd --name "$JACK_SERVER_NAME" --no-realtime -d dummy -r 48000 -p 512 > "$SCRATCH/jackd.log" 2>&1 &
        JACK_PID=$!
        echo "$JACK_PID" > "$JACK_PID_FILE"
        jack_started && return 0
        stop_jack
        grep -q "Too many servers already active" "$SCRATCH/jackd.log" || break
        sleep 3
    done
    echo "standalone-e2e: the JACK server $JACK_SERVER_NAME did not start" >&2
    cat "$SCRATCH/jackd.log" >&2
    exit 1
}

# SIGTERM lets jackd give its slot back; one that does not end within 10 s is killed, and the
# next run reclaims the name.
stop_jack() {
    [ -n "$JACK_PID" ] || return 0
    kill -TERM "$JACK_PID" 2> /dev/null
    for _ in $(seq 100); do kill -0 "$JACK_PID" 2> /dev/null || break; sleep 0.1; done
    if kill -0 "$JACK_PID" 2> /dev/null; then
        echo "standalone-e2e: the JACK server did not stop within 10 s of SIGTERM; killing it" >&2
        kill -9 "$JACK_PID" 2> /dev/null
    fi
    wait "$JACK_PID" 2> /dev/null
    rm -f "$JACK_PID_FILE"
    JACK_PID=""
}

# --- the program ---------------------------------------------------------------------------
RUN=0
start_app() {
    RUN=$((RUN + 1))
    "$BINARY" > "$SCRATCH/run$RUN.out" 2> "$SCRATCH/run$RUN.err" &
    APP_PID=$!
}

# Prints the id of the visible top-level window with exactly this title, waiting up to 20 s.
find_window() {
    local title=$1 id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2> /dev/null | head -n1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$APP_PID" 2> /dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Sets X, Y, W, H to the window's absolute position and size.
geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
    Y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
    W=$(awk '/Width:/ {print $2}' <<< "$info")
    H=$(awk '/Height:/ {print $2}' <<< "$info")
}

# Waits up to 15 s for the program to end; sets EXIT_CODE (124 when it did not end).
wait_for_exit() {
    EXIT_CODE=124
    for _ in $(seq 150); do
        if ! kill -0 "$APP_PID" 2> /dev/null; then
            wait "$APP_PID"
            EXIT_CODE=$?
            APP_PID=""
            return
        fi
        sleep 0.1
    done
    stop_pid "$APP_PID"
    APP_PID=""
}

setting() {
    sed -n "s/.*<VALUE name=\"$1\" val=\"\\([^\"]*\\)\".*/\\1/p" "$SETTINGS" | head -n1
}

has_setting() {
    grep -q "<VALUE name=\"$1\"" "$SETTINGS"
}

no_sanitizer_report() {
    ! grep -qE "ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: .*Sanitizer" "$SCRATCH/run$RUN.err"
}

# Clicks at a point given relative to a window.
click_in() {
    geometry "$1"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

# Opens "Audio Settings..." from the Options menu; prints the dialog's window id.
open_audio_settings() {
    local window=$1
    click_in "$window" 38 14
    sleep 0.7
    # The menu opens at the mouse; its first item lies just below and to the right of it.
    click_in "$window" 98 26
    find_window "Audio/MIDI Settings"
}

# The mute toggle's tick box, cropped from a screenshot of the dialog into $2.
grab_mute_toggle() {
    local dialog=$1 left top
    geometry "$dialog"
    left=$(((W - 500) / 2))
    top=$((H - 550 - left))
    # Away from the toggle, so no hover highlight differs between grabs.
    xdotool mousemove 0 0
    sleep 0.3
    import -window "$dialog" -crop "28x24+$((left + 175))+$((top + 12))" +repage "$2"
}

click_mute_toggle() {
    local dialog=$1 left top
    geometry "$dialog"
    left=$(((W - 500) / 2))
    top=$((H - 550 - left))
    click_in "$dialog" $((left + 175 + 12)) $((top + 24))
}

# Pixels that differ by more than 20 %, so anti-aliasing noise does not count; the tick itself
# changes about 20 pixels.
pixels_apart() {
    compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

same_image() {
    [ "$(pixels_apart "$1" "$2")" -le 3 ] 2> /dev/null
}

differs_image() {
    [ "$(pixels_apart "$1" "$2")" -ge 12 ] 2> /dev/null
}

app_on_jack() {
    jack_lsp 2> /dev/null | grep -vq "^system:"
}

dialog_gone() {
    ! xdotool search --onlyvisible --name '^Audio/MIDI Settings$' > /dev/null 2>&1
}

content_is_640x480() {
    # JUCE draws its own frame: equal borders left, right and below, and the title bar on top.
    local border=$(((W - 640) / 2))
    [ $((W - 640)) -ge 0 ] && [ $((W - 640)) -le 4 ] && [ $((W - 640 - 2 * border)) -eq 0 ] \
        && [ $((H - 480 - 2 * border)) -ge 20 ] && [ $((H - 480 - 2 * border)) -le 40 ]
}

echo "standalone-e2e: $BINARY, HOME=$HOME"
start_desktop
start_jack

# --- run 1: first start, mute on, move, close through the window manager -------------------
start_app
WINDOW=$(find_window Tavrosen) || WINDOW=""
check "run 1: window titled \"Tavrosen\" appears" test -n "$WINDOW"

if [ -n "$WINDOW" ]; then
    sleep 1.5
    geometry "$WINDOW"
    echo "       window ${W}x${H} at $X,$Y"
    check "run 1: content is 640x480 (window ${W}x${H})" content_is_640x480
    import -window "$WINDOW" "$ARTEFACTS/main-window.png"
    check "run 1: screenshot kept in $ARTEFACTS/main-window.png" test -s "$ARTEFACTS/main-window.png"
    check "run 1: the audio device opened on the JACK server" app_on_jack

    DIALOG=$(open_audio_settings "$WINDOW") || DIALOG=""
    check "run 1: Options > Audio Settings... opens \"Audio/MIDI Settings\"" test -n "$DIALOG"
    if [ -n "$DIALOG" ]; then
        sleep 0.5
        grab_mute_toggle "$DIALOG" "$SCRATCH/unticked.png"
        click_mute_toggle "$DIALOG"
        sleep 0.5
        grab_mute_toggle "$DIALOG" "$SCRATCH/ticked.png"
        check "run 1: clicking \"Mute audio input\" ticks it" differs_image "$SCRATCH/unticked.png" "$SCRATCH/ticked.png"
        import -window "$DIALOG" "$ARTEFACTS/audio-settings.png"
        xdotool windowactivate --sync "$DIALOG" 2> /dev/null
        xdotool key Escape
        sleep 0.5
        check "run 1: Escape closes the dialog" dialog_gone
    fi

    xdotool windowmove "$WINDOW" 120 90
    sleep 0.5
    geometry "$WINDOW"
    MOVED_X=$X
    MOVED_Y=$Y
    import -window "$WINDOW" "$ARTEFACTS/main-window-muted.png"
    check "run 1: the muted notice's banner shows" "$HERE/banner-shown.sh" "$ARTEFACTS/main-window-muted.png"

    # A window-manager close (WM_DELETE_WINDOW), as the title bar's close button of a desktop sends.
    xdotool windowactivate --sync "$WINDOW" 2> /dev/null
    xdotool key alt+F4
fi

wait_for_exit
check "run 1: quits cleanly on a window-manager close (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "run 1: \"created\" printed exactly once" test "$(grep -cx created "$SCRATCH/run$RUN.out")" = 1
check "run 1: no sanitizer report" no_sanitizer_report
check "run 1: settings file $SETTINGS written" test -s "$SETTINGS"
if [ -s "$SETTINGS" ]; then
    cp "$SETTINGS" "$ARTEFACTS/Tavrosen.settings.run1"
    for key in audioSetup shouldMuteInput filterState windowX windowY; do
        check "run 1: settings hold \"$key\"" has_setting "$key"
    done
    check "run 1: \"shouldMuteInput\" is on" test "$(setting shouldMuteInput)" = 1
    check "run 1: \"windowX\"/\"windowY\" are the moved position ($(setting windowX),$(setting windowY))" \
        test "$(setting windowX),$(setting windowY)" = "${MOVED_X:-?},${MOVED_Y:-?}"
fi

# --- run 2: position and mute restored; SIGINT with the dialog open ------------------------
start_app
WINDOW=$(find_window Tavrosen) || WINDOW=""
check "run 2: window appears" test -n "$WINDOW"
if [ -n "$WINDOW" ]; then
    sleep 1.5
    geometry "$WINDOW"
    check "run 2: window restored at ${MOVED_X:-?},${MOVED_Y:-?} (found $X,$Y)" test "$X,$Y" = "${MOVED_X:-?},${MOVED_Y:-?}"
    DIALOG=$(open_audio_settings "$WINDOW") || DIALOG=""
    check "run 2: the audio settings dialog opens" test -n "$DIALOG"
    if [ -n "$DIALOG" ]; then
        sleep 0.5
        grab_mute_toggle "$DIALOG" "$SCRATCH/restored.png"
        check "run 2: \"Mute audio input\" restored as ticked" same_image "$SCRATCH/ticked.png" "$SCRATCH/restored.png"
        cp "$SCRATCH/unticked.png" "$SCRATCH/ticked.png" "$SCRATCH/restored.png" "$ARTEFACTS/"
    fi
fi
kill -INT "$APP_PID" 2> /dev/null
wait_for_exit
check "run 2: quits cleanly on SIGINT with the dialog open (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "run 2: \"created\" printed exactly once" test "$(grep -cx created "$SCRATCH/run$RUN.out")" = 1
check "run 2: no sanitizer report" no_sanitizer_report
check "run 2: mute switch kept on" test "$(setting shouldMuteInput)" = 1

# --- run 3: no JACK server and no sound card ------------------------------------------------
stop_jack
start_app
WINDOW=$(find_window Tavrosen) || WINDOW=""
check "run 3 (no audio server): window appears" test -n "$WINDOW"
if [ -n "$WINDOW" ]; then
    sleep 1
    import -window "$WINDOW" "$ARTEFACTS/main-window-no-audio.png"
fi
kill -INT "$APP_PID" 2> /dev/null
wait_for_exit
check "run 3 (no audio server): quits cleanly on SIGINT (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "run 3 (no audio server): no sanitizer report" no_sanitizer_report

# --- run 4: a corrupt settings file is kept aside, defaults used ----------------------------
printf 'not a settings file \x01\x02' > "$SETTINGS"
start_app
WINDOW=$(find_window Tavrosen) || WINDOW=""
check "run 4 (corrupt settings): window appears" test -n "$WINDOW"
kill -INT "$APP_PID" 2> /dev/null
wait_for_exit
check "run 4 (corrupt settings): quits cleanly on SIGINT (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "run 4 (corrupt settings): the old file is kept as Tavrosen.settings.bad" \
    grep -q "not a settings file" "$SETTINGS.bad"
check "run 4 (corrupt settings): a fresh settings file is written" grep -q "<PROPERTIES>" "$SETTINGS"
check "run 4 (corrupt settings): mute starts off" test "$(setting shouldMuteInput)" = 0
check "run 4 (corrupt settings): no sanitizer report" no_sanitizer_report

# --- orderly quits, start-up faults, window placement and size ------------------------------
QUIT_KEYS="filterState windowX windowY audioSetup shouldMuteInput"

settings_hold_quit_keys() {
    local key
    [ -s "$SETTINGS" ] || return 1
    grep -q "</PROPERTIES>" "$SETTINGS" || return 1
    for key in $QUIT_KEYS; do has_setting "$key" || return 1; done
}

# Starts from a settings file holding only this window position (none when empty).
start_with_position() {
    rm -f "$SETTINGS" "$SETTINGS.bad"
    if [ -n "$1" ]; then
        mkdir -p "$(dirname "$SETTINGS")"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowX" val="%s"/>\n  <VALUE name="windowY" val="%s"/>\n</PROPERTIES>\n' \
            "$1" "$2" > "$SETTINGS"
    fi
    start_app
}

# Every quit signal ends the program the way the close button does: all five keys written.
scenario_quit_signals() {
    local signal
    for signal in TERM HUP INT; do
        start_with_position ""
        WINDOW=$(find_window Tavrosen) || WINDOW=""
        check "SIG$signal: window appears" test -n "$WINDOW"
        [ -n "$WINDOW" ] || { stop_pid "$APP_PID"; continue; }
        sleep 1
        xdotool windowmove "$WINDOW" 210 170
        sleep 0.5
        geometry "$WINDOW"
        kill -"$signal" "$APP_PID" 2> /dev/null
        wait_for_exit
        check "SIG$signal: quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
        check "SIG$signal: settings hold $QUIT_KEYS" settings_hold_quit_keys
        check "SIG$signal: the window position is stored ($(setting windowX),$(setting windowY) for $X,$Y)" \
            test "$(setting windowX),$(setting windowY)" = "$X,$Y"
        check "SIG$signal: no sanitizer report" no_sanitizer_report
    done

    # More signals while the first quit runs start no second save and leave a whole file.
    start_with_position ""
    WINDOW=$(find_window Tavrosen) || WINDOW=""
    [ -n "$WINDOW" ] && sleep 1
    kill -TERM "$APP_PID" 2> /dev/null
    kill -TERM "$APP_PID" 2> /dev/null
    kill -HUP "$APP_PID" 2> /dev/null
    sleep 0.05
    kill -INT "$APP_PID" 2> /dev/null
    wait_for_exit
    check "repeated signals: quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "repeated signals: settings whole and holding $QUIT_KEYS" settings_hold_quit_keys
    check "repeated signals: no sanitizer report" no_sanitizer_report
}

# Without a display: one line on stderr, exit status 1, nothing else written.
scenario_no_display() {
    local how err status
    for how in unset ":9999"; do
        err="$SCRATCH/no-display-$how.err"
        rm -f "$SETTINGS"
        if [ "$how" = unset ]; then
            timeout 30 env -u DISPLAY "$BINARY" > "$SCRATCH/no-display.out" 2> "$err"
        else
            timeout 30 env DISPLAY="$how" "$BINARY" > "$SCRATCH/no-display.out" 2> "$err"
        fi
        status=$?
        check "DISPLAY $how: exit status 1 (got $status)" test "$status" = 1
        check "DISPLAY $how: one line on stderr says no display could be opened ($(head -c 200 "$err"))" \
            test "$(grep -c . "$err")" = 1 -a "$(grep -ci 'no display could be opened' "$err")" = 1
        check "DISPLAY $how: no settings file written" test ! -e "$SETTINGS"
        cp "$err" "$ARTEFACTS/" 2> /dev/null
    done
}

# Standard output a pipe whose reader has gone: the failed write of "created" is ignored.
scenario_stdout_closed_pipe() {
    local fifo="$SCRATCH/stdout.fifo"
    rm -f "$fifo"
    mkfifo "$fifo"
    ( exec < "$fifo" ) &
    exec 6> "$fifo"
    wait $!
    RUN=$((RUN + 1))
    "$BINARY" >&6 2> "$SCRATCH/run$RUN.err" &
    APP_PID=$!
    exec 6>&-
    : > "$SCRATCH/run$RUN.out"
    WINDOW=$(find_window Tavrosen) || WINDOW=""
    check "stdout a closed pipe: the program runs and shows its window" test -n "$WINDOW"
    sleep 1
    kill -TERM "$APP_PID" 2> /dev/null
    wait_for_exit
    check "stdout a closed pipe: quits cleanly on SIGTERM (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
}

window_on_screen() {
    [ -n "$WINDOW" ] && [ -n "$X" ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + W)) -le 1280 ] && [ $((Y + H)) -le 1024 ]
}

# Saved far off-screen (a monitor that has gone): the whole window opens on the screen.
scenario_offscreen_position() {
    local position
    for position in "99999 99999" "-5000 -5000" "1216 974"; do
        # shellcheck disable=SC2086
        start_with_position $position
        WINDOW=$(find_window Tavrosen) || WINDOW=""
        X="" Y="" W="" H=""
        if [ -n "$WINDOW" ]; then
            sleep 1
            geometry "$WINDOW"
        fi
        check "saved at ${position/ /,}: whole window on the 1280x1024 screen (${W:-?}x${H:-?} at ${X:-?},${Y:-?})" \
            window_on_screen
        kill -TERM "$APP_PID" 2> /dev/null
        wait_for_exit
    done
}

size_hints_fixed() {
    local hints
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    grep -q "program specified minimum size: $2 by $3" <<< "$hints" \
        && grep -q "program specified maximum size: $2 by $3" <<< "$hints" \
        || { echo "       found: $(tr -d '\t' <<< "$hints" | tr '\n' ' ')"; return 1; }
}

# openbox's Alt+right-drag resize, from inside the window towards its bottom-right.
wm_resize_drag() {
    geometry "$1"
    xdotool mousemove $((X + W - 40)) $((Y + H - 40)) keydown alt mousedown 3 \
        mousemove $((X + W + 60)) $((Y + H + 60)) mousemove $((X + W + 160)) $((Y + H + 120)) mouseup 3 keyup alt
    sleep 0.7
}

# Fixed-size windows tell the window manager so, after moves too, and keep their size.
scenario_fixed_size() {
    local dialog_w dialog_h
    start_with_position ""
    WINDOW=$(find_window Tavrosen) || WINDOW=""
    check "fixed size: window appears" test -n "$WINDOW"
    [ -n "$WINDOW" ] || { stop_pid "$APP_PID"; return; }
    sleep 1
    check "fixed size: WM_NORMAL_HINTS minimum = maximum = 642x508" size_hints_fixed "$WINDOW" 642 508
    # A drag of JUCE's own title bar moves the window through JUCE.
    geometry "$WINDOW"
    xdotool mousemove $((X + 300)) $((Y + 12)) mousedown 1 mousemove $((X + 340)) $((Y + 40)) \
        mousemove $((X + 360)) $((Y + 60)) mouseup 1
    sleep 0.5
    check "fixed size: hints kept after a title-bar drag" size_hints_fixed "$WINDOW" 642 508
    wm_resize_drag "$WINDOW"
    geometry "$WINDOW"
    check "fixed size: Alt+right-drag leaves the window 642x508 (${W}x${H})" test "${W}x${H}" = 642x508

    DIALOG=$(open_audio_settings "$WINDOW") || DIALOG=""
    check "fixed size: the audio settings dialog opens" test -n "$DIALOG"
    if [ -n "$DIALOG" ]; then
        sleep 0.5
        geometry "$DIALOG"
        dialog_w=$W
        dialog_h=$H
        check "fixed size: dialog hints minimum = maximum = ${dialog_w}x${dialog_h}" size_hints_fixed "$DIALOG" "$dialog_w" "$dialog_h"
        wm_resize_drag "$DIALOG"
        geometry "$DIALOG"
        check "fixed size: Alt+right-drag leaves the dialog ${dialog_w}x${dialog_h} (${W}x${H})" test "${W}x${H}" = "${dialog_w}x${dialog_h}"
    fi

    # The title bar's close button, with the dialog still open, closes it and quits.
    geometry "$WINDOW"
    xdotool mousemove $((X + W - 14)) $((Y + 13)) click 1
    wait_for_exit
    check "close button with the dialog open: quits (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "close button with the dialog open: settings hold $QUIT_KEYS" settings_hold_quit_keys
    check "close button with the dialog open: no sanitizer report" no_sanitizer_report
}

# Press and hold on "Options", release without moving: the menu stays open, nothing is chosen.
scenario_options_press_hold() {
    start_with_position ""
    WINDOW=$(find_window Tavrosen) || WINDOW=""
    check "press-hold on Options: window appears" test -n "$WINDOW"
    [ -n "$WINDOW" ] || { stop_pid "$APP_PID"; return; }
    sleep 1
    geometry "$WINDOW"
    xdotool mousemove $((X + 38)) $((Y + 14)) mousedown 1
    sleep 0.8
    xdotool mouseup 1
    sleep 1
    check "press-hold on Options: releasing chooses nothing" dialog_gone
    xdotool key Escape
    sleep 0.5
    DIALOG=$(open_audio_settings "$WINDOW") || DIALOG=""
    check "press-hold on Options: a click on the item afterwards still opens the dialog" test -n "$DIALOG"
    kill -TERM "$APP_PID" 2> /dev/null
    wait_for_exit
    check "press-hold on Options: quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
}

start_jack
scenario_quit_signals
scenario_no_display
scenario_stdout_closed_pipe
scenario_offscreen_position
scenario_fixed_size
scenario_options_press_hold
stop_jack

# --- the editor's own windows: beside the main window, above it, back on their buttons ------
# Clicks at a point of the 640x480 editor inside a JUCE-framed window.
click_editor() {
    geometry "$1"
    local border=$(((W - 640) / 2))
    xdotool mousemove $((X + border + $2)) $((Y + H - 480 - border + $3)) click 1
}

# Index of a window in the window manager's stacking order, bottom first.
stacking_index() {
    xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' \
        | awk -v id="$(printf '0x%x' "$1")" 'tolower($0) == id { print NR; exit }'
}

above() {
    local a b
    a=$(stacking_index "$1")
    b=$(stacking_index "$2")
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}

transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR 2> /dev/null | grep -qi "$(printf '0x%x' "$2")"
}

apart() {
    geometry "$1"
    local ax=$X ay=$Y aw=$W ah=$H
    geometry "$2"
    [ $((ax + aw)) -le "$X" ] || [ $((X + W)) -le "$ax" ] || [ $((ay + ah)) -le "$Y" ] || [ $((Y + H)) -le "$ay" ]
}

window_count() {
    xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | wc -l
}

scenario_tool_windows() {
    local main config analyzer
    start_jack
    start_app
    main=$(find_window Tavrosen) || main=""
    check "run $RUN (editor windows): main window appears" test -n "$main"
    [ -n "$main" ] || { kill -INT "$APP_PID" 2> /dev/null; wait_for_exit; return; }
    sleep 1.5

    # The "Config" button (editor 30,444 120x20) and the "Analyzer" button (30,412 120x20).
    click_editor "$main" 90 454
    config=$(find_window Config) || config=""
    check "run $RUN (editor windows): \"Config\" opens its window" test -n "$config"
    click_editor "$main" 90 422
    analyzer=$(find_window Analyzer) || analyzer=""
    check "run $RUN (editor windows): \"Analyzer\" opens its window" test -n "$analyzer"
    if [ -n "$config" ] && [ -n "$analyzer" ]; then
        sleep 0.5
        check "run $RUN (editor windows): the Config window does not cover the main window" apart "$config" "$main"
        check "run $RUN (editor windows): both are transient for the main window" \
            eval 'transient_for "$config" "$main" && transient_for "$analyzer" "$main"'

        # A click in the main window (on the version label, which takes no clicks) raises it...
        click_editor "$main" 100 470
        sleep 0.7
        check "run $RUN (editor windows): after a click on the main window both stay above it" \
            eval 'above "$config" "$main" && above "$analyzer" "$main"'

        # ...and a second click on a window's button brings that window to the front, focused,
        # without opening a second one.
        check "run $RUN (editor windows): the main window is the active one" \
            test "$(xdotool getactivewindow 2> /dev/null)" = "$main"
        click_editor "$main" 90 454
        sleep 1
        check "run $RUN (editor windows): \"Config\" again makes its window the active one" \
            test "$(xdotool getactivewindow 2> /dev/null)" = "$config"
        check "run $RUN (editor windows): still one Config window ($(window_count Config)), above the main window" \
            eval '[ "$(window_count Config)" = 1 ] && above "$config" "$main"'
        import -window root "$ARTEFACTS/editor-windows.png"

        # Its own close button (the title bar's right end) closes it.
        geometry "$config"
        xdotool mousemove $((X + W - 16)) $((Y + 14)) click 1
        sleep 1
        check "run $RUN (editor windows): the Config window's close button closes it" test "$(window_count Config)" = 0
        check "run $RUN (editor windows): the Analyzer window stays open" test "$(window_count Analyzer)" = 1
    fi

    kill -INT "$APP_PID" 2> /dev/null
    wait_for_exit
    check "run $RUN (editor windows): quits cleanly on SIGINT (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "run $RUN (editor windows): no sanitizer report" no_sanitizer_report
    stop_jack
}
scenario_tool_windows

# --- overload notice: none on a device that keeps time, one for a real stall ---------------
JACK_BUFSIZE=$(command -v jack_bufsize)
jack_bufsize() { timeout 10 "$JACK_BUFSIZE" "$@"; }

# The overload notice's open face: the strip under the title bar is mostly blue.
overload_banner_shown() {
    local red blue
    read -r red blue < <(convert "$1" -crop 600x6+20+29 +repage -format '%[fx:mean.r] %[fx:mean.b]\n' info:)
    awk -v r="$red" -v b="$blue" 'BEGIN { exit !(b > 0.5 && r < 0.4) }'
}

# Writes a settings file that opens this device type and device at this buffer size.
write_audio_setup() {
    mkdir -p "$(dirname "$SETTINGS")"
    cat > "$SETTINGS" << EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="$1" audioOutputDeviceName="$2" audioInputDeviceName="$2" audioDeviceRate="48000.0" audioDeviceBufferSize="$3"/>
  </VALUE>
</PROPERTIES>
EOF
}

# Screenshots the window once a second for $2 seconds, running "$3" (if given) after $4 of them;
# sets BANNER_AT to the second the overload notice first showed, empty when it never did.
watch_for_overload() {
    local window=$1 seconds=$2 action=${3:-} at=${4:-0} second
    BANNER_AT=""
    for second in $(seq "$seconds"); do
        [ -n "$action" ] && [ "$second" = "$at" ] && $action
        import -window "$window" "$SCRATCH/watch.png" 2> /dev/null
        if [ -z "$BANNER_AT" ] && overload_banner_shown "$SCRATCH/watch.png"; then
            BANNER_AT=$second
            cp "$SCRATCH/watch.png" "$ARTEFACTS/overload-banner-$RUN.png"
        fi
        sleep 1
    done
}

raise_jack_buffer() { jack_bufsize 1024 > /dev/null 2>&1; }

# The audio thread held up 150 ms five times within a second (the whole program stops).
stall_five_times() {
    for _ in 1 2 3 4 5; do
        kill -STOP "$APP_PID"
        sleep 0.15
        kill -CONT "$APP_PID"
        sleep 0.05
    done
}

quit_app() {
    kill -INT "$APP_PID" 2> /dev/null
    wait_for_exit
}

scenario_overload_notice() {
    start_jack
    rm -f "$HOME/.asoundrc"

    # JACK device; the server's buffer is raised from 512 to 1024 while the program runs.
    write_audio_setup JACK system 512
    start_app
    WINDOW=$(find_window Tavrosen) || WINDOW=""
    check "run $RUN (JACK): window appears" test -n "$WINDOW"
    if [ -n "$WINDOW" ]; then
        watch_for_overload "$WINDOW" 25 raise_jack_buffer 5
        check "run $RUN (JACK 512, then 1024 from 5 s): no overload notice in 25 s (shown at ${BANNER_AT:-never})" \
            test -z "$BANNER_AT"
        stall_five_times
        watch_for_overload "$WINDOW" 3
        check "run $RUN (JACK): five stalls of 150 ms within a second raise the overload notice (shown at ${BANNER_AT:-never} s)" \
            test -n "$BANNER_AT"
    fi
    quit_app
    check "run $RUN (JACK): quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "run $RUN (JACK): no sanitizer report" no_sanitizer_report

    # JUCE's ALSA device on the JACK server, which hands over each period in bursts of blocks.
    for block in 128 16; do
        cat > "$HOME/.asoundrc" << 'EOF'
pcm.!default {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 system:capture_1 1 system:capture_2 }
}
EOF
        write_audio_setup ALSA default "$block"
        start_app
        WINDOW=$(find_window Tavrosen) || WINDOW=""
        check "run $RUN (ALSA over JACK, $block): window appears" test -n "$WINDOW"
        if [ -n "$WINDOW" ]; then
            check "run $RUN (ALSA over JACK, $block): the program is a JACK client" app_on_jack
            watch_for_overload "$WINDOW" 20
            check "run $RUN (ALSA over JACK, $block): no overload notice in 20 s (shown at ${BANNER_AT:-never})" \
                test -z "$BANNER_AT"
        fi
        quit_app
        check "run $RUN (ALSA over JACK, $block): quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
    done
    rm -f "$HOME/.asoundrc"
    stop_jack
}

# --- state files: saved under a name of our own, damaged ones reported, typed paths opened ----
# Chooses an item of the Options menu by its offset below the Options button.
choose_options_item() {
    click_in "$1" 38 14
    sleep 0.7
    click_in "$1" 98 "$2"
}

SAVE_ITEM_Y=59
LOAD_ITEM_Y=79

# In JUCE's own chooser: types a path over what "file:" holds, then ends with the given key
# ("Return") or with a click on "Open" ("click").
type_path_then() {
    local chooser=$1 path=$2 how=$3
    # A chooser that has just been mapped may not take clicks and keys yet.
    sleep 1
    geometry "$chooser"
    click_in "$chooser" $((W / 2)) $((H - 63))
    xdotool key ctrl+a
    xdotool type --delay 10 "$path"
    if [ "$how" = Return ]; then
        xdotool key Return
    else
        click_in "$chooser" $((W - 51)) $((H - 24))
    fi
}

chooser_gone() {
    for _ in $(seq 20); do
        xdotool search --onlyvisible --name '^Load a saved state$' > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

alert_shown() {
    find_window "Error whilst loading" > /dev/null
}

no_alert_shown() {
    test -z "$(xdotool search --onlyvisible --name '^Error whilst loading$' 2> /dev/null)"
}

# Clicks the alert's OK button; succeeds once the alert has gone.
dismiss_alert() {
    local alert
    alert=$(find_window "Error whilst loading") || return 0
    geometry "$alert"
    click_in "$alert" $((W / 2)) $((H - 33))
    for _ in $(seq 20); do no_alert_shown && return 0; sleep 0.1; done
    return 1
}

scenario_state_files() {
    if command -v zenity > /dev/null || command -v kdialog > /dev/null; then
        echo "SKIP: state files: a native file chooser (zenity or kdialog) is installed"
        return
    fi
    rm -f "$SETTINGS"
    rm -rf "$HOME/Documents"
    local saved="$HOME/Tavrosen state.tavrosen"

    start_app
    WINDOW=$(find_window Tavrosen) || WINDOW=""
    check "run $RUN (state files): window appears" test -n "$WINDOW"
    [ -n "$WINDOW" ] || return

    sleep 1
    choose_options_item "$WINDOW" "$SAVE_ITEM_Y"
    CHOOSER=$(find_window "Save current state") || CHOOSER=""
    check "run $RUN (state files): \"Save current state...\" opens its chooser" test -n "$CHOOSER"
    if [ -n "$CHOOSER" ]; then
        import -window "$CHOOSER" "$ARTEFACTS/save-chooser.png"
        geometry "$CHOOSER"
        click_in "$CHOOSER" $((W - 51)) $((H - 24))
        sleep 1
        check "run $RUN (state files): saved as \"$saved\" without a Documents folder" test -s "$saved"
        check "run $RUN (state files): the saved file holds a state" \
            test "$(head -c 4 "$saved" 2> /dev/null)" = "VC2!"
    fi

    # The chooser opens with the last file loaded highlighted, and another one is typed over it
    # each time: a damaged file after a sound one, a sound one after a damaged one, so opening
    # the highlighted file instead of the typed one fails a check.
    head -c 100 /dev/urandom > "$HOME/garbage.tavrosen"
    head -c 300 "$saved" > "$HOME/truncated.tavrosen"
    for load in garbage:Return saved:click truncated:click saved:Return; do
        local name=${load%%:*} how=${load##*:} path
        path="$HOME/$name.tavrosen"
        [ "$name" = saved ] && path=$saved
        choose_options_item "$WINDOW" "$LOAD_ITEM_Y"
        CHOOSER=$(find_window "Load a saved state") || CHOOSER=""
        check "run $RUN (state files): \"Load a saved state...\" opens its chooser" test -n "$CHOOSER"
        [ -n "$CHOOSER" ] || continue
        type_path_then "$CHOOSER" "$path" "$how"
        check "run $RUN (state files): the chooser closes on the typed $name file ($how)" chooser_gone
        sleep 1
        import -window root "$ARTEFACTS/load-$name-$how.png"
        if [ "$name" = saved ]; then
            check "run $RUN (state files): the typed saved file loads without an alert ($how)" no_alert_shown
        else
            check "run $RUN (state files): the typed $name file is reported \"Error whilst loading\" ($how)" alert_shown
            check "run $RUN (state files): the alert's OK closes it" dismiss_alert
        fi
    done

    quit_app
    check "run $RUN (state files): quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "run $RUN (state files): the typed file is kept as the last one loaded" \
        test "$(setting lastStateFile)" = "$saved"
    check "run $RUN (state files): no sanitizer report" no_sanitizer_report
}

scenario_overload_notice
scenario_state_files

for run in $(seq "$RUN"); do
    cp "$SCRATCH/run$run.out" "$ARTEFACTS/run$run.stdout" 2> /dev/null
    cp "$SCRATCH/run$run.err" "$ARTEFACTS/run$run.stderr" 2> /dev/null
done

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
