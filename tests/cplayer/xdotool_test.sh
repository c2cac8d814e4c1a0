#!/bin/sh
# Runs qsplayer on a published document under xvfb-run, finds its window by the caption
# "<title> - Testing. Press ESCAPE to close", sends Escape and expects exit code 0.
# Usage: xdotool_test.sh QSPLAYER WORKDIR. Exit 77 (skipped) without xvfb-run or xdotool.
set -u
player="$1"
work="$2/xdotool"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing"; exit 77; }
mkdir -p "$work"

# A document: the demo when it was built, otherwise none (the caption is then the suffix alone).
document=""
for candidate in "$(dirname "$player")/../examples/demo/demo.qsd" "$(dirname "$player")/demo.qsd"; do
    [ -f "$candidate" ] && document="$candidate" && break
done

cat > "$work/drive.sh" <<'INNER'
#!/bin/sh
set -u
player="$1"; document="$2"; log="$3"
if [ -n "$document" ]; then
    "$player" "$document" -driver:opengl -size:320x240 >"$log" 2>&1 &
else
    "$player" -driver:opengl -size:320x240 >"$log" 2>&1 &
fi
pid=$!
window=""
for i in $(seq 1 100); do
    window=$(xdotool search --name " - Testing. Press ESCAPE to close" 2>/dev/null | head -n 1)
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
echo "caption: $(xdotool getwindowname "$window")"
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
xvfb-run -a -s "-screen 0 640x480x24" "$work/drive.sh" "$player" "$document" "$work/player.log"
code=$?
echo "--- player output"; cat "$work/player.log" 2>/dev/null
exit $code
