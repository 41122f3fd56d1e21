#!/usr/bin/env bash
# Runs the keyring test classes against a real Secret Service, gnome-keyring-daemon on a private
# session bus and in a throw-away home, so the user's own keyring is never touched. Twice: once
# unlocked with a throw-away password (TestKeychainSecretService), once started with nothing to
# prompt for a password, so the program can neither create nor unlock a login keyring
# (TestKeychainLockedService). Exits 77 (skipped) where that cannot run.
# Usage: keyring-session.sh path/to/tst_AI path/to/dbus-session.conf
set -uo pipefail
program=${1:?path to the tst_AI program}
conf=${2:?path to a bare session bus configuration}

skip() { echo "SKIP: $*"; exit 77; }

if [ -z "${TOVLI_KEYRING_INSIDE:-}" ]; then
  for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    command -v "$tool" >/dev/null 2>&1 \
      || skip "$tool is not installed (Debian packages dbus, dbus-daemon, gnome-keyring)"
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/tovli-keyring-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  outcome=0
  for mode in unlocked locked; do
    mkdir -p "$work/$mode/home" "$work/$mode/runtime"
    chmod 700 "$work/$mode/runtime"
    HOME="$work/$mode/home" XDG_RUNTIME_DIR="$work/$mode/runtime" \
      XDG_DATA_HOME="$work/$mode/home/.local/share" XDG_CONFIG_HOME="$work/$mode/home/.config" \
      TOVLI_KEYRING_INSIDE=$mode dbus-run-session --config-file="$conf" -- "$0" "$program" "$conf"
    status=$?
    # A failure wins over a skip, a skip over a pass.
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
      outcome=1
    elif [ "$status" -eq 77 ] && [ "$outcome" -eq 0 ]; then
      outcome=77
    fi
  done
  exit $outcome
fi

# On the private bus now. The bus has no service files, so no prompter can be started.
if [ "$TOVLI_KEYRING_INSIDE" = unlocked ]; then
  printf 'tovli-test' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$HOME/daemon.log" 2>&1 &
else
  gnome-keyring-daemon --foreground --components=secrets >"$HOME/daemon.log" 2>&1 &
fi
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

if [ "$TOVLI_KEYRING_INSIDE" = unlocked ]; then
  TOVLI_SECRET_SERVICE=1 "$program" TestKeychainSecretService
else
  TOVLI_SECRET_SERVICE_LOCKED=1 "$program" TestKeychainLockedService
fi
