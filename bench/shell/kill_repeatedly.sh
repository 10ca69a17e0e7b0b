#!/bin/sh
# A kill campaign against the real program: the stand-in pppd brings the line up and down with
# Kavelin's pppd hooks installed, and every round kills Kavelin (SIGKILL) at another hard
# moment and starts it again:
#   zone-before, zone-after    a call across 19:00, killed before or after its zone split;
#   month-before, month-after  a call across the midnight that opens a month, the same;
#   rollover                   the clock moved to the 1st at 0-9 h (the idle rollover stamps
#                              a one-digit hour), then a call killed in its middle;
#   tariff                     a tariff commit at 9 h through the tariff dialog (keys and a
#                              click on Xvfb), then a call killed in its middle;
#   hang-up                    killed 0-0.5 s after the line went down;
#   twice                      killed and started twice in one call;
#   pppd-alone                 Kavelin killed, then pppd killed with SIGKILL while Kavelin is
#                              down (no record gives the end);
#   step-call+1h ... -2d       the wall clock stepped by +-1 h or +-2 days during a call;
#   step-down+1h ... -2d       the same while Kavelin is down.
# The split and step-down rounds end their kill in turn as: still-up (started again while the
# line is up), alone (the line ends while Kavelin is down, the hooks record it) and, for the
# splits, both (pppd killed too, mid-call).
# The wall clock of Kavelin, of the stand-in pppd and of the hooks is moved through libfaketime
# (one offset file, read on every clock reading); the boot clock is not faked. Each round's call
# is placed days after the last, so that every log row can be told to its call by its date.
# The script records the truth itself: when each call went up and down on the boot clock
# (/proc/uptime) and where its start fell on the calendar. At the end it reports, per call,
# the seconds and yen of its log rows against the truth priced by a reference of the tariff
# (a time-rate plan with telephone charges included, 10 yen per started minute, every
# segment split at 8:00, 19:00, 23:00 and at the month's start charged on its own), and a
# summary per kind of round and in all: calls booked twice (2 s or more over the truth), lost
# (nothing booked), seconds lost where a record gives the end and where none does.
# Usage: bench/shell/kill_repeatedly.sh [BUILD_BIN_DIR]   (default build/bin)
# KAVELIN_BENCH_ROUNDS sets the number of rounds (default 51, three of each kind, about 20
# minutes on a busy two-core machine); KAVELIN_BENCH_REPORT names a file that keeps the
# report; KAVELIN_BENCH_KEEP names a folder that keeps what each message box at start showed.
set -e
bin=$(readlink -f "${1:-$(dirname "$0")/../../build/bin}")
rounds=${KAVELIN_BENCH_ROUNDS:-51}
faketime_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -r "$faketime_library" ] || { echo "needs libfaketime (apt-get install faketime)" >&2; exit 1; }
. "$(dirname "$0")/sandbox.sh"
# Japanese time, as Kavelin's users keep it; the reference prices in it too.
TZ=Asia/Tokyo
export TZ

clock="$sandbox/faketime"
calls="$sandbox/calls"
: > "$calls"
fake_env="LD_PRELOAD=$faketime_library FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1"
# The sandbox's hooks run as Debian's ip-up and ip-down run them, under the same faked wall
# clock.
for event in ip-up ip-down; do
  cat > "$SELVIC_ROOT/etc/ppp/$event" <<SCRIPT
#!/bin/sh
exec env $fake_env /bin/run-parts --arg="\$1" --arg="\$2" --arg="\$3" --arg="\$4" --arg="\$5" --arg="\$6" "$SELVIC_ROOT/etc/ppp/$event.d"
SCRIPT
  chmod 755 "$SELVIC_ROOT/etc/ppp/$event"
done

