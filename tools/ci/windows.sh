#!/usr/bin/env bash
# The Windows half of CI: cross-compiles Tavrosen.exe and the Windows test executables with
# MinGW-w64, runs the tests under Wine through ctest, then starts Tavrosen.exe under Wine + Xvfb,
# keeps a screenshot of its window and the settings file it writes, and closes it.
# Usage: tools/ci/windows.sh BUILD-DIR ARTEFACT-DIR
set -euo pipefail
# Nothing here reads the terminal; a Wine process that tried would be stopped by job control.
exec < /dev/null

build=$(realpath -m "${1:?usage: windows.sh BUILD-DIR ARTEFACT-DIR}")
artefacts=$(realpath -m "${2:?usage: windows.sh BUILD-DIR ARTEFACT-DIR}")
cd "$(dirname "$0")/../.."
jobs=${TAVROSEN_JOBS:-$(nproc)}
passed=0
failed=0

check() # DESCRIPTION COMMAND...
{
    local description=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok: $description"
    else
        failed=$((failed + 1))
        echo "FAILED: $description"
    fi
}

echo "=== Windows: packages"
sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
          libgtest-dev libboost-dev juce-modules-source juce-tools cmake ninja-build ccache dpkg-dev
          wine wine64 xvfb xauth xdotool x11-utils imagemagick)
# libpng and libjpeg-turbo are built from Debian's source packages, which come from the archive
# the machine's own apt sources name: each of its Debian entries once more, as deb-src.
add_debian_source_entries()
{
    local format entries file added=0
    for format in sources list; do
        entries=$(tools/ci/debian-source-entries.sh "$format")
        [ -n "$entries" ] || continue
        file=/etc/apt/sources.list.d/tavrosen-deb-src.$format
        sudo_if_needed tee "$file" > /dev/null <<< "$entries"
        echo "added the source-package entries of the machine's Debian archive to $file:"
        sed 's/^/    /' <<< "$entries"
        added=1
    done
    [ "$added" -eq 1 ]
}
if ! apt-get source --print-uris -qq libpng1.6 > /dev/null 2>&1; then
    # apt knows an entry's archive from its lists, which a fresh machine has not fetched yet.
    add_debian_source_entries || { sudo_if_needed apt-get update -qq && add_debian_source_entries; } ||
        { echo "no Debian archive among the machine's apt sources: cannot fetch Debian's source packages"; exit 1; }
    sudo_if_needed apt-get update -qq
fi
export DEBIAN_FRONTEND=noninteractive
if ! sudo_if_needed apt-get install -y -qq --no-install-recommends "${packages[@]}" > /dev/null; then
    sudo_if_needed apt-get update -qq
    sudo_if_needed apt-get install -y -qq --no-install-recommends "${packages[@]}" > /dev/null
fi

echo "=== Windows: build (MinGW-w64, Release, warnings as errors)"
TAVROSEN_JOBS=$jobs cmake/windows/build.sh "$build" -DTAVROSEN_WARNINGS_AS_ERRORS=ON

# A private Wine prefix and HOME, kept in the build folder so later runs start warm. An ALSA
# null device gives WASAPI a device to open on a machine without sound hardware.
export WINEPREFIX="$build/wine/prefix" HOME="$build/wine/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$artefacts"
cat > "$HOME/.asoundrc" <<'EOF'
pcm.!default { type null }
EOF
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

display_number=$((100 + RANDOM % 800))
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp > "$build/wine/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_number"
stop_all()
{
    timeout 20 wineserver -k > /dev/null 2>&1 || true
    kill "$xvfb_pid" 2> /dev/null || true
}
trap stop_all EXIT
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.2; done

echo "=== Windows: Wine prefix"
timeout 300 wineboot --init > "$build/wine/wineboot.log" 2>&1 || true
# No window manager runs here: Wine's windows go unmanaged, or Wine waits two seconds for a
# window manager to take every window it hides.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null 2>&1 ||
    { echo "could not make Wine's windows unmanaged"; exit 1; }
