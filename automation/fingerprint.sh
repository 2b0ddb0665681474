#!/bin/sh
# Makes a device's SSH host key known to plink before the program runs a command on it without prompts.
# A key that is not cached yet is stored (trust on first use). A key that is already cached is never replaced:
# a changed key must keep being refused, since it may mean that someone sits between us and the device.
# Usage: fingerprint.sh USER ADDRESS [PORT]
user=$1
address=$2
port=${3:-22}

case $address in
'' | -*) exit 2 ;;
esac
case $port in
'' | *[!0-9]*) exit 2 ;;
esac

here=$(dirname -- "$0")
if [ -x "$here/ext/plink" ]; then
    plink=$here/ext/plink
else
    plink=plink
fi

# In batch mode plink says "not cached" only when it knows no key for this host; anything else (a known key, a
# changed key, an unreachable device) leaves the cache alone.
probe=$("$plink" -batch -noagent -l "$user" -P "$port" "$address" exit </dev/null 2>&1)
case $probe in
*"not cached"*) ;;
*) exit 0 ;;
esac

# Answer the store question with "y". Without a terminal plink then ends at the password prompt, so nothing else
# happens on the device.
if command -v setsid >/dev/null 2>&1; then
    printf 'y\n' | setsid -w "$plink" -noagent -l "$user" -P "$port" "$address" exit >/dev/null 2>&1
else
    printf 'y\n' | "$plink" -noagent -l "$user" -P "$port" "$address" exit >/dev/null 2>&1
fi
exit 0
