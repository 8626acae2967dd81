#!/bin/sh
# Runs one test command with a home folder and XDG folders of its own, removed afterwards: no test,
# nor the toolkit, dconf or a browser it starts, reads or writes the real home folder.
#   isolated_home.sh COMMAND [ARGUMENT...]
base=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-test-home.XXXXXX") || exit 1
trap 'rm -rf "$base"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
for folder in home config data cache runtime; do mkdir -m 700 "$base/$folder" || exit 1; done

# A display reached with the cookie of the real home keeps working; the cookie is only read.
if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
fi
export HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" \
    XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
# Toolkit settings stay in memory, and no session bus of the user's is reached.
export GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS
"$@"
