#!/bin/sh
# Installs the build into a temporary prefix, builds README's C example against the installed
# header and library through pkg-config alone, and runs it on backups made for the test.
#   install_test.sh BUILD_DIR README DEMO_BACKUPS_PROGRAM
set -eu
build=$1 readme=$2 demo_backups=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "cmake --install into $prefix"
}
pc=$(find "$prefix" -name libark.pc) || true
[ -n "$pc" ] || fail "no libark.pc installed"
export PKG_CONFIG_PATH="$(dirname "$pc")"
pkg-config --exists libark || fail "pkg-config does not accept libark.pc"
[ "$(pkg-config --modversion libark)" = "$(sed -n 's/^project(Quillmark VERSION \([0-9.]*\).*/\1/p' "$(dirname "$readme")/CMakeLists.txt")" ] ||
    fail "libark.pc version differs from the project's"

# The first C block of README is the example.
awk '/^```c$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$readme" >"$work/list_backups.c"
[ -s "$work/list_backups.c" ] || fail "README holds no C example"
# shellcheck disable=SC2046  # pkg-config's words are separate arguments
# shellcheck disable=SC2086  # the extra flags (a sanitized build's) are separate words too
cc -std=c99 -Wall -Wextra -Werror ${QUILLMARK_EXAMPLE_CFLAGS:-} -o "$work/list_backups" \
    "$work/list_backups.c" $(pkg-config --cflags --libs libark) ||
    fail "the example does not build against the install"

# It runs on the installed library, not on the build tree's.
ldd "$work/list_backups" | grep -q "=> $prefix/.*/libark\.so\." ||
    fail "the example does not load libark from $prefix: $(ldd "$work/list_backups" | grep libark)"

"$demo_backups" "$work/backups" >/dev/null
QUILLMARK_BACKUP_ROOT="$work/backups" "$work/list_backups" >"$work/listed"
# Every backup folder once, each with its device name (the demo set's three devices).
ls -d "$work"/backups/*/ | sort >"$work/folders"
cut -f 1 "$work/listed" | sort | diff -u "$work/folders" - || fail "the example listed other folders"
printf "Leo's iPhone\nMia's iPhone\nWork iPad\n" >"$work/names"
cut -f 2 "$work/listed" | sort | diff -u "$work/names" - || fail "the example listed other names"

mkdir "$work/empty"
[ -z "$(QUILLMARK_BACKUP_ROOT="$work/empty" "$work/list_backups")" ] ||
    fail "the example lists backups in an empty folder"
# The command-line exporter from the installed command (a link into the program's folder): it
# finds its template there and links no window library; its man page is installed.
cli="$prefix/bin/quillmark-export"
[ -x "$cli" ] || fail "no quillmark-export command installed"
! ldd "$cli" | grep -q "libwx_gtk\|libgtk" || fail "quillmark-export links the window library"
[ -n "$(find "$prefix" -name quillmark-export.1)" ] || fail "no quillmark-export man page"
QUILLMARK_BACKUP_ROOT="$work/backups" "$cli" export "Leo's iPhone" --kinds notes --out "$work/notes" ||
    fail "the installed quillmark-export does not export"
grep -q "<table" "$work/notes/Notes.html" || fail "the installed quillmark-export wrote no report"

echo "README's C example builds with pkg-config against $prefix and lists $(wc -l <"$work/listed") backups"
