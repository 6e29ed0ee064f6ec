#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# licence-headers.sh SOURCE: every source file of the repository names its licence.
set -uo pipefail
cd "$1" || exit 1
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: nothing to check"
    exit 0
fi
missing=$(git ls-files -- '*.cpp' '*.h' '*.cmake' '*CMakeLists.txt' '*.sh' run test .ci/run |
          while read -r file; do
              [ -f "$file" ] && ! head -3 "$file" | grep -q 'SPDX-License-Identifier:' && echo "$file"
          done)
if [ -n "$missing" ]; then
    echo "These files do not name their licence (// SPDX-License-Identifier: GPL-3.0-or-later):"
    echo "$missing"
    exit 1
fi
echo "every source file names its licence"
