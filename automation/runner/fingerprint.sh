#!/bin/sh
# Makes a device's SSH host key known to plink before the program runs a command on it without prompts.
# A key is stored only when plink, asked in batch mode, says the device has no key in its cache at all (trust on
# first use). A key that is already cached is never replaced, and a changed key is never answered with "yes":
# it may mean that someone sits between us and the device.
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

umask 077
here=$(dirname -- "$0")
if [ -x "$here/ext/plink" ]; then
    plink=$here/ext/plink
else
    plink=plink
fi

# plink's own folder, in plink's order: $PUTTYDIR; the XDG folder ($XDG_CONFIG_HOME/putty, else
# $HOME/.config/putty) when it exists; $HOME/.putty, then the account's ~/.putty, then /.putty when one exists;
# and when none exists, $HOME/.putty, where plink would make it.
putty_dir() {
    if [ -n "${PUTTYDIR+set}" ]; then
        printf '%s' "$PUTTYDIR"
        return
    fi
    pw_home=$(getent passwd "$(id -u)" | cut -d: -f6)
    home=${HOME-$pw_home}
    if [ -n "${XDG_CONFIG_HOME:-}" ]; then
        xdg=$XDG_CONFIG_HOME/putty
    elif [ -n "${HOME+set}" ] || [ -n "$pw_home" ]; then
        xdg=$home/.config/putty
    else
        xdg=
    fi
    for candidate in "$xdg" "${HOME+$HOME/.putty}" "${pw_home:+$pw_home/.putty}" /.putty; do
        if [ -n "$candidate" ] && [ -e "$candidate" ]; then
            printf '%s' "$candidate"
            return
        fi
    done
    if [ -n "${HOME+set}" ]; then
        printf '%s/.putty' "$HOME"
    elif [ -n "$pw_home" ]; then
        printf '%s/.putty' "$pw_home"
    else
        printf '/.putty'
    fi
}

dir=$(putty_dir)
if [ -n "${PUTTYSSHHOSTKEYS+set}" ]; then
    cache=$PUTTYSSHHOSTKEYS
else
    cache=$dir/sshhostkeys
fi

# Entries read "<key type>@<port>:<host> <key>". A device with an entry needs nothing, which costs no connection:
# a walk asks many devices at once, and each handshake costs the device and this machine CPU.
case $address in
*:*) ;; # IPv6 hosts are written in a form of plink's own; ask plink instead
*)
    if [ -f "$cache" ] && grep -q -F -- "@$port:$address " "$cache"; then
        exit 0
    fi
    ;;
esac

# In batch mode plink says "not cached" only when it knows no key for this host; a changed key, a known key or
# an unreachable device leaves the cache alone.
probe=$("$plink" -batch -noagent -l "$user" -P "$port" "$address" exit </dev/null 2>&1)
case $probe in
*"POTENTIAL SECURITY BREACH"* | *"does not match"*) exit 0 ;;
*"not cached"*) ;;
*) exit 0 ;;
esac

# The key is fetched into an empty folder of our own, so the "y" can only ever answer the question whether to
# store a new key. Without a terminal plink then ends at the password prompt, so nothing else happens on the device.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-hostkey-XXXXXX") || exit 0
trap 'rm -rf -- "$scratch"' EXIT
# The user's saved settings (a proxy, say) apply to this connection as to every other.
[ -d "$dir/sessions" ] && cp -R -- "$dir/sessions" "$scratch/" 2>/dev/null
(
    unset PUTTYSSHHOSTKEYS
    PUTTYDIR=$scratch
    export PUTTYDIR
    if command -v setsid >/dev/null 2>&1; then
        printf 'y\n' | setsid -w "$plink" -noagent -l "$user" -P "$port" "$address" exit >/dev/null 2>&1
    else
        printf 'y\n' | "$plink" -noagent -l "$user" -P "$port" "$address" exit >/dev/null 2>&1
    fi
)
entries=$(cat -- "$scratch/sshhostkeys" 2>/dev/null)
[ -n "$entries" ] || exit 0
# "@<port>:<host>" as plink wrote it; any entry with it in the cache means the device is known.
tag=$(printf '%s\n' "$entries" | head -n 1 | cut -d ' ' -f 1)
tag=@${tag#*@}

# Only the adding itself takes turns with the other stores: plink's cache is one file that is rewritten whole, and
# parallel walks must not lose each other's keys.
folder=$(dirname -- "$cache")
[ -d "$folder" ] || mkdir -p -m 700 -- "$folder" 2>/dev/null || exit 0
add_entries() {
    if [ -f "$cache" ] && grep -q -F -- "$tag " "$cache"; then
        return
    fi
    next=$cache.velmora-$$
    {
        if [ -s "$cache" ]; then
            cat -- "$cache"
            [ -z "$(tail -c 1 -- "$cache")" ] || echo
        fi
        printf '%s\n' "$entries"
    } >"$next" && mv -f -- "$next" "$cache" || rm -f -- "$next"
}
if command -v flock >/dev/null 2>&1; then
    (
        flock 9
        add_entries
    ) 9<"$folder"
else
    add_entries
fi
exit 0