boot_now() { cut -d' ' -f1 /proc/uptime; }
# The faked wall clock's offset from the real one, in seconds.
offset=0
set_offset() {
  offset=$1
  if [ "$offset" -ge 0 ]; then echo "+$offset"; else echo "$offset"; fi > "$clock.new"
  mv "$clock.new" "$clock"
}
fake_now() { echo $(($(date +%s) + offset)); }
# Moves the wall clock so that it shows epoch second $1 now.
show_time() { set_offset $(($1 - $(date +%s))); }
step_clock() { set_offset $((offset + $1)); }
# The next moment of kind $1 at least five days after the faked present, in epoch seconds:
# zone (a day's 19:00), month (a month's first midnight), first (a month's 1st at $2 h) or
# midday (12:00 on a day between the 10th and the 20th).
next_moment() {
  awk -v now="$(fake_now)" -v kind="$1" -v hour="${2:-0}" 'BEGIN {
    base = now + 5 * 86400
    y = strftime("%Y", base) + 0; m = strftime("%m", base) + 0; d = strftime("%d", base) + 0
    if (kind == "zone") { t = mktime(y " " m " " d " 19 0 0"); if (t < base) t += 86400 }
    else if (kind == "month") { t = mktime(y " " (m + 1) " 1 0 0 0") }
    else if (kind == "first") { t = mktime(y " " (m + 1) " 1 " hour " 0 0") }
    else { if (d < 10) d = 10; if (d > 20) { m++; d = 10 }; t = mktime(y " " m " " d " 12 0 0") }
    print t }'
}
set_offset 0
show_time "$(awk 'BEGIN { print mktime("2027 01 04 09 00 00") }')"
write_settings 10 1 "$(awk -v t="$(fake_now)" 'BEGIN { print strftime("%Y/%m/%d %H:%M:%S", t) }')"

