#!/usr/bin/env bash
# Fails when a C++ file of ours (everything outside third_party/) differs from the layout that
# .clang-format gives, naming the files; `clang-format -i FILE` mends one.
set -uo pipefail
root=${1:?usage: check_format.sh SOURCE_DIR}
cd "$root" || exit 2
format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}
[ -n "$format" ] || { echo "check_format: clang-format not found (scripts/setup installs it)"; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.mm' ':!third_party' 2>/dev/null ||
                     find . -path ./third_party -prune -o -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} file(s) differ from .clang-format (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "check_format: ${#files[@]} files match .clang-format"
