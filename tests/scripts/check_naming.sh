#!/usr/bin/env bash
# Holds the naming scheme of .clang-tidy over every header of engine/, sdk/, game/ and app/common:
# one translation unit that includes them all, checked by clang-tidy with the build's include paths.
# usage: check_naming.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=${1:?usage: check_naming.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: check_naming.sh SOURCE_DIR BUILD_DIR}
tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}
[ -n "$tidy" ] || { echo "check_naming: clang-tidy not found (scripts/setup installs it)"; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "check_naming: no $build/compile_commands.json"; exit 2; }
cd "$src" || exit 2
# The unit sits inside the source tree (under the ignored build/), so clang-tidy reads .clang-tidy.
mkdir -p build && work=$(mktemp -d "$PWD/build/naming-check.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# The include paths and definitions of our own targets, once each.
flags=$(python3 - "$build/compile_commands.json" <<'PY'
import json, shlex, sys
seen = []
for e in json.load(open(sys.argv[1])):
    if '/third_party/' in e['file']: continue  # vendored code's private include paths would shadow the system's
    args = e.get('arguments') or shlex.split(e['command'])
    i = 0
    while i < len(args):
        a = args[i]
        pair = a in ('-I', '-isystem', '-D')
        item = (a + ' ' + args[i + 1]) if pair else a
        if (pair or a.startswith(('-I', '-D'))) and item not in seen and 'sanitize' not in a: seen.append(item)
        i += 2 if pair else 1
print(' '.join(seen))
PY
)
git ls-files -- 'engine/*.h' 'sdk/*.h' 'game/*.h' 'app/common/*.h' 'app/platforms/*.h' | grep -v -e '/web/' -e '/browser/' | sed 's/.*/#include "&"/' > "$work/all_headers.cpp"
# shellcheck disable=SC2086
if out=$("$tidy" --quiet -header-filter="^$PWD/(engine|game|sdk|app)/" "$work/all_headers.cpp" -- -std=c++20 $flags 2>&1); then
  echo "check_naming: $(wc -l < "$work/all_headers.cpp") headers follow .clang-tidy's naming scheme"
else
  echo "$out" | grep -E 'error:|warning:' | sed "s|$PWD/||" | sort -u | head -100
  echo "check_naming: names outside the scheme (see .clang-tidy; docs/ARCHITECTURE.md, Names)"
  exit 1
fi
