#!/bin/sh
# Kills the real program with SIGKILL again and again while the stand-in pppd brings the line
# up and down, Kavelin's pppd hooks installed, and starts it again after every kill. Three
# kinds of kill take turns:
#   both     Kavelin and pppd are killed mid-call: no record gives the call's end;
#   alone    only Kavelin is killed, the call ends while it is down and the hooks record it;
#   still-up Kavelin is killed and started again while the call goes on.
# After every start it checks that the settings file parses, that no call is booked twice
# (the month's time grows by no more than the call lasted, and equals the log's rows), and
# what was lost of the call. It reports the figures per kind.
# Usage: bench/shell/kill_repeatedly.sh [BUILD_BIN_DIR]   (default build/bin)
# KAVELIN_BENCH_KILLS sets the number of kills (default 100); every tenth call lasts 75 s so
# that checkpoints, not only the call's start, are put to the test.
set -e
bin=$(readlink -f "${1:-$(dirname "$0")/../../build/bin}")
install_hook=$(readlink -f "$(dirname "$0")/../../src/dialup/ppp/install_sandbox_hook.sh")
kills=${KAVELIN_BENCH_KILLS:-100}
. "$(dirname "$0")/sandbox.sh"
"$install_hook" "$SELVIC_ROOT" "$bin"
write_settings 1 0 "$(date +%Y/%m/%d) 00:00:00"

start_kavelin() {
  (cd "$data" && exec "$bin/kavelin" >> "$sandbox/kavelin.out" 2>&1) &
  kavelin_pid=$!
  until main_window_shown; do sleep 0.05; done
}
kill_kavelin() {
  kill -KILL "$kavelin_pid"
  wait "$kavelin_pid" 2>/dev/null || true
  kavelin_pid=""
  # The window goes with the process; the next start waits for its own.
  while main_window_shown; do sleep 0.05; done
}
line_up() {
  "$bin/kavelin-fake-pppd" call provider --delay 0.2 --duration "$1" &
  line_pid=$!
  until [ -n "$(ls "$SELVIC_ROOT/var/run/" 2>/dev/null | grep '^ppp[0-9]*\.pid$')" ]; do sleep 0.05; done
  up_at=$(date +%s.%N)
}
wait_line() {
  wait "$line_pid" 2>/dev/null || true
  line_pid=""
}
# The settings file parses: sections, key=value lines and blank lines only, TotalTime a number.
settings_parse() {
  awk '/^\[.*\]$/ || /^[^=]+=.*$/ || /^$/ { next } { bad = 1 } END { exit bad }' "$ini" \
    && total_time > /dev/null
}
total_time() {
  awk -F= '/^\[provider\]$/ { inside = 1; next } /^\[/ { inside = 0 }
    inside && tolower($1) == "totaltime" { gsub(/[" ]/, "", $2); print $2 + 0; found = 1 }
    END { if (!found) print 0 }' "$ini"
}
# Seconds of the provider's rows in the log file.
log_time() {
  awk -F'","' '$2 == "provider" { split($3, t, ":"); s += t[1] * 3600 + t[2] * 60 + t[3] }
    END { print s + 0 }' "$data/ﾛｸﾞ.Csv" 2>/dev/null || echo 0
}

parse_failures=0
twice=0
report=""
start_kavelin
before=$(total_time)
i=0
while [ "$i" -lt "$kills" ]; do
  i=$((i + 1))
  case $((i % 3)) in
    0) kind=both ;;
    1) kind=alone ;;
    2) kind=still-up ;;
  esac
  if [ $((i % 10)) -eq 0 ]; then length=75; else length=$((4 + i % 6)); fi
  line_up "$length"
  # Killed somewhere inside the call; the long calls each at another moment, most of them
  # past a checkpoint written while the line was up.
  sleep "$(awk -v l="$length" -v i="$i" \
    'BEGIN { k = (l > 10 ? int(i / 10) : i) * 7 % 10; printf "%.1f", 1 + k / 10 * (l - 2) }')"
  if [ "$kind" = both ]; then
    kill -KILL "$line_pid"
    lasted=$(awk -v a="$(date +%s.%N)" -v b="$up_at" 'BEGIN { printf "%.0f", a - b }')
    wait_line
    kill_kavelin
    start_kavelin
  elif [ "$kind" = alone ]; then
    kill_kavelin
    wait_line
    lasted=$length
    start_kavelin
  else
    kill_kavelin
    start_kavelin
    wait_line
    lasted=$length
    # Booked at its hang-up by the monitor that took it up again, at its next tick, which a
    # loaded machine may delay: the check waits for it (10 s at most).
    n=0
    while [ "$(total_time)" = "$before" ] && [ "$n" -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  fi
  if ! settings_parse; then
    parse_failures=$((parse_failures + 1))
  fi
  after=$(total_time)
  booked=$((after - before))
  lost=$((lasted - booked))
  # Booked more than the call lasted (a second's rounding aside), or totals apart from the log.
  if [ "$booked" -gt $((lasted + 1)) ] || [ "$after" -ne "$(log_time)" ]; then
    twice=$((twice + 1))
  fi
  report="$report$kind $lasted $booked $lost
"
  before=$after
done

echo "kills: $kills; settings file failed to parse: $parse_failures times; booked twice or apart from the log: $twice times"
printf '%s' "$report" | awk '
  { n[$1]++; lasted[$1] += $2; booked[$1] += $3; if (!($1 in most) || $4 > most[$1]) most[$1] = $4
    if (!($1 in least) || $4 < least[$1]) least[$1] = $4 }
  END { for (k in n) printf "%-9s calls %3d  lasted %6d s  booked %6d s  lost per call %d to %d s\n",
        k, n[k], lasted[k], booked[k], least[k], most[k] }'
