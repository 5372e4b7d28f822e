#!/usr/bin/env bash
# Fails unless a target's build dependencies name the required target, so that building the target
# alone (cmake --build --target <target>) builds the required one first.
# usage: check_build_dependency.sh <target> "<its dependencies, separated by spaces>" <required>
set -euo pipefail
target=$1
dependencies=$2
required=$3
for dependency in $dependencies; do
  if [ "$dependency" = "$required" ]; then
    echo "$target is built after $required"
    exit 0
  fi
done
echo "$target does not depend on $required (its dependencies: ${dependencies:-none})" >&2
exit 1
