#!/bin/sh
# The CPU floor of a program that wakes every 300 ms on this machine, measured as
# startup_and_cpu.sh measures Kavelin (nanoseconds on a CPU from schedstat): a bare poll()
# loop, a Qt window whose timer does nothing, and one that also shows three figures changing
# every second and repaints a picture once a second, as a window with a line up must. Kavelin's
# idle and connected figures less these are what its own ticks cost. Each is also given as CPU
# time a wake, beside the poll() loop waking every millisecond: what a wake costs when the
# caches still hold what the last one touched.
# Usage: bench/shell/cpu_floor.sh [BUILD_BIN_DIR]   (default build/bin)
# KAVELIN_BENCH_SECONDS: each window (default 10); KAVELIN_BENCH_RUNS: runs (default 3).
set -e
bin=$(readlink -f "${1:-$(dirname "$0")/../../build/bin}")
seconds=${KAVELIN_BENCH_SECONDS:-10}
runs=${KAVELIN_BENCH_RUNS:-3}
. "$(dirname "$0")/sandbox.sh"
results="$sandbox/results"
mkdir -p "$results"

# The Qt window of pid $1 mapped.
floor_window_shown() {
  for id in $(xdotool search --pid "$1" --name '^timer-floor$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
# Runs the floor program with argument $1 (empty for the Qt window) $runs times; one CPU
# share (percent of one core) per run to $2.
measure_floor() {
  run=1
  while [ "$run" -le "$runs" ]; do
    "$bin/bench_timer_floor" $1 > /dev/null 2>&1 &
    kavelin_pid=$!
    if [ "$1" != --poll ] && [ "$1" != --poll-often ]; then
      waited=0
      until floor_window_shown "$kavelin_pid"; do
        sleep 0.05
        waited=$((waited + 1))
        [ "$waited" -le 600 ] || { echo "the floor window did not show" >&2; exit 1; }
      done
    fi
    sleep 1
    before=$(cpu_use "$kavelin_pid")
    sleep "$seconds"
    after=$(cpu_use "$kavelin_pid")
    echo "$before $after" | awk -v s="$seconds" -v share="$2" -v wake="$2.wake" \
      '{ print 100 * ($3 - $1) / (s * 1e9) >> share; print ($3 - $1) / ($4 - $2) / 1000 >> wake }'
    kill "$kavelin_pid"
    wait "$kavelin_pid" 2>/dev/null || true
    kavelin_pid=""
    run=$((run + 1))
  done
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure_floor --poll "$results/poll"
measure_floor --poll-often "$results/poll-often"
measure_floor "" "$results/qt"
measure_floor --figures "$results/figures"
echo "$runs runs, ${seconds} s windows (median, min-max), waking every 300 ms:"
echo "  poll() loop:            $(median_range 1 %.3f < "$results/poll") % of one core, $(median_range 1 %.1f < "$results/poll.wake") us a wake"
echo "  Qt window, empty timer: $(median_range 1 %.3f < "$results/qt") % of one core, $(median_range 1 %.1f < "$results/qt.wake") us a wake"
echo "  Qt window, figures:     $(median_range 1 %.3f < "$results/figures") % of one core, $(median_range 1 %.1f < "$results/figures.wake") us a wake"
echo "and waking every millisecond, with what the last wake touched still in the caches:"
echo "  poll() loop:            $(median_range 1 %.1f < "$results/poll-often.wake") us a wake"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
