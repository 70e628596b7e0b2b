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

for tool in Xvfb openbox jackd jack_lsp xdotool xwininfo xprop import compare; do
    if ! command -v "$tool" > /dev/null; then
        echo "standalone-e2e: missing tool $tool (Debian: xvfb openbox jackd2 xdotool x11-utils imagemagick)" >&2
        exit 2
    fi
done

if [ ! -x "$BINARY" ]; then
    echo "standalone-e2e: $BINARY is not an executable" >&2
    exit 2
fi

PASSED=0
FAILED=0
SCRATCH=$(mktemp -d /tmp/tavrosen-e2e.XXXXXX)
SETTINGS="$SCRATCH/home/.config/Tavrosen.settings"
mkdir -p "$SCRATCH/home"

export HOME="$SCRATCH/home"
export JACK_DEFAULT_SERVER="tavrosen-e2e-$$"
export JACK_NO_AUDIO_RESERVATION=1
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
    stop_pid "$JACK_PID"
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

start_jack() {
    jackd --no-realtime -d dummy -r 48000 -p 512 > "$SCRATCH/jackd.log" 2>&1 &
    JACK_PID=$!
    for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && return 0; sleep 0.1; done
    echo "standalone-e2e: jackd did not start" >&2
    cat "$SCRATCH/jackd.log" >&2
    exit 1
}

stop_jack() {
    stop_pid "$JACK_PID"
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

# In JUCE's own chooser: types a path into "file:", presses Return, then clicks the button.
type_path_then_click() {
    local chooser=$1 path=$2
    geometry "$chooser"
    click_in "$chooser" $((W / 2)) $((H - 63))
    xdotool key ctrl+a
    xdotool type --delay 10 "$path"
    xdotool key Return
    sleep 0.5
    click_in "$chooser" $((W - 51)) $((H - 24))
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

    # The chooser opens with the saved file highlighted; each time another file is typed in.
    head -c 100 /dev/urandom > "$HOME/garbage.tavrosen"
    head -c 300 "$saved" > "$HOME/truncated.tavrosen"
    for name in garbage truncated; do
        choose_options_item "$WINDOW" "$LOAD_ITEM_Y"
        CHOOSER=$(find_window "Load a saved state") || CHOOSER=""
        check "run $RUN (state files): \"Load a saved state...\" opens its chooser" test -n "$CHOOSER"
        [ -n "$CHOOSER" ] || continue
        type_path_then_click "$CHOOSER" "$HOME/$name.tavrosen"
        check "run $RUN (state files): the typed $name file is opened and reported \"Error whilst loading\"" alert_shown
        import -window root "$ARTEFACTS/load-$name.png"
        check "run $RUN (state files): the alert's OK closes it" dismiss_alert
    done

    # The saved state loads again, the highlighted file opened as it is.
    choose_options_item "$WINDOW" "$LOAD_ITEM_Y"
    CHOOSER=$(find_window "Load a saved state") || CHOOSER=""
    if [ -n "$CHOOSER" ]; then
        type_path_then_click "$CHOOSER" "$saved"
        sleep 1
        import -window root "$ARTEFACTS/load-saved.png"
        check "run $RUN (state files): the saved file loads without an alert" no_alert_shown
    fi

    quit_app
    check "run $RUN (state files): quits cleanly (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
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
