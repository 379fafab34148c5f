#!/bin/sh
# Starts a private CUPS scheduler for the printing tests, listening on a
# socket in DIR, with a cups-pdf queue as its default destination. cupsd
# must be started as root (it drops to the user lp; the cups-pdf backend
# only runs under a root scheduler).
set -eu
dir=$1
[ -f "$dir/cupsd.pid" ] && kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
rm -rf "$dir"
mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp"
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
User lp
Group lp
SystemGroup root
CONF
cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
chown -R root:lp "$dir"
chmod 0770 "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state"
setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
for _ in $(seq 50); do
  [ -S "$dir/cups.sock" ] && break
  sleep 0.1
done
[ -S "$dir/cups.sock" ] || { cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null; exit 1; }
export CUPS_SERVER="$dir/cups.sock"
lpadmin -p ZeptaPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd 2>&1 | grep -v deprecated || true
lpadmin -d ZeptaPDF
lpstat -d
