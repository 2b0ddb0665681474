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

# plink's host-key cache, when it is certain which file plink reads: $PUTTYDIR, or ~/.putty (the home folder of
# the password database, as plink takes it) when no XDG folder of PuTTY competes with it. Empty when unsure.
cache_file() {
    if [ -n "${PUTTYDIR:-}" ]; then
        printf '%s/sshhostkeys' "$PUTTYDIR"
        return
    fi
    home=$(getent passwd "$(id -u)" | cut -d: -f6)
    [ -n "$home" ] || return
    [ -e "${XDG_CONFIG_HOME:-$home/.config}/putty" ] && return
    printf '%s/.putty/sshhostkeys' "$home"
}

# Answer the store question with "y". Without a terminal plink then ends at the password prompt, so nothing else
# happens on the device.
store_key() {
    if command -v setsid >/dev/null 2>&1; then
        printf 'y\n' | setsid -w "$plink" -noagent -l "$user" -P "$port" "$address" exit >/dev/null 2>&1
    else
        printf 'y\n' | "$plink" -noagent -l "$user" -P "$port" "$address" exit >/dev/null 2>&1
    fi
}

# Entries read "<key type>@<port>:<host> <key>". Looking them up costs no connection, which matters when a walk
# asks many devices at once: each handshake costs the device and this machine CPU.
cache=$(cache_file)
case $address in
*:*) cache= ;; # IPv6 hosts are written in a form of plink's own; ask plink instead
esac
if [ -n "$cache" ]; then
    if [ -f "$cache" ] && grep -q -F -- "@$port:$address " "$cache"; then
        exit 0
    fi
    if [ ! -e "$cache" ] || [ -r "$cache" ]; then
        # plink rewrites the whole file to add a key: stores of parallel walks take turns so none is lost.
        folder=$(dirname -- "$cache")
        [ -d "$folder" ] || mkdir -p -m 700 -- "$folder" 2>/dev/null
        if command -v flock >/dev/null 2>&1 && [ -d "$folder" ]; then
            (
                flock 9
                grep -q -F -- "@$port:$address " "$cache" 2>/dev/null || store_key
            ) 9<"$folder"
        else
            store_key
        fi
        exit 0
    fi
fi

# In batch mode plink says "not cached" only when it knows no key for this host; anything else (a known key, a
# changed key, an unreachable device) leaves the cache alone.
probe=$("$plink" -batch -noagent -l "$user" -P "$port" "$address" exit </dev/null 2>&1)
case $probe in
*"not cached"*) ;;
*) exit 0 ;;
esac
store_key
exit 0
