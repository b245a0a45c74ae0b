#!/usr/bin/env bash
# Checks the format of every C++ file of engine/ source/ tools/ tests/ bench/ fuzz/ against
# .clang-format, with clang-format 14 (Debian's clang-format package). Lists the files that
# differ and exits 1 if any does. --fix rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=""
for c in clang-format-14 clang-format; do
    if command -v "$c" >/dev/null 2>&1 && "$c" --version | grep -q 'version 14\.'; then fmt=$c; break; fi
done
if [ -z "$fmt" ]; then
    echo "check-format: clang-format 14 not found (apt-get install clang-format)" >&2
    exit 2
fi
fix=0
[ "${1:-}" = "--fix" ] && fix=1
mapfile -t files < <(git ls-files -- 'engine/*.cpp' 'engine/*.h' 'source/*.cpp' 'source/*.h' 'tools/*.cpp' \
    'tools/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ "$fix" = 1 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 20 "$fmt" -i --style=file
    exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 1 sh -c \
    '"$0" --style=file --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' "$fmt" | sort)
if [ -n "$bad" ]; then
    echo "check-format: $(echo "$bad" | wc -l) of ${#files[@]} files differ from .clang-format:"
    echo "$bad" | sed 's/^/  /'
    echo "check-format: run scripts/check-format.sh --fix"
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
