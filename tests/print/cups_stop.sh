#!/bin/sh
# Stops the scheduler that cups_start.sh started in DIR.
dir=$1
[ -f "$dir/cupsd.pid" ] && kill "$(cat "$dir/cupsd.pid")" 2>/dev/null
rm -f "$dir/cupsd.pid"
exit 0
