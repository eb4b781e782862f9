#!/usr/bin/env bash
# Ended by SIGTERM or SIGINT, as the run command ends it, the program has written every line it printed:
# its standard output goes out line by line even into a file.
source "$(dirname "$0")/common.bash"
cd "$root"
for signal in TERM INT; do
    # A background job of a script starts with SIGINT ignored; the program gets the default action back.
    python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
        "$program" > "$work/out.txt" 2>&1 &
    pid=$!
    # The first frame loads every texture and program; its last line is the fountains' program.
    for _ in $(seq 120); do
        [ "$(grep -c "loaded and linked successfully" "$work/out.txt")" -ge 4 ] && break
        sleep 0.5
    done
    sleep 1
    kill -s "$signal" "$pid"
    wait "$pid"; status=$?
    [ "$(grep -c "^Created texture " "$work/out.txt")" -eq 16 ] || fail "$signal: not every texture line was written"
    [ "$(grep -c "loaded and linked successfully" "$work/out.txt")" -ge 4 ] || fail "$signal: program lines missing"
    [ "$status" -gt 128 ] || fail "$signal: exit status $status"
done
echo "PASS"
