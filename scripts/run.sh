#!/usr/bin/env bash
# Installs the dependencies, builds, and starts Quillmark. When the backup root holds no backup,
# the demo backup set is generated into the user's data folder and opened instead, for this run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

stage=build/stage
data_home="${XDG_DATA_HOME:-}"
[ -n "$data_home" ] || data_home="$HOME/.local/share"
if [ -n "${QUILLMARK_BACKUP_ROOT:-}" ]; then
    root="$QUILLMARK_BACKUP_ROOT"
else
    root="$data_home/MobileSync/Backup"
fi

# A backup is a folder holding Info.plist and Manifest.db or Manifest.mbdb.
has_backup() {
    local folder
    for folder in "$1"/*/; do
        [ -f "$folder/Manifest.db" ] || [ -f "$folder/Manifest.mbdb" ] && return 0
    done
    return 1
}

if has_backup "$root"; then
    echo "Opening the backups in $root"
elif [ -x "$stage/demo-backups" ]; then
    demo="$data_home/quillmark/demo-backups"
    if ! has_backup "$demo"; then
        mkdir -p "$demo"
        "$stage/demo-backups" "$demo" >/dev/null
    fi
    export QUILLMARK_BACKUP_ROOT="$demo"
    echo "No backup in $root: showing the demo backups in $demo (QUILLMARK_BACKUP_ROOT set for this run)."
else
    echo "No backup in $root, and the demo backup generator (target demo-backups) is not built yet:"
    echo "opening $root as it is."
fi
exec "$stage/Quillmark"
