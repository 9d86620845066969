#!/usr/bin/env bash
# Real-window tests under Xvfb: a playtest scenario, or a check of the game binary itself.
#   window_test.sh scenario PLAYTEST_EXE NAME [WxH]   run one scenario of the driver in a fresh game
#                                               folder (on a screen of 1920x1080 unless told)
#   window_test.sh no-display GAME_EXE          no display: "Failed to initialize GLFW", exit 1
#   window_test.sh no-catalog GAME_EXE          no catalog anywhere: the init-failed line, still running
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
    # Three fresh folders deep, so that no catalog or pack is found in the parents either.
    deep="$work/game/a/b/c"
    mkdir -p "$deep"
    cat >"$work/inner.sh" <<'INNER'
cd "$1" || exit 2
"$2" 2>"$3" &
pid=$!
for _ in $(seq 1 120); do
  sleep 0.5
  grep -q "ColonyWorld init failed" "$3" && break
  kill -0 $pid 2>/dev/null || break
done
sleep 2
if kill -0 $pid 2>/dev/null; then alive=1; else alive=0; fi
# SIGKILL: the music library turns SIGTERM into an event of its own that the game never reads.
kill -KILL $pid 2>/dev/null
wait $pid 2>/dev/null
[ $alive -eq 1 ] || { echo "the game did not keep running"; exit 1; }
exit 0
INNER
    xvfb-run -a -s "$screen" bash "$work/inner.sh" "$deep" "$exe" "$work/stderr.txt" || fail "$(cat "$work/stderr.txt")"
    grep -q "^\[Linux\] ColonyWorld init failed: Cannot open colony TSV file: data/colony.tsv" "$work/stderr.txt" ||
      fail "no init-failed line in: $(cat "$work/stderr.txt")"
    echo "PASS: no catalog"
    ;;

  f12-screenshot)
    need xvfb-run
    need xdotool
    make_game_folder
    cat >"$work/inner.sh" <<'INNER'
cd "$1" || exit 2
"$2" 2>"$3" &
pid=$!
wid=""
for _ in $(seq 1 240); do
  wid=$(xdotool search --name '^QUELMARON$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 $pid 2>/dev/null || { echo "the game ended early"; exit 1; }
  sleep 0.25
done
[ -n "$wid" ] || { kill -KILL $pid; echo "no game window"; exit 1; }
sleep 3   # let it draw a few frames
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
shot=""
for attempt in 1 2 3; do
  xdotool key --clearmodifiers F12
  for _ in $(seq 1 40); do
    shot=$(ls screenshots/quelmaron_ui_*.png 2>/dev/null | head -n 1)
    [ -n "$shot" ] && break 2
    sleep 0.25
  done
done
# SIGTERM ends the game like closing its window: it shuts down in order and exits 0.
kill -TERM $pid 2>/dev/null
for _ in $(seq 1 120); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.25
done
if kill -0 $pid 2>/dev/null; then kill -KILL $pid; echo "the game did not stop on SIGTERM"; exit 1; fi
wait $pid
rc=$?
[ -n "$shot" ] || { echo "no screenshot appeared after F12"; exit 1; }
[ $rc -eq 0 ] || { echo "the game exited with $rc after SIGTERM"; exit 1; }
echo "$shot"
exit 0
INNER
    out=$(xvfb-run -a -s "$screen" bash "$work/inner.sh" "$work/game" "$exe" "$work/stderr.txt") ||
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
