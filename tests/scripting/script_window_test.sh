#!/bin/sh
# A script drives the real qsplayer in an X window under xvfb-run: xdotool presses a key and
# clicks the right mouse button; the script's handlers record them and its frame handler paints
# what it saw (key code in red, button in green, both as bar widths), then ends the program.
# The picture written on exit is checked by the pixel reader. Exit 77 (skipped) without
# xvfb-run or xdotool.
# Usage: script_window_test.sh QSPLAYER WORKDIR DOCUMENT_MAKER PIXEL_READER
set -u
player="$1"
work="$2/script_window"
maker="$3"
reader="$4"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing"; exit 77; }
mkdir -p "$work"
export ASAN_OPTIONS="detect_leaks=0"
unset SDL_VIDEODRIVER

cat > "$work/script.nut" <<'SCRIPT'
key <- 0;
button <- -1;
released <- 0;
function onKeyDown(k) { key = k; }
function onKeyUp(k) { released = k; }
function onMouseUp(b) { button = b; }
function onFrame() {
    qsbDrawColoredRectangle(0xFF000000, 0, 0, 320, 240);
    if (key != 0) qsbDrawColoredRectangle(0xFFFF0000, 0, 0, key, 20);
    if (button >= 0) qsbDrawColoredRectangle(0xFF00FF00, 0, 40, 10 + 10 * button, 60);
    if (released != 0) qsbDrawColoredRectangle(0xFF0000FF, 0, 80, released, 100);
    if (key == 81) qsbEndProgram();
}
qsbRegisterKeyDownEvent("onKeyDown");
qsbRegisterKeyUpEvent("onKeyUp");
qsbRegisterMouseUpEvent("onMouseUp");
qsbRegisterOnFrameEvent("onFrame");
qsbSetCloseOnEscapePressed(false);
print("script started");
SCRIPT
"$maker" "$work/test.qsd" "$work/script.nut" || { echo "could not write the test document"; exit 1; }

cat > "$work/drive.sh" <<'INNER'
#!/bin/sh
set -u
player="$1"; document="$2"; log="$3"; shot="$4"
rm -f "$shot"
"$player" "$document" -driver:opengl -size:320x240 "-screenshot:$shot" >"$log" 2>&1 &
pid=$!
window=""
for i in $(seq 1 100); do
    window=$(xdotool search --name "^Script Scene\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$window" ]; then
    echo "no window captioned 'Script Scene' (the script clears close-on-Escape) appeared"
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 1
fi
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
sleep 0.3
xdotool mousemove --window "$window" 100 100 click 3
sleep 0.3
# "A" (65) pressed and released: 65 pixels of red and blue.
xdotool key --window "$window" a
sleep 0.5
# "Q" (81) ends the program from the frame handler.
xdotool key --window "$window" q
for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the script did not end the program"
    kill "$pid"
    wait "$pid"
    exit 1
fi
wait "$pid"
INNER
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 640x480x24" "$work/drive.sh" "$player" "$work/test.qsd" "$work/player.log" "$work/shot.png"
code=$?
echo "--- player output"; cat "$work/player.log" 2>/dev/null
[ $code -eq 0 ] || exit 1
grep -q "script started" "$work/player.log" || { echo "script output did not reach the standard error"; exit 1; }
# Key 81 drawn in red (the last key down), released key 65 in blue, right button (1) in green.
"$reader" "$work/shot.png" 80 10 FFFF0000 82 10 FF000000 5 50 FF00FF00 19 50 FF00FF00 21 50 FF000000 \
    64 90 FF0000FF 66 90 FF000000
