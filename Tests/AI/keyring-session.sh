#!/usr/bin/env bash
# Runs the keyring test class against a real Secret Service: gnome-keyring-daemon, unlocked
# with a throw-away password, on a private session bus and in a throw-away home, so the user's
# own keyring is never touched. Exits 77 (skipped) where that cannot run.
# Usage: keyring-session.sh path/to/tst_AI path/to/dbus-session.conf
set -uo pipefail
program=${1:?path to the tst_AI program}
conf=${2:?path to a bare session bus configuration}

skip() { echo "SKIP: $*"; exit 77; }

if [ "${TOVLI_KEYRING_INSIDE:-}" != 1 ]; then
  for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    command -v "$tool" >/dev/null 2>&1 \
      || skip "$tool is not installed (Debian packages dbus, dbus-daemon, gnome-keyring)"
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/tovli-keyring-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" TOVLI_KEYRING_INSIDE=1 \
    dbus-run-session --config-file="$conf" -- "$0" "$program" "$conf"
  exit $?
fi

# On the private bus now.
printf 'tovli-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/daemon.log" 2>&1 &
daemon=$!
trap 'kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null' EXIT

owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
    | grep -q "boolean true"
}
for _ in $(seq 100); do
  owned && break
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.1
done
owned || { cat "$HOME/daemon.log"; skip "gnome-keyring-daemon did not take the Secret Service name"; }

TOVLI_SECRET_SERVICE=1 "$program" TestKeychainSecretService
