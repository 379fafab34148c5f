#!/bin/sh
# Starts a throw-away PostgreSQL cluster for the database tests: a new folder,
# trust login for the user "zepta", listening on 127.0.0.1 only, on a free
# port. Writes "PGDIR=... PGPORT=..." into the state file given as $1.
# initdb refuses to run as root: as root the cluster belongs to the user
# "postgres".
set -eu
state="$1"
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "PostgreSQL server programs are not installed" >&2; exit 1; }
dir=$(mktemp -d /tmp/zepta-pg.XXXXXX)
if [ "$(id -u)" = 0 ]; then
  chown postgres "$dir"
  as_owner() { runuser -u postgres -- "$@"; }
else
  as_owner() { "$@"; }
fi
as_owner "$bindir/initdb" -D "$dir/data" -U zepta --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 20000))
  if as_owner "$bindir/pg_ctl" -D "$dir/data" -w -t 30 -l "$dir/server.log" \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir" start >/dev/null 2>&1; then
    printf 'PGDIR=%s\nPGPORT=%s\n' "$dir" "$port" >"$state"
    exit 0
  fi
done
cat "$dir/server.log" >&2
exit 1
