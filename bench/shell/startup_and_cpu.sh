#!/bin/sh
# Benchmarks the real program: time from launch to the shown main window (with an empty log
# and with a 1,000,000-row log), and its CPU use over a minute idle and a minute connected.
# Usage: bench/shell/startup_and_cpu.sh [BUILD_BIN_DIR]   (default build/bin)
# Runs itself on Xvfb when no display is at hand. The splash's fixed pause (0.3 s + 1 s)
# is part of every start-up time.
set -e
bin=$(readlink -f "${1:-$(dirname "$0")/../../build/bin}")
seconds=${KAVELIN_BENCH_SECONDS:-60}
. "$(dirname "$0")/sandbox.sh"
write_settings 10 1 "$(date +%Y/%m/01) 00:00:00"

now() { date +%s.%N; }
# Sets startup to the seconds from launch to the shown main window; leaves kavelin running.
start_kavelin() {
  start=$(now)
  (cd "$data" && exec "$bin/kavelin" > "$sandbox/kavelin.out" 2>&1) &
  kavelin_pid=$!
  until main_window_shown; do sleep 0.02; done
  startup=$(awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%.2f", a - b }')
}
stop_kavelin() {
  kill "$kavelin_pid"
  wait "$kavelin_pid" || true
  kavelin_pid=""
}
# CPU time of kavelin in clock ticks (user + system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$kavelin_pid/stat"; }
cpu_percent() {
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }' 
}

start_kavelin
echo "start-up to shown main window, empty log:      $startup s"
stop_kavelin

awk 'BEGIN { for (i = 0; i < 1000000; i++)
  printf "\"2026/%02d/%02d %02d:%02d:%02d\",\"provider\",\"000:%02d:%02d\",\"￥%d\",\"\"\r\n",
    i % 12 + 1, i % 28 + 1, i % 24, i % 60, i % 60, i % 60, i % 60, i % 1000 }' > "$data/ﾛｸﾞ.Csv"
echo "log file: $(wc -l < "$data/ﾛｸﾞ.Csv") rows, $(du -m "$data/ﾛｸﾞ.Csv" | cut -f1) MB"
start_kavelin
echo "start-up to shown main window, 1,000,000 rows: $startup s"
echo "peak memory (VmHWM):                            $(awk '/VmHWM/ {print $2, $3}' /proc/$kavelin_pid/status)"

echo "CPU use idle over ${seconds} s:                     $(cpu_percent) % of one core"
"$bin/kavelin-fake-pppd" call provider --delay 0.5 > /dev/null 2>&1 &
line_pid=$!
sleep 2
echo "CPU use connected over ${seconds} s:                $(cpu_percent) % of one core"
kill "$line_pid"
wait "$line_pid" || true
line_pid=""
stop_kavelin