# The services and desktop process that set the prefix up still run with the old settings: start
# a new wineserver, and keep it for the whole run, so each test process starts in a fraction of a
# second.
timeout 60 wineserver -k > /dev/null 2>&1 || true
timeout 10 wineserver -p > /dev/null 2>&1 || true
# Start the prefix's services and its desktop process for that server now. A test process that
# started them would hand them its output, and ctest would wait for them to close it.
timeout 120 wineboot > "$build/wine/services.log" 2>&1 || true

echo "=== Windows: tests under Wine"
ctest_log="$build/wine/ctest.log"
set +e
# Under a busy machine Wine now and then fails to start a process at all (no output, 0.01 s);
# one more start tells that apart from a failing test, which fails both times. Wine opens and
# closes windows slowly: the rebuild stress test, 400 windows, takes about two minutes there.
timeout 1800 ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 600 \
    --repeat until-pass:2 2>&1 | tee "$ctest_log"
ctest_status=${PIPESTATUS[0]}
set -e
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$ctest_log" | tail -1 || true)
if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$summary")
    tests_failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed.*/\1/' <<< "$summary")
    passed=$((passed + total - tests_failed))
    failed=$((failed + tests_failed))
else
    failed=$((failed + 1))
    echo "FAILED: ctest ran no test (status $ctest_status)"
fi

# A test that ctest timed out can leave its Windows process behind in the prefix.
timeout 20 wineserver -k > /dev/null 2>&1 || true

echo "=== Windows: Tavrosen.exe under Wine + Xvfb"
exe=$(find "$build" -path '*Standalone*' -name Tavrosen.exe | head -1)
settings="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Tavrosen/Tavrosen.settings"
rm -f "$settings"
window_of_app() { xdotool search --onlyvisible --name '^Tavrosen' 2> /dev/null | head -1; }
run_app() # SCREENSHOT-NAME
{
    [ -n "$exe" ] || { echo "no Tavrosen.exe in $build"; return 1; }
    # The first start in a fresh prefix can ignore a close request: timeout bounds every run.
    timeout 120 wine "$exe" > "$artefacts/$1.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 120); do
        window=$(window_of_app)
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || { echo "no window appeared"; return 1; }
    sleep 3 # let the first frames and the banner draw
    import -window root "$artefacts/$1-screen.png"
    import -window "$window" "$artefacts/$1.png" 2> /dev/null || true
    echo "screenshot: $artefacts/$1.png"
}
close_app()
{
    # The window's own close button (top right of its title bar), as a user closes it: the
    # program stores its state and quits. The first start in a fresh prefix can ignore a click, so
    # click again, then ask as taskkill does, which also closes JUCE's hidden message window and
    # so may leave the program unable to finish quitting.
    for attempt in 1 2 3; do
        if [ "$attempt" -lt 3 ]; then
            width=$(xdotool getwindowgeometry "$window" 2> /dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
            xdotool mousemove --window "$window" $((${width:-640} - 16)) 14 click 1 2> /dev/null || true
        else
            timeout 30 wine taskkill /IM Tavrosen.exe > /dev/null 2>&1 || true
        fi
        for _ in $(seq 20); do kill -0 "$app_pid" 2> /dev/null || return 0; sleep 0.5; done
    done
    echo "Tavrosen.exe ignored every close request"
    kill "$app_pid" 2> /dev/null || true
    return 1
}
settings_written()
{
    [ -s "$settings" ] || { echo "no settings file at $settings"; return 1; }
    cp "$settings" "$artefacts/Tavrosen.settings"
    grep -q 'audioSetup\|filterState' "$settings"
}
muted_start()
{
    # With the input muted the banner shows its Japanese notice, drawn through GDI.
    sed -i 's|<VALUE name="shouldMuteInput" val="0"/>|<VALUE name="shouldMuteInput" val="1"/>|' "$settings"
    run_app windows-muted || return 1
    local shown=0
    tools/ci/banner-shown.sh "$artefacts/windows-muted.png" || { shown=1; echo "the muted notice's banner is not in the screenshot"; }
    close_app && return $shown
}
check "Tavrosen.exe shows its window under Wine" run_app windows-Tavrosen
check "Tavrosen.exe closes on request" close_app
check "settings file in %APPDATA%\\Tavrosen\\Tavrosen.settings" settings_written
check "Tavrosen.exe starts again with the input muted and shows its banner" muted_start

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
