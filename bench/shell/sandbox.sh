# Sourced by the benchmarks once `bin` is set: reruns the script on Xvfb when no display is at
# hand, then makes a sandbox of its own (HOME, data folder, root folder) with the stand-in
# pppd's peer "provider" and Kavelin's pppd hooks. The sandbox goes at exit, with the
# processes in kavelin_pid and line_pid.
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$bin"
fi

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/kavelin-bench.XXXXXX")
kavelin_pid=""
line_pid=""
# A process that has ended already makes kill fail; under set -e that would skip the removal.
cleanup() {
  for pid in $line_pid $kavelin_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$sandbox"
}
trap cleanup EXIT INT TERM

export HOME="$sandbox/home" SELVIC_ROOT="$sandbox/root"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$sandbox/run" QT_QPA_PLATFORM=xcb
data="$XDG_DATA_HOME/Kavelin"
ini="$XDG_CONFIG_HOME/Kavelin/Kavelin.ini"
mkdir -p "$XDG_CONFIG_HOME/Kavelin" "$data" "$SELVIC_ROOT" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$bin/kavelin-fake-pppd" --setup call provider
# Kavelin's pppd hooks as an install puts them: the stand-in pppd runs them, so a line up has
# its hook's records, as a user's line has.
sh "$(dirname "$0")/../../src/dialup/ppp/install_sandbox_hook.sh" "$SELVIC_ROOT" "$bin"

# The settings file: the provider charged $1 yen per unit of kind $2 (0 seconds, 1 minutes),
# last used at $3.
write_settings() {
  cat > "$ini" <<INI
[Environments]
" 0"="provider"

[provider]
RateSettingFlag="True"
RateKind=" 2"
NoStaticKind=" $2"
NoStaticRateMoney=" $1"
LastAccessDateAndTime="$3"
INI
}

# The main window (not the splash, which shares its name) mapped, that is shown: it exists
# unmapped while the program loads.
main_window_shown() {
  for id in $(xwininfo -root -tree | grep '"Kavelin": ("kavelin" "Kavelin")  564x403' | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# The main window of the program with pid $1 mapped: the window of that process, of the main
# window's size (the splash shares its name), not one of another program.
main_window_of_shown() {
  for id in $(xdotool search --pid "$1" --name '^Kavelin$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' \
      && xwininfo -id "$id" 2>/dev/null | grep -q "Width: 564" && return 0
  done
  return 1
}

# Waits for the main window of kavelin $1, looking every $2 s up to $3 times; when it does
# not show or kavelin ends, prints kavelin's output (file $4) and exits.
wait_for_main_window() {
  waited=0
  until main_window_of_shown "$1"; do
    sleep "$2"
    waited=$((waited + 1))
    if [ "$waited" -gt "$3" ] || ! kill -0 "$1" 2>/dev/null; then
      echo "the main window of kavelin $1 did not show; its output:" >&2
      cat "$4" >&2
      exit 1
    fi
  done
}

# Nanoseconds on a CPU and the times put on one of the threads of pid $1: for a program that
# sleeps between wakes, the second is its wakes, and on this kind of machine each wake costs
# far more than the work it wakes for.
cpu_use() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1; n += $3 } END { print ns, n }'; }

# The lines of tick times the program has put in file $1 (KAVELIN_TICK_TIMES) so far: the
# file is mapped, and zeros follow its last line.
ticks_written() { tr -d '\000' < "$1" | wc -l; }
# Lines $2 + 1 to $3 of tick file $1: the ticks between two counts.
ticks_between() {
  [ "$3" -gt "$2" ] || return 0
  tr -d '\000' < "$1" | sed -n "$(($2 + 1)),$3p"
}

# The mean of the numbers on standard input, times $1, printed with format $2.
mean_of() {
  awk -v scale="$1" -v form="$2" '{ sum += $1 * scale } END { if (NR) printf form "\n", sum / NR; else print "none" }'
}

# Median and range of the numbers on standard input, scaled by $1 and printed with format
# $2: "median (min-max)".
median_range() {
  sort -g | awk -v scale="$1" -v form="$2" '{ v[NR] = $1 * scale }
    END { if (NR == 0) { print "none"; exit }
          m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf form " (" form "-" form ")\n", m, v[1], v[NR] }'
}