# A message box at start (a checkpoint rejected, a failed save) holds the main window back: it
# is counted, kept (a screenshot and the data folder, in KAVELIN_BENCH_KEEP if set) and
# answered with Enter, so that the campaign goes on.
boxes=0
answer_box() {
  for id in $(xdotool search --pid "$kavelin_pid" --name '^Kavelin$' 2>/dev/null); do
    width=$(xwininfo -id "$id" 2>/dev/null | awk '/Map State: IsViewable/ { v = 1 } /Width:/ { w = $2 } END { if (v) print w }')
    case $width in '' | 564 | 509) continue ;; esac
    boxes=$((boxes + 1))
    if [ -n "$KAVELIN_BENCH_KEEP" ]; then
      mkdir -p "$KAVELIN_BENCH_KEEP/box$boxes"
      import -window root "$KAVELIN_BENCH_KEEP/box$boxes/screen.png" 2>/dev/null || true
      cp -r "$data" "$ini" "$SELVIC_ROOT/var/lib/kavelin" "$KAVELIN_BENCH_KEEP/box$boxes/" 2>/dev/null || true
    fi
    echo "round $round ($kind $variant): a message box at start, answered" >> "$sandbox/boxes"
    xdotool windowfocus "$id" key Return 2>/dev/null || true
  done
}
start_kavelin() {
  (cd "$data" && exec env $fake_env "$bin/kavelin" >> "$sandbox/kavelin.out" 2>&1) &
  kavelin_pid=$!
  waited=0
  until main_window_shown; do
    sleep 0.05
    waited=$((waited + 1))
    [ $((waited % 40)) -ne 0 ] || answer_box
    if [ "$waited" -gt 1200 ] || ! kill -0 "$kavelin_pid" 2>/dev/null; then
      echo "Kavelin $kavelin_pid showed no window in round $round ($kind); its windows and output:" >&2
      xwininfo -root -tree | grep -i kavelin >&2 || true
      tail -20 "$sandbox/kavelin.out" >&2
      exit 1
    fi
  done
}
kill_kavelin() {
  kill -KILL "$kavelin_pid"
  wait "$kavelin_pid" 2>/dev/null || true
  kavelin_pid=""
  # The window goes with the process; the next start waits for its own.
  while main_window_shown; do sleep 0.05; done
}
# A tariff commit as a person makes it: the dialog opened from the menu (Alt+S, R), its
# "disconnect at the budget" box clicked (no budget is set, so nothing else changes) and OK
# (Alt+O). Waits until the settings file holds the change; counts a commit that was not made.
failed_commits=0
commit_tariff() {
  before=$(grep -i '^BudgetHangUp=' "$ini" || true)
  for id in $(xdotool search --pid "$kavelin_pid" --name '^Kavelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q "Width: 564" && xdotool windowfocus "$id" 2>/dev/null || true
  done
  xdotool key alt+s
  sleep 0.3
  xdotool key r
  n=0
  dialog=""
  while [ -z "$dialog" ] && [ "$n" -lt 100 ]; do
    sleep 0.1
    n=$((n + 1))
    dialog=$(for id in $(xdotool search --pid "$kavelin_pid" --class kavelin 2>/dev/null); do
      xwininfo -id "$id" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Map State: IsViewable/ { v = 1 } END { if (v && w == 682) print x, y }'
    done)
  done
  if [ -n "$dialog" ]; then
    set -- $dialog
    xdotool mousemove $(($1 + 52)) $(($2 + 333)) click 1
    sleep 0.3
    xdotool key alt+o
    n=0
    while [ "$(grep -i '^BudgetHangUp=' "$ini" || true)" = "$before" ] && [ "$n" -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  fi
  [ "$(grep -i '^BudgetHangUp=' "$ini" || true)" != "$before" ] || failed_commits=$((failed_commits + 1))
}
# The call's line up for $1 seconds (0: until killed). The truth: its up moment on the boot
# clock and on the faked calendar; a watcher notes the boot moment its pid file goes.
line_up() {
  (exec env $fake_env "$bin/kavelin-fake-pppd" call provider --delay 0.2 --duration "$1" > /dev/null 2>&1) &
  line_pid=$!
  until pid_file=$(grep -lx "$line_pid" "$SELVIC_ROOT"/var/run/ppp*.pid 2>/dev/null); do sleep 0.02; done
  up_boot=$(boot_now)
  up_wall=$(fake_now)
  rm -f "$sandbox/down"
  (while [ -e "$pid_file" ]; do sleep 0.02; done; boot_now > "$sandbox/down") &
  watcher_pid=$!
}
# Sleeps until $1 seconds after the line came up.
at_call_second() {
  sleep "$(awk -v u="$up_boot" -v b="$(boot_now)" -v s="$1" 'BEGIN { d = u + s - b; printf "%.2f", (d > 0 ? d : 0) }')"
}
line_ended() {
  wait "$watcher_pid" 2>/dev/null || true
  down_boot=$(cat "$sandbox/down")
  wait "$line_pid" 2>/dev/null || true
  line_pid=""
  evidence=record
}
# pppd killed with SIGKILL: its pid file stays, as a real pppd's does; no hook runs.
kill_line() {
  kill -KILL "$line_pid"
  down_boot=$(boot_now)
  wait "$line_pid" 2>/dev/null || true
  kill "$watcher_pid" 2>/dev/null || true
  wait "$watcher_pid" 2>/dev/null || true
  stale="$stale $pid_file"
  line_pid=""
  evidence=none
}
note_call() {
  echo "$round $kind $variant $evidence $up_wall $up_boot $down_boot" >> "$calls"
}
# Seconds of the provider's rows in the log.
log_time() {
  awk -F'","' '$2 == "provider" { split($3, t, ":"); s += t[1] * 3600 + t[2] * 60 + t[3] }
    END { print s + 0 }' "$data/ﾛｸﾞ.Csv" 2>/dev/null || echo 0
}
# Waits until the log holds at least $1 seconds of the provider (10 s at most), then for rows
# that would come late.
wait_booked() {
  n=0
  while [ "$(log_time)" -lt "$1" ] && [ "$n" -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  sleep 1
}
# The settings file parses: sections, key=value lines and blank lines only.
settings_parse() {
  awk '/^\[.*\]$/ || /^[^=]+=.*$/ || /^$/ { next } { bad = 1 } END { exit bad }' "$ini"
}
# The provider's TotalTime equals the seconds of its log rows in the month of its
# LastAccessDateAndTime.
totals_match_log() {
  awk -F= '/^\[provider\]$/ { inside = 1; next } /^\[/ { inside = 0 }
    inside && tolower($1) == "totaltime" { gsub(/[" ]/, "", $2); total = $2 + 0 }
    inside && tolower($1) == "lastaccessdateandtime" { gsub(/"/, "", $2); month = substr($2, 1, 7) }
    END { print month, total }' "$ini" | {
    read -r month total
    awk -F'","' -v month="$month" -v total="$total" '
      $2 == "provider" && substr($1, 2, 7) == month { split($3, t, ":"); s += t[1] * 3600 + t[2] * 60 + t[3] }
      END { exit s != total }' "$data/ﾛｸﾞ.Csv"
  }
}

kinds="zone-before zone-after month-before month-after rollover tariff hang-up twice pppd-alone step-call+1h step-call-1h step-call+2d step-call-2d step-down+1h step-down-1h step-down+2d step-down-2d"
kind_count=$(echo $kinds | wc -w)
parse_failures=0
apart=0
stale=""
booked_before=0
start_kavelin
round=0
while [ "$round" -lt "$rounds" ]; do
  round=$((round + 1))
  kind=$(echo $kinds | cut -d' ' -f$(((round - 1) % kind_count + 1)))
  cycle=$(((round - 1) / kind_count))
  case $kind in
    zone-* | month-*) case $((cycle % 3)) in 0) variant=still-up ;; 1) variant=alone ;; 2) variant=both ;; esac ;;
    rollover | tariff | step-down*) if [ $((cycle % 2)) -eq 0 ]; then variant=still-up; else variant=alone; fi ;;
    *) variant=- ;;
  esac
  evidence=record
  case $kind in
    zone-* | month-*)
      if [ "${kind%-*}" = zone ]; then boundary=$(next_moment zone); else boundary=$(next_moment month); fi
      # The call comes up about 8 s before the boundary and lasts 18 s.
      show_time $((boundary - 8))
      sleep 0.5
      line_up 18
      if [ "${kind#*-}" = before ]; then at_call_second 3; else at_call_second "$(echo "9 10 12 14" | cut -d' ' -f$((cycle % 4 + 1)))"; fi
      kill_kavelin
      case $variant in
        still-up) start_kavelin; line_ended ;;
        alone) line_ended; start_kavelin ;;
        both) kill_line; start_kavelin ;;
      esac
      ;;
    rollover)
      show_time "$(next_moment first $((cycle % 10)))"
      # The idle tick rolls the month over and saves the new stamp.
      month=$(awk -v t="$(fake_now)" 'BEGIN { print strftime("%Y/%m", t) }')
      n=0
      until grep -q "LastAccessDateAndTime=\"$month" "$ini" || [ "$n" -gt 100 ]; do sleep 0.1; n=$((n + 1)); done
      line_up 12
      at_call_second 6
      kill_kavelin
      if [ "$variant" = alone ]; then line_ended; start_kavelin; else start_kavelin; line_ended; fi
      ;;
    tariff)
      show_time $(($(next_moment midday) - 3 * 3600))
      commit_tariff
      line_up 12
      at_call_second 6
      kill_kavelin
      if [ "$variant" = alone ]; then line_ended; start_kavelin; else start_kavelin; line_ended; fi
      ;;
    hang-up)
      show_time "$(next_moment midday)"
      line_up 8
      line_ended
      sleep "$(echo "0 0.1 0.2 0.3 0.5" | cut -d' ' -f$((cycle % 5 + 1)))"
      kill_kavelin
      start_kavelin
      ;;
    twice)
      show_time "$(next_moment midday)"
      line_up 16
      at_call_second 4
      kill_kavelin
      start_kavelin
      at_call_second 10
      kill_kavelin
      start_kavelin
      line_ended
      ;;
    pppd-alone)
      show_time "$(next_moment midday)"
      line_up 0
      at_call_second 4
      kill_kavelin
      sleep 2
      kill_line
      start_kavelin
      ;;
    step-call* | step-down*)
      case ${kind#step-*[+-]} in 1h) step=3600 ;; 2d) step=172800 ;; esac
      case $kind in *-1h | *-2d) step=$((-step)) ;; esac
      show_time "$(next_moment midday)"
      line_up 14
      at_call_second 5
      if [ "${kind#step-call}" != "$kind" ]; then
        step_clock "$step"
        line_ended
      else
        kill_kavelin
        step_clock "$step"
        if [ "$variant" = alone ]; then line_ended; start_kavelin; else start_kavelin; line_ended; fi
      fi
      ;;
  esac
  note_call
  truth=$(awk -v u="$up_boot" -v d="$down_boot" 'BEGIN { printf "%d", d - u }')
  wait_booked $((booked_before + truth - 1))
  booked_before=$(log_time)
  # A unit freed by the kernel is given out again.
  rm -f $stale
  stale=""
  settings_parse || parse_failures=$((parse_failures + 1))
  totals_match_log || apart=$((apart + 1))
  printf '.' >&2
