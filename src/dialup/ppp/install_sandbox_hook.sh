#!/bin/sh
# Installs Kavelin's pppd hook into a sandbox as an install does, but recording under the
# sandbox's root and accepting the stand-in pppd there (only a sandbox copy may).
# Usage: install_sandbox_hook.sh ROOT BUILD_BIN_DIR
set -e
root=$1
bin=$2
template=$(dirname "$0")/kavelin.in
for path in "$root" "$bin"; do
  case $path in
    *"'"* | *'|'* | "") echo "install_sandbox_hook.sh: unusable path: $path" >&2; exit 1 ;;
  esac
done
for folder in ip-up.d ip-down.d; do
  mkdir -p "$root/etc/ppp/$folder"
  sed -e "s|@KAVELIN_LINK_HOOK@|$bin/kavelin-link-hook|" -e "s|@KAVELIN_HOOK_ROOT@|$root|" \
      -e "s|@KAVELIN_HOOK_STAND_IN@|'$bin/kavelin-fake-pppd'|" "$template" \
      > "$root/etc/ppp/$folder/kavelin"
  chmod 755 "$root/etc/ppp/$folder/kavelin"
done
