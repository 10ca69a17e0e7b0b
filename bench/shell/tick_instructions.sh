#!/bin/sh
# Counts the instructions the running program executes per monitor tick, idle and connected,
# under valgrind's callgrind: unlike times and CPU shares, the count does not depend on how
# busy the machine is. Every thread counts, the event loop and painting included; the ticks
# are those the program itself timed (KAVELIN_TICK_TIMES). Empty log only: under valgrind a
# million rows take minutes to load.
# Usage: bench/shell/tick_instructions.sh [BUILD_BIN_DIR]   (default build/bin)
# KAVELIN_BENCH_SECONDS: each window (default 20). Runs itself on Xvfb when no display is at hand.
# KAVELIN_CALLGRIND_KEEP=DIR keeps each window's dump there as idle.out and connected.out, for
# callgrind_annotate.
set -e
bin=$(readlink -f "${1:-$(dirname "$0")/../../build/bin}")
seconds=${KAVELIN_BENCH_SECONDS:-20}
. "$(dirname "$0")/sandbox.sh"
write_settings 10 1 "$(date +%Y/%m/01) 00:00:00"
ticks="$sandbox/ticks"

(cd "$data" && KAVELIN_TICK_TIMES="$ticks" exec valgrind --tool=callgrind --instr-atstart=no \
  --callgrind-out-file="$sandbox/callgrind.out" "$bin/kavelin" > "$sandbox/kavelin.out" 2>&1) &
kavelin_pid=$!
wait_for_main_window "$kavelin_pid" 0.5 600 "$sandbox/kavelin.out"
sleep 5

# Instructions per tick over one window, printed with $1.
count_window() {
  callgrind_control -z "$kavelin_pid" > /dev/null 2>&1
  ticks_before=$(ticks_written "$ticks")
  callgrind_control -i on "$kavelin_pid" > /dev/null 2>&1
  sleep "$seconds"
  callgrind_control -i off "$kavelin_pid" > /dev/null 2>&1
  tick_count=$(($(ticks_written "$ticks") - ticks_before))
  rm -f "$sandbox"/callgrind.out.*
  callgrind_control --dump "$kavelin_pid" > /dev/null 2>&1
  # The dump may be written after the command returns.
  tries=0
  until ls "$sandbox"/callgrind.out.* > /dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || { echo "callgrind wrote no dump" >&2; exit 1; }
    sleep 0.2
  done
  total=$(cat "$sandbox"/callgrind.out.* | awk '/^totals:/ { print $2; exit }')
  if [ -n "$KAVELIN_CALLGRIND_KEEP" ]; then
    mkdir -p "$KAVELIN_CALLGRIND_KEEP"
    cat "$sandbox"/callgrind.out.* > "$KAVELIN_CALLGRIND_KEEP/$1.out"
  fi
  awk -v t="$total" -v n="$tick_count" -v what="$1" \
    'BEGIN { printf "%s: %.0f instructions per tick (%d ticks, %.0f instructions)\n", what, t / n, n, t }'
}

count_window idle
"$bin/kavelin-fake-pppd" call provider --delay 0.2 > /dev/null 2>&1 &
line_pid=$!
sleep 5
count_window connected
