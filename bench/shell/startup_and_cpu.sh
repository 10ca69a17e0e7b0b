#!/bin/sh
# Benchmarks the running program with an empty and a 1,000,000-row log: the time from launch
# to its shown main window, its own peak memory over the run (VmHWM), its CPU use idle and
# connected (nanoseconds on a CPU from /proc/PID/task/*/schedstat, not 10 ms ticks), how often
# it wakes, and the time of its own monitor ticks (timed inside the program through
# KAVELIN_TICK_TIMES). Each figure is the median and range (min-max) of several runs; tick
# times pool every tick of them, and their mean is given too: the ticks that paint are few and
# far longer than the median. The longest tick after the line comes up and after it goes down
# is how long a connection and a hang-up hold the window.
# Usage: bench/shell/startup_and_cpu.sh [BUILD_BIN_DIR]   (default build/bin)
# KAVELIN_BENCH_SECONDS: each CPU window (default 10); KAVELIN_BENCH_RUNS: runs (default 3).
# Runs itself on Xvfb when no display is at hand. The splash's fixed pause (0.3 s + 1 s) is
# part of every start-up time.
set -e
bin=$(readlink -f "${1:-$(dirname "$0")/../../build/bin}")
seconds=${KAVELIN_BENCH_SECONDS:-10}
runs=${KAVELIN_BENCH_RUNS:-3}
. "$(dirname "$0")/sandbox.sh"
write_settings 10 1 "$(date +%Y/%m/01) 00:00:00"
# The tick times go to memory where the machine has it: the program maps the file, and the
# pages of a disk file would be written back and faulted in again while it runs.
ticks_dir=/dev/shm
[ -d "$ticks_dir" ] && [ -w "$ticks_dir" ] || ticks_dir=$sandbox
ticks=$(mktemp "$ticks_dir/kavelin-ticks.XXXXXX")
trap 'rm -f "$ticks"; cleanup' EXIT INT TERM
results="$sandbox/results"
mkdir -p "$results"

now() { date +%s.%N; }
# Starts kavelin and waits for its own main window; appends the start-up time to $1.
start_kavelin() {
  start=$(now)
  (cd "$data" && KAVELIN_TICK_TIMES="$ticks" exec "$bin/kavelin" > "$sandbox/kavelin.out" 2>&1) &
  kavelin_pid=$!
  wait_for_main_window "$kavelin_pid" 0.05 1200 "$sandbox/kavelin.out"
  awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }' >> "$1"
}
stop_kavelin() {
  kill "$kavelin_pid"
  wait "$kavelin_pid" || true
  kavelin_pid=""
}
# One window: its CPU share (percent of one core) to $1.cpu, its wakes a second to $1.wakes,
# its ticks (ns) to $1.ticks.
measure_window() {
  ticks_before=$(ticks_written "$ticks")
  before=$(cpu_use "$kavelin_pid")
  sleep "$seconds"
  after=$(cpu_use "$kavelin_pid")
  echo "$before $after" | awk -v s="$seconds" -v share="$1.cpu" -v wakes="$1.wakes" \
    '{ print 100 * ($3 - $1) / (s * 1e9) >> share; print ($4 - $2) / s >> wakes }'
  ticks_between "$ticks" "$ticks_before" "$(ticks_written "$ticks")" >> "$1.ticks"
}
# The longest tick since tick count $1, in ns, to file $2: after the line came up or went down,
# the tick that followed it or booked it (the log's new row selected among them).
longest_tick_since() {
  ticks_between "$ticks" "$1" "$(ticks_written "$ticks")" | sort -g | tail -n 1 >> "$2"
}
# The provider's line up, given two seconds to be seen and ten more: the first seconds of a line
# draw each digit for the first time, which the hours after it do not; then ended and booked.
line_up() {
  "$bin/kavelin-fake-pppd" call provider --delay 0.2 > /dev/null 2>&1 &
  line_pid=$!
  sleep 12
}
line_down() {
  kill "$line_pid"
  wait "$line_pid" || true
  line_pid=""
  sleep 1
}

run_case() {
  name=$1
  run=1
  while [ "$run" -le "$runs" ]; do
    start_kavelin "$results/$name.startup"
    sleep 1
    measure_window "$results/$name.idle"
    ticks_before_line=$(ticks_written "$ticks")
    line_up
    longest_tick_since "$ticks_before_line" "$results/$name.up"
    measure_window "$results/$name.connected"
    ticks_before_line=$(ticks_written "$ticks")
    line_down
    longest_tick_since "$ticks_before_line" "$results/$name.down"
    # The peak of the whole run: start-up, a connection and its hang-up.
    awk '/VmHWM/ { print $2 }' /proc/"$kavelin_pid"/status >> "$results/$name.memory"
    stop_kavelin
    run=$((run + 1))
  done
  echo "$name log, $runs runs, ${seconds} s windows (median, min-max):"
  echo "  start-up to its shown main window: $(median_range 1 %.2f < "$results/$name.startup") s"
  echo "  peak memory (VmHWM):               $(median_range 0.0009765625 %.1f < "$results/$name.memory") MB"
  echo "  CPU idle:                          $(median_range 1 %.3f < "$results/$name.idle.cpu") % of one core"
  echo "  CPU connected:                     $(median_range 1 %.3f < "$results/$name.connected.cpu") % of one core"
  echo "  wakes a second, idle:              $(median_range 1 %.2f < "$results/$name.idle.wakes")"
  echo "  wakes a second, connected:         $(median_range 1 %.2f < "$results/$name.connected.wakes")"
  echo "  longest tick, line up / down:      $(median_range 0.000001 %.1f < "$results/$name.up") / $(median_range 0.000001 %.1f < "$results/$name.down") ms"
  for state in idle connected; do
    printf '  tick %-30s%s us, mean %s us (%s ticks)\n' "$state:" \
      "$(median_range 0.001 %.0f < "$results/$name.$state.ticks")" \
      "$(mean_of 0.001 %.0f < "$results/$name.$state.ticks")" "$(wc -l < "$results/$name.$state.ticks")"
  done
}

# Other work on the machine slows every figure: its load is reported beside them.
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run_case empty
awk 'BEGIN { for (i = 0; i < 1000000; i++)
  printf "\"2026/%02d/%02d %02d:%02d:%02d\",\"provider\",\"000:%02d:%02d\",\"￥%d\",\"\"\r\n",
    i % 12 + 1, i % 28 + 1, i % 24, i % 60, i % 60, i % 60, i % 60, i % 1000 }' > "$data/ﾛｸﾞ.Csv"
run_case "1,000,000-row"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
