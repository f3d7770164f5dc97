#!/bin/bash
# Reports every C++ file of the repository whose layout differs from
# .clang-format, with what clang-format would change; fails when there is one.
# `make format` rewrites them.
#   bash check-format.sh [SOURCE_DIR]
cd "${1:-$(dirname "$0")/..}" || exit 2
# One pass over every file when all is well; the differences file by file
# only when something is off.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror 2>/dev/null && exit 0
status=0
while IFS= read -r file; do
  if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
    echo "== $file"
    clang-format "$file" | diff -u "$file" - | tail -n +3
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h')
exit $status
