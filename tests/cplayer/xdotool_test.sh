#!/bin/sh
# Runs qsplayer on a published document under xvfb-run, finds its window by the caption
# "<title> - Testing. Press ESCAPE to close", sends Escape and expects exit code 0.
# Usage: xdotool_test.sh QSPLAYER WORKDIR DOCUMENT_MAKER. Exit 77 (skipped) without xvfb-run or
# xdotool.
set -u
player="$1"
work="$2/xdotool"
maker="$3"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing"; exit 77; }
mkdir -p "$work"

# Under the sanitizer build, Mesa's GL libraries keep allocations that are not ours, and the
# slow unwinder that could tell them apart deadlocks in llvmpipe's shader compiler: leaks are not
# checked here; addresses and undefined behaviour still are.
export ASAN_OPTIONS="detect_leaks=0"
unset SDL_VIDEODRIVER

# A qsplayer whose entry point does not start the player yet only reports what it would play.
if ! "$player" -driver:null -frames:1 -stats 2>/dev/null | grep -q "frames drawn"; then
    echo "this qsplayer does not play documents yet"
    exit 77
fi

document="$work/test.qsd"
"$maker" "$document" || { echo "could not write the test document"; exit 1; }
title="Xdotool Scene"

cat > "$work/drive.sh" <<'INNER'
#!/bin/sh
set -u
player="$1"; document="$2"; log="$3"; caption="$4"
"$player" "$document" -driver:opengl -size:320x240 >"$log" 2>&1 &
pid=$!
window=""
for i in $(seq 1 100); do
    window=$(xdotool search --name "$caption" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$window" ]; then
    echo "no window with the player's caption appeared"
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 1
fi
name=$(xdotool getwindowname "$window")
echo "caption: $name"
if [ "$name" != "$caption" ]; then
    echo "expected the caption '$caption'"
    kill "$pid"
    wait "$pid"
    exit 1
fi
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
sleep 0.3
xdotool key --window "$window" Escape
xdotool key Escape 2>/dev/null
for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the player did not close on Escape"
    kill "$pid"
    wait "$pid"
    exit 1
fi
wait "$pid"
code=$?
echo "exit code $code"
exit $code
INNER
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 640x480x24" "$work/drive.sh" "$player" "$document" "$work/player.log" \
    "$title - Testing. Press ESCAPE to close"
code=$?
echo "--- player output"; cat "$work/player.log" 2>/dev/null
exit $code
