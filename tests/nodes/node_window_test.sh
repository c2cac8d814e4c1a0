#!/bin/sh
# Plays a document with an overlay button and a hotspot in a real X window (xvfb-run): the
# button shows its hover look only while xdotool holds the mouse over it, and a click on the
# hotspot's disc switches to the pink scene. Pixels are read with ImageMagick's import.
# Usage: node_window_test.sh QSPLAYER WORKDIR DOCUMENT_MAKER. Exit 77 (skipped) without
# xvfb-run, xdotool or import.
set -u
player="$1"
work="$2/node_window"
maker="$3"
for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool missing"; exit 77; }
done
mkdir -p "$work"
# Mesa keeps allocations of its own in the sanitizer build; see tests/cplayer/xdotool_test.sh.
export ASAN_OPTIONS="detect_leaks=0"
unset SDL_VIDEODRIVER

document="$work/nodes.qsd"
"$maker" "$document" || { echo "could not write the test document"; exit 1; }

cat > "$work/drive.sh" <<'INNER'
#!/bin/sh
set -u
player="$1"; document="$2"; work="$3"
"$player" "$document" -driver:opengl -size:320x240 >"$work/player.log" 2>&1 &
pid=$!
window=""
for i in $(seq 1 300); do
    window=$(xdotool search --name "Golden picture - Testing" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
[ -n "$window" ] || { echo "no player window appeared"; kill "$pid" 2>/dev/null; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
failed=0
# pixel X Y: the window's colour there as srgb(r,g,b).
pixel() {
    import -window "$window" "$work/shot.png" 2>/dev/null
    convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info: 2>/dev/null
}
expect() {
    got=$(pixel "$1" "$2")
    case "$got" in
        $3) echo "ok: $4 ($got)" ;;
        *) echo "FAILED: $4: pixel $1,$2 is $got, expected $3"; failed=1 ;;
    esac
}
xdotool mousemove --window "$window" 300 200
sleep 1
expect 70 40 "srgb(32,64,192)" "button without the mouse is blue"
xdotool mousemove --window "$window" 70 40
sleep 1
expect 70 40 "srgb(32,192,64)" "button under the mouse is green"
expect 300 10 "srgb(16,32,48)" "start scene background"
xdotool mousemove --window "$window" 300 200
sleep 1
expect 70 40 "srgb(32,64,192)" "button is blue again after the mouse left"
xdotool mousemove --window "$window" 160 120 click 1
sleep 1
expect 300 10 "srgb(192,48,128)" "a click on the hotspot shows the pink scene"
xdotool key --window "$window" Escape
xdotool key Escape 2>/dev/null
for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid"
exit $failed
INNER
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 640x480x24" "$work/drive.sh" "$player" "$document" "$work"
code=$?
echo "--- player output"; cat "$work/player.log" 2>/dev/null
exit $code
