#!/bin/sh
# README's two set-up commands, run on a copy of scripts/ whose outside world is stubbed: apt,
# cmake, the built programs and xvfb-run only record how they were called.
#   setup_scripts_test.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-setup-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

repo="$work/repo" stubs="$work/stubs" calls="$work/calls"
mkdir -p "$repo/build/stage" "$stubs"
cp -r "$source_dir/scripts" "$repo/"
# Every stub appends one line: its name and its arguments.
for name in apt-get sudo dpkg-query cmake xvfb-run nproc; do
    cat >"$stubs/$name" <<STUB
#!/bin/sh
echo "$name \$*" >>"$calls"
case "$name" in
    dpkg-query) exit 1 ;;            # nothing is installed yet
    sudo) exec "\$@" ;;
    xvfb-run) shift; exec "\$@" ;;  # after -a
    nproc) echo 2 ;;
esac
exit 0
STUB
    chmod +x "$stubs/$name"
done
for name in Quillmark demo-backups; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$name" "$calls" >"$repo/build/stage/$name"
    chmod +x "$repo/build/stage/$name"
done
printf '#!/bin/sh\necho "ctest $*" >>"%s"\n' "$calls" >"$stubs/ctest"
chmod +x "$stubs/ctest"

run() {  # run SCRIPT [VARIABLE=VALUE...]: the script's status; its output in $work/out
    script=$1; shift
    : >"$calls"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QUILLMARK_BACKUP_ROOT -u XDG_DATA_HOME \
        PATH="$stubs:$PATH" HOME="$work/home" "$@" "$repo/scripts/$script" >"$work/out" 2>&1 ||
        status=$?
    return 0
}
installed() { sed -n 's/^apt-get install -y -qq --no-install-recommends //p' "$calls"; }
has_word() { printf ' %s ' "$1" | grep -q " $2 "; }

# No display: said at once, and nothing is installed, built or started.
run run.sh
[ "$status" -ne 0 ] || fail "run.sh without a display succeeded"
grep -q "No display" "$work/out" || fail "run.sh without a display did not say so: $(cat "$work/out")"
[ ! -s "$calls" ] || fail "run.sh without a display still ran: $(cat "$calls")"

# With a display: only what building and running needs, only the program, then the demo set.
test_tools="libgtest-dev libgmock-dev googletest xvfb xauth chromium"
for display in DISPLAY=:5 WAYLAND_DISPLAY=wayland-0; do
    run run.sh "$display"
    [ "$status" -eq 0 ] || fail "run.sh with $display failed: $(cat "$work/out")"
    packages=$(installed)
    has_word "$packages" libwxgtk3.2-dev || fail "run.sh did not install the toolkit: $packages"
    for tool in $test_tools; do
        ! has_word "$packages" "$tool" || fail "run.sh installed the test tool $tool"
    done
    grep -q "^cmake .*-DQUILLMARK_BUILD_TESTS=OFF -DQUILLMARK_BUILD_BENCH=OFF" "$calls" ||
        fail "run.sh did not build without tests and benchmarks: $(grep ^cmake "$calls")"
    grep -qx "demo-backups $work/home/.local/share/quillmark/demo-backups" "$calls" ||
        fail "run.sh wrote no demo set into the data folder: $(cat "$calls")"
    [ "$(tail -n 1 "$calls")" = "Quillmark " ] || fail "run.sh did not end by starting Quillmark"
done

# A chosen backup folder is left as it is: no demo set.
run run.sh DISPLAY=:5 QUILLMARK_BACKUP_ROOT="$work/chosen"
! grep -q "^demo-backups" "$calls" || fail "run.sh wrote a demo set although a folder was chosen"

# The test command: the test tools too, tests built, run under a virtual display.
run test.sh
[ "$status" -eq 0 ] || fail "test.sh failed: $(cat "$work/out")"
packages=$(installed)
for tool in libwxgtk3.2-dev $test_tools; do
    has_word "$packages" "$tool" || fail "test.sh did not install $tool: $packages"
done
grep -q "^cmake .*-DQUILLMARK_BUILD_TESTS=ON" "$calls" || fail "test.sh did not build the tests"
grep -q "^xvfb-run -a ctest" "$calls" || fail "test.sh did not run ctest on a virtual display"
echo "run.sh and test.sh install, build and start what they should"
