#!/usr/bin/env bash
# Fails when any of the given binaries (archives or programs) defines a symbol of the developers'
# screens and menus, which only a build with GLAZONS_DEVELOPMENT_SCREENS may hold.
set -euo pipefail
pattern='korvane::glazons::(DebugModal|NotEnoughTicketsModal|IapStoreScene|test::)|SinglePlayerMapScene::onSandboxButtonPressed'
status=0
for binary in "$@"; do
  if [ ! -e "$binary" ]; then
    echo "missing: $binary" >&2
    status=1
    continue
  fi
  found=$(nm -C --defined-only "$binary" 2>/dev/null | grep -E "$pattern" | head -5 || true)
  if [ -n "$found" ]; then
    echo "$binary holds developers' screens:" >&2
    echo "$found" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "no developers' screens in: $*"
exit "$status"
