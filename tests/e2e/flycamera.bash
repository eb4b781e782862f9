# Shared by the end-to-end scripts that follow the fly camera; sourced after common.bash.

# Sets position to the fly camera's "x,y,z", read from the line that a middle-button drag in the view
# prints. The button is released only once the drag has been seen: the toolkit delivers pending
# pointer motion after the other events, so an early release would turn the drag into a plain move.
camera_position() {
    local before count attempt
    before=$(grep -c "^pos of camera" "$work/out.txt")
    xdotool mousemove --window "$window" 380 300 mousedown 2
    for attempt in $(seq 60); do
        xdotool mousemove --window "$window" $((390 + attempt % 2 * 10)) 300
        sleep 0.5
        count=$(grep -c "^pos of camera" "$work/out.txt")
        [ "$count" -gt "$before" ] && break
    done
    xdotool mouseup 2
    [ "$count" -gt "$before" ] || fail "a middle-button drag printed no camera position"
    position=$(grep "^pos of camera" "$work/out.txt" | tail -n 1 | sed 's/.*{\(.*\)}.*/\1/')
}

# Distance between two positions "x,y,z".
distance() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, ","); split(b, q, ",");
    printf "%.3f", sqrt((p[1]-q[1])^2 + (p[2]-q[2])^2 + (p[3]-q[3])^2) }'; }
