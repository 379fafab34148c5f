#!/bin/sh
# Stops the cluster that pg_start.sh started and removes its folder.
set -eu
state="$1"
[ -f "$state" ] || exit 0
dir=$(sed -n 's/^PGDIR=//p' "$state")
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
if [ "$(id -u)" = 0 ]; then
  runuser -u postgres -- "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
else
  "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
fi
case "$dir" in /tmp/zepta-pg.*) rm -rf "$dir" ;; esac
rm -f "$state"
