#!/usr/bin/env bash
# Measures what a desktop user waits for and pays: the time from `bash scripts/run.sh` to the window on
# a tree where everything is installed and built, and the program's share of one core while its window
# is shown, while it is unmapped (minimized) and while a shader's alert box waits for an answer, with the
# "stuck behavior" warnings of each phase.
# Usage: scripts/desktop_measure.sh [seconds per phase, default 30]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/measure.bash"
need_display run "$@"
"$root/scripts/setup.sh" --for run --packages
"$root/scripts/setup.sh" --for memcheck --packages   # xdotool
seconds="${1:-30}"
make_work

# Start-up: run.sh checks the packages and the build, then starts the program; three tries, each
# timed to the moment the window exists.
bash "$root/scripts/setup.sh" --for run > /dev/null   # the first start builds; not timed
for try in 1 2 3; do
  start=$(date +%s.%N)
  bash "$root/scripts/run.sh" > "$work/run.txt" 2>&1 & pid=$!
  # Polled every 20 ms: xdotool's own --sync looks only twice a second.
  for _ in $(seq 1500); do
    xdotool search --name "^Quorvex Zembrock!$" > /dev/null 2>&1 && break
    sleep 0.02
  done
  shown=$(date +%s.%N)
  awk -v t="$try" -v a="$start" -v b="$shown" 'BEGIN { printf "run.sh to window, try %d: %.2f s\n", t, b - a }'
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true   # run.sh became the program (exec)
  pid=""
done

# CPU share: user + system clock ticks of the process over one phase.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
cpu_phase() {   # cpu_phase <label>
  local before after warnings_before hz
  hz=$(getconf CLK_TCK)
  warnings_before=$(grep -c "stuck behavior" "$work/out.txt" || true)
  before=$(ticks); sleep "$seconds"; after=$(ticks)
  awk -v label="$1" -v ticks=$((after - before)) -v hz="$hz" -v s="$seconds" \
      -v warned=$(( $(grep -c "stuck behavior" "$work/out.txt" || true) - warnings_before )) \
      'BEGIN { printf "%-12s %5.1f %% of a core over %d s, %d \"stuck behavior\" warnings\n", label, 100 * ticks / hz / s, s, warned }'
}
cd "$root"
stdbuf -oL "$root/build/quorvex" > "$work/out.txt" 2>&1 & pid=$!
find_window 30
sleep 5   # past the first frame
cpu_phase "shown"
xdotool windowunmap "$window"; sleep 1
cpu_phase "unmapped"
xdotool windowmap "$window"; sleep 1
cpu_phase "shown again"
"$root/build/xclose" "$window" 2>/dev/null || kill "$pid"; wait "$pid" 2>/dev/null || true

# An empty bump shader in the working directory, found before the real one: its alert waits unanswered.
mkdir "$work/alert"; : > "$work/alert/ProcBump.vert"
ln -s "$root/Textures" "$root/Shaders" "$work/alert/"
cd "$work/alert"
stdbuf -oL "$root/build/quorvex" > "$work/out.txt" 2>&1 & pid=$!
find_window 30
for _ in $(seq 60); do
  [ -n "$(xdotool search --onlyvisible --class "." 2>/dev/null | grep -vx "$window")" ] && break
  sleep 0.5
done
sleep 2
cpu_phase "alert up"
echo "machine load while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
