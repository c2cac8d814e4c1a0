#!/bin/sh
# Plays DOCUMENT in a real X window (run it under xvfb-run), finds the window by its caption,
# sends the xdotool commands given as one argument (";"-separated, e.g. "click 160 120; key d"),
# then presses Q, which the document's quit action answers, and prints the player's exit code.
# Keys go both to the window and to the focus: without a window manager either may be the one
# that arrives.
# Usage: xdotool_triggers.sh QSPLAYER DOCUMENT SCREENSHOT LOG CAPTION COMMANDS
set -u
player="$1"; document="$2"; shot="$3"; log="$4"; caption="$5"; commands="$6"
"$player" "$document" -driver:opengl -size:320x240 "-screenshot:$shot" >"$log" 2>&1 &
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
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
sleep 0.5
echo "$commands" | tr ';' '\n' | while read -r verb a b; do
    case "$verb" in
    click) xdotool mousemove --window "$window" "$a" "$b" click 1 ;;
    key) xdotool windowfocus "$window" 2>/dev/null; xdotool key --window "$window" "$a"; xdotool key "$a" ;;
    esac
    sleep 0.4
done
# A busy machine may drop a key while the window is still settling: Q is pressed up to three times.
for attempt in 1 2 3; do
    xdotool windowfocus "$window" 2>/dev/null; xdotool key --window "$window" q; xdotool key q
    for i in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null || break
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the player did not quit on Q"
    kill "$pid"
    wait "$pid"
    exit 1
fi
wait "$pid"
code=$?
echo "exit code $code"
exit $code
