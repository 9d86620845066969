#!/usr/bin/env bash
# Real-window tests under Xvfb: a playtest scenario, or a check of the game binary itself.
#   window_test.sh scenario PLAYTEST_EXE NAME [WxH]   run one scenario of the driver in a fresh game
#                                               folder (on a screen of 1920x1080 unless told)
#   window_test.sh no-display GAME_EXE          no display: "Failed to initialize GLFW", exit 1
#   window_test.sh no-catalog GAME_EXE          no catalog anywhere: the init-failed line, and the
#                                               game runs on (its window shows, F12 writes a shot)
#   window_test.sh f12-screenshot GAME_EXE      F12 pressed in the game's window writes a PNG;
#                                               SIGTERM then shuts the game down cleanly
# Every run gets a new folder: the game folder (a pack of the catalog, the font and a short tone
# as music) and a private temporary folder (TMPDIR), checked afterwards for leftover music files.
# COLONY_SOURCE_DIR and COLONY_BUILD_DIR come from CTest; exit 77 is a skip.
set -u

mode=${1:?mode}
exe=${2:?executable}
src=${COLONY_SOURCE_DIR:?}
build=${COLONY_BUILD_DIR:?}
screen="-screen 0 1920x1080x24"

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed (tools/install_deps.sh installs it); this real-window test needs it"
    exit 77
  fi
}
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qlm_window_XXXXXX") || fail "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/game"

# The game folder: a pack holding the catalog, the interface font and a tone as the menu theme.
make_game_folder() {
  local font=""
  for f in "$src/fonts/Cousine-Regular.ttf" /usr/share/fonts/truetype/croscore/Cousine-Regular.ttf; do
    if [ -f "$f" ]; then font=$f; break; fi
  done
  local args=("$work/game/quelmaron.pak" "data/colony.tsv=$src/data/colony.tsv"
              "audio/MainMenu.mp3=$src/tests/fixtures/pack_tone.mp3")
  if [ -n "$font" ]; then args+=("fonts/Cousine-Regular.ttf=$font"); fi
  "$build/quelmaron-pack" "${args[@]}" >/dev/null || fail "the pack writer failed"
}

# The waits of the scripts run under Xvfb, each on what it checks (the game's window, a screenshot
# file, the game's end), polled until a bound generous for a slow or loaded machine: a sanitizer
# build that starts in a minute and draws a frame a second or fewer. The game's pid is $pid.
write_inner_waits() {
  cat >"$work/waits.sh" <<'WAITS'
alive() { kill -0 "$pid" 2>/dev/null; }
gone() { ! alive; }
# On a failure: the game killed if it still runs (its exit code kept in $ended, else ""), and
# what failed, or that the game ended before it.
stop_game() {
  ended=""
  if alive; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  else
    wait "$pid" 2>/dev/null
    ended=$?
  fi
}
ended_or() { if [ -n "$ended" ]; then echo "the game ended early (exit $ended)"; else echo "$1"; fi; }
# wait_for SECONDS COMMAND...: runs COMMAND every quarter second until it succeeds, or fails once
# the seconds have passed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.25
  done
}
# The game's window once it is mapped, in $wid (fails when the game ended first).
window_shown() {
  wid=$(xdotool search --onlyvisible --name '^QUELMARON$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] || ! alive
}
wait_for_window() { wait_for 240 window_shown && alive && [ -n "$wid" ]; }
# The first interface shot in screenshots/, in $shot.
shot_written() {
  shot=$(ls screenshots/quelmaron_ui_*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || ! alive
}
# F12 in the game's window until a screenshot is written: the press is taken by the next frame,
# which writes the shot; a press that found the window not yet taking keys is pressed again,
# after waits growing from 5 s to a minute (four minutes in all).
press_f12_until_shot() {
  local wait_s=5 deadline=$((SECONDS + 240))
  while alive && [ $SECONDS -lt $deadline ]; do
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
    xdotool key --clearmodifiers F12
    wait_for $wait_s shot_written
    alive || return 1
    [ -n "$shot" ] && return 0
    wait_s=$((wait_s < 30 ? wait_s * 2 : 60))
  done
  return 1
}
WAITS
}

# No music file of the game may stay behind in its temporary folder.
check_no_audio_left() {
  local left
  left=$(find "$work/tmp" -name 'qmx_audio_*' | head -n 5)
  [ -z "$left" ] || fail "temporary music files left behind: $left"
}

export TMPDIR="$work/tmp"
export SDL_AUDIODRIVER=dummy   # keep the tests off any real sound device
# The sanitizer build: system libraries that are loaded and unloaded while the window runs (the
# GL driver, the message bus SDL opens) leave blocks the leak checker cannot attribute, so leak
# checking is off here; the game's own memory is leak-checked by the headless tests.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

case "$mode" in
  scenario)
    need xvfb-run
    name=${3:?scenario name}
    size=${4:-}
    if [ -n "$size" ]; then
      [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || fail "screen size $size is not WxH"
      screen="-screen 0 ${size}x24"
    fi
    case "$name" in typing) need xdotool ;; esac
    make_game_folder
    (cd "$work/game" && xvfb-run -a -s "$screen" "$exe" "$name")
    rc=$?
    # Keep the shots where a developer can look at them.
    shots="$build/playtest-shots/$name${size:+-$size}"
    if [ -d "$work/game/screenshots" ]; then
      rm -rf "$shots"
      mkdir -p "$shots"
      cp "$work/game/screenshots/"*.png "$shots/" 2>/dev/null || true
    fi
    [ $rc -eq 0 ] || fail "scenario $name failed (exit $rc)"
    check_no_audio_left
    echo "PASS: scenario $name"
    ;;

  no-display)
    out=$(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY "$exe" 2>&1)
    rc=$?
    [ $rc -eq 1 ] || fail "exit code $rc, expected 1; output: $out"
    grep -qx "Failed to initialize GLFW" <<<"$out" || fail "no 'Failed to initialize GLFW' line in: $out"
    echo "PASS: no display"
    ;;

  no-catalog)
    need xvfb-run
    need xdotool
    # Three fresh folders deep, so that no catalog or pack is found in the parents either.
    deep="$work/game/a/b/c"
    mkdir -p "$deep"
    write_inner_waits
    cat >"$work/inner.sh" <<'INNER'
