#!/usr/bin/env bash
# Formats the C++ sources with clang-format (style: .clang-format at the top of the tree).
# Usage: scripts/format.sh [--check] [FILE...]
#   without FILEs: every .h and .cpp file git tracks under src/, content/, app/, tests/, bench/, fuzz/
#   --check: changes nothing; lists the files that are not formatted and exits with 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
command -v clang-format >/dev/null || { echo "clang-format is needed (apt-get install clang-format)"; exit 2; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'content/*.h' 'content/*.cpp' 'app/*.h' 'app/*.cpp' \
    'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'fuzz/*.cpp' 'cmake/*.cpp')
fi
if [ $check -eq 0 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
# Many files to one clang-format, several at a time; only when one is not formatted are they
# checked one by one, to name it.
if printf '%s\0' "${files[@]}" |
  xargs -0 -n 64 -P "$(nproc)" clang-format --style=file --dry-run -Werror >/dev/null 2>&1; then
  exit 0
fi
unformatted=0
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    unformatted=1
  fi
done
exit $unformatted