done
echo >&2

# Per call: its rows (told by the date of their start) against the truth, priced by the
# reference.
awk -v calls="$calls" -v unit=60 -v rate=10 '
  function price(start, len,   end, t, y, m, d, yen, cut, c, i, hours) {
    split("8 19 23 32", hours, " ")
    end = start + len; t = start; yen = 0
    while (t < end) {
      y = strftime("%Y", t) + 0; m = strftime("%m", t) + 0; d = strftime("%d", t) + 0
      cut = mktime(y " " (m + 1) " 1 0 0 0")
      # 32 h: 8:00 of the next day.
      for (i = 1; i <= 4; i++) {
        c = mktime(y " " m " " d " " hours[i] " 0 0")
        if (c > t && c < cut) cut = c
      }
      if (cut > end) cut = end
      yen += rate * int((cut - t + unit - 1e-6) / unit)
      t = cut
    }
    return yen
  }
  BEGIN {
    window = 2 * 86400 + 3600 + 120
    while ((getline line < calls) > 0) {
      split(line, f, " ")
      n++; name[n] = f[2] " " f[3]; kind[n] = f[2]; evidence[n] = f[4]; up[n] = f[5]
      truth[n] = f[7] - f[6]; yen[n] = price(f[5], truth[n])
    }
    FS = "\",\""
  }
  $2 == "provider" {
    split($3, t, ":"); seconds = t[1] * 3600 + t[2] * 60 + t[3]
    money = $4; gsub(/[^0-9-]/, "", money)
    day = substr($1, 2); gsub(/[\/:]/, " ", day); at = mktime(day)
    for (k = 1; k <= n; k++)
      if (at >= up[k] - window && at <= up[k] + truth[k] + window) break
    if (k > n) { stray++; next }
    booked[k] += seconds; booked_yen[k] += money
  }
  END {
    printf "%5s %-22s %-8s %7s %7s %7s %6s %6s\n", "call", "round", "end by", "truth s", "booked", "lost s", "yen", "booked"
    for (k = 1; k <= n; k++) {
      lost = truth[k] - booked[k]
      printf "%5d %-22s %-8s %7.1f %7d %7.1f %6d %6d\n", k, name[k], evidence[k], truth[k], booked[k], lost, yen[k], booked_yen[k]
      count[kind[k]]++
      # Whole seconds are booked: one booking is at most a second over the truth.
      if (booked[k] - truth[k] >= 2) { twice++; twice_of[kind[k]]++ }
      if (booked[k] == 0) { none++; none_of[kind[k]]++ }
      if (lost > 0) { lost_sum[evidence[k]] += lost; if (lost > lost_max[evidence[k]]) lost_max[evidence[k]] = lost; lost_of[kind[k]] += lost }
      else if (-lost > over_of[kind[k]]) over_of[kind[k]] = -lost
      yen_truth += yen[k]; yen_booked += booked_yen[k]
    }
    printf "\n%-14s %5s %6s %5s %7s %9s\n", "round", "calls", "twice", "lost", "lost s", "most over"
    for (k = 1; k <= n; k++) if (!(kind[k] in shown)) {
      shown[kind[k]] = 1
      printf "%-14s %5d %6d %5d %7.1f %9.1f\n", kind[k], count[kind[k]], twice_of[kind[k]], none_of[kind[k]], lost_of[kind[k]], over_of[kind[k]]
    }
    printf "\ncalls %d; booked twice (2 s or more over the truth) %d; lost (nothing booked) %d; rows of no call %d\n", n, twice + 0, none + 0, stray + 0
    printf "seconds lost where a record gives the end: %.1f in all, at most %.1f in a call\n", lost_sum["record"], lost_max["record"]
    printf "seconds lost where no record gives the end: %.1f in all, at most %.1f in a call\n", lost_sum["none"], lost_max["none"]
    printf "yen: %d for the truth, %d booked\n", yen_truth, yen_booked
  }' "$data/ﾛｸﾞ.Csv" | tee "${KAVELIN_BENCH_REPORT:-/dev/null}"
echo "rounds: $rounds; settings file failed to parse: $parse_failures times; totals apart from the log: $apart times; message boxes at start: $boxes; tariff commits not made: $failed_commits"
cat "$sandbox/boxes" 2>/dev/null || true
