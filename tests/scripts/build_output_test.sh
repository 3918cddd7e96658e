#!/usr/bin/env bash
# scripts/run (and scripts/bench) against a stand-in cmake and a stand-in game in a scratch
# folder: the build's own progress lines and its errors reach the person (on standard error), the
# game's standard output stays the game's alone, and a failed configure or build ends the run
# with its messages.
#   build_output_test.sh SOURCE_DIR
set -uo pipefail
SRC=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tallorder-run-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/bin" "$work/build/app"
# The stand-in cmake: configures quietly unless told to fail; builds with ninja-like lines.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = "--build" ]; then
  echo "[1/2] Building CXX object app/CMakeFiles/tallorder.dir/tallorder/main.cpp.o"
  if [ "${FAKE_BUILD_FAILS:-0}" = 1 ]; then
    echo "main.cpp:3:1: error: expected ';' before '}' token"
    echo "ninja: build stopped: subcommand failed."
    exit 1
  fi
  echo "[2/2] Linking CXX executable app/tallorder"
  exit 0
fi
echo "-- Configuring done"
if [ "${FAKE_CONFIGURE_FAILS:-0}" = 1 ]; then
  echo "CMake Error at CMakeLists.txt:23 (find_package): nlohmann_json not found" >&2
  exit 1
fi
exit 0
STUB
cat >"$work/build/app/tallorder" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = "--help" ]; then echo "Usage: tallorder [options]"; exit 0; fi
echo '{"source":"run","name":"summary"}'
STUB
chmod +x "$work/bin/cmake" "$work/build/app/tallorder"

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" TALLORDER_SKIP_SETUP=1 TALLORDER_BUILD_DIR="$work/build" "$@" \
    "$SRC/scripts/run" --frames 1 >"$work/out" 2>"$work/err"
}

# A build that works: its progress lines on standard error, only the game on standard output.
run env
code=$?
[ "$code" -eq 0 ] || fail "a working build: exit $code"
grep -q '^\[1/2\] Building' "$work/err" || fail "the build's progress lines are not shown: $(cat "$work/err")"
grep -q '^\[2/2\] Linking' "$work/err" || fail "the build's last step is not shown"
grep -q 'tallorder-adsample' "$work/err" || fail "the run does not say it builds tallorder-adsample too"
[ "$(cat "$work/out")" = '{"source":"run","name":"summary"}' ] || fail "standard output is not the game's alone: $(cat "$work/out")"
grep -q 'Configuring done' "$work/err" "$work/out" && fail "a configure that works should stay quiet"

# A build that fails: the compiler's message, a line saying so, exit 1, and no game.
run env FAKE_BUILD_FAILS=1
code=$?
[ "$code" -eq 1 ] || fail "a failed build: exit $code"
grep -q "error: expected ';'" "$work/err" || fail "the compiler's error is not shown: $(cat "$work/err")"
grep -q 'run: the build failed' "$work/err" || fail "no line says the build failed"
[ ! -s "$work/out" ] || fail "the game ran after a failed build"

# A configure that fails: its messages and exit 1.
run env FAKE_CONFIGURE_FAILS=1
code=$?
[ "$code" -eq 1 ] || fail "a failed configure: exit $code"
grep -q 'nlohmann_json not found' "$work/err" || fail "the configure error is not shown: $(cat "$work/err")"
grep -q 'run: configuring .* failed' "$work/err" || fail "no line says the configure failed"

# scripts/bench's build: the same, before any benchmark runs.
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" TALLORDER_BUILD_DIR="$work/build" FAKE_BUILD_FAILS=1 \
  "$SRC/scripts/bench" >"$work/out" 2>"$work/err"
code=$?
[ "$code" -ne 0 ] || fail "bench after a failed build: exit 0"
grep -q '^\[1/2\] Building' "$work/err" || fail "bench hides the build's progress: $(cat "$work/err")"
grep -q "error: expected ';'" "$work/err" || fail "bench hides the compiler's error"
[ ! -s "$work/out" ] || fail "bench printed a table after a failed build: $(cat "$work/out")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "build scripts: progress, errors and standard output as expected"