. "$4"
messages=$3
cd "$1" || exit 2
"$2" 2>"$messages" &
pid=$!
init_failed() { grep -q "ColonyWorld init failed" "$messages" || ! alive; }
wait_for 240 init_failed
alive || { echo "the game did not keep running"; exit 1; }
# Frames go on without the catalog: the window shows and F12 writes a shot.
wait_for_window || { stop_game; echo "$(ended_or "no game window")"; exit 1; }
press_f12_until_shot || { stop_game; echo "$(ended_or "no screenshot appeared after F12 without the catalog")"; exit 1; }
if alive; then still=1; else still=0; fi
# SIGKILL: the music library turns SIGTERM into an event of its own that the game never reads.
kill -KILL $pid 2>/dev/null
wait $pid 2>/dev/null
[ $still -eq 1 ] || { echo "the game did not keep running"; exit 1; }
exit 0
INNER
    out=$(xvfb-run -a -s "$screen" bash "$work/inner.sh" "$deep" "$exe" "$work/stderr.txt" "$work/waits.sh") ||
      fail "$out; game's messages: $(cat "$work/stderr.txt")"
    grep -q "^\[Linux\] ColonyWorld init failed: Cannot open colony TSV file: data/colony.tsv" "$work/stderr.txt" ||
      fail "no init-failed line in: $(cat "$work/stderr.txt")"
    echo "PASS: no catalog: the init-failed line, and the game runs on (F12 wrote a shot)"
    ;;

  f12-screenshot)
    need xvfb-run
    need xdotool
    make_game_folder
    write_inner_waits
    cat >"$work/inner.sh" <<'INNER'
. "$4"
cd "$1" || exit 2
"$2" 2>"$3" &
pid=$!
wait_for_window || { stop_game; echo "$(ended_or "no game window")"; exit 1; }
press_f12_until_shot || { stop_game; echo "$(ended_or "no screenshot appeared after F12")"; exit 1; }
# SIGTERM ends the game like closing its window: it shuts down in order and exits 0.
kill -TERM $pid 2>/dev/null
wait_for 240 gone
if alive; then kill -KILL $pid; echo "the game did not stop on SIGTERM"; exit 1; fi
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "the game exited with $rc after SIGTERM"; exit 1; }
echo "$shot"
exit 0
INNER
    out=$(xvfb-run -a -s "$screen" bash "$work/inner.sh" "$work/game" "$exe" "$work/stderr.txt" "$work/waits.sh") ||
      fail "$out; game's messages: $(cat "$work/stderr.txt")"
    shot="$work/game/$(tail -n 1 <<<"$out")"
    [ -s "$shot" ] || fail "empty screenshot $shot"
    head -c 8 "$shot" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' || fail "$shot is not a PNG"
    mkdir -p "$build/playtest-shots/f12"
    cp "$shot" "$build/playtest-shots/f12/"
    check_no_audio_left
    echo "PASS: F12 in the game window wrote $(basename "$shot"); SIGTERM shut it down cleanly"
    ;;

  *)
    fail "unknown mode $mode"
    ;;
esac
