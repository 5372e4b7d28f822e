#!/usr/bin/env bash
# The app end to end against the local game server, on a temporary data folder: a first start (level
# 0-0 played to a win, the world map, the quit) and a second start on the same folder (the world map).
#
#   glazons_app_end_to_end.sh GLAZONS_APP jvm|nojvm [APP ARGS...]
#
# Run from the repository root. Fails on any failed check of the app (an unknown asset included),
# on its watchdog, and when the server has no accepted level result after the first run.
# KV_TEST_EMULATOR (words separated by spaces) goes before the app's path: a cross build's app runs
# under the emulator its tests run under.
set -euo pipefail
app="$1"
variant="$2"
extra=("${@:3}")
read -r -a emulator <<<"${KV_TEST_EMULATOR:-}"
case "$variant" in
  jvm) jvm=(--jvm) ;;
  nojvm) jvm=(--no-jvm) ;;
  *) echo "usage: $0 GLAZONS_APP jvm|nojvm" >&2; exit 2 ;;
esac

work="$(mktemp -d /tmp/glazons-app-test-XXXXXX)"
server_args=(--settings data/settings/glazons-settings.json --master data/levels/master.json
             --levels data/levels/server --strict-results)
if command -v openssl >/dev/null; then
  server_args+=(--tls-dir "$work/tls")
fi
coproc SERVER { exec python3 tests/server/kv_game_server.py "${server_args[@]}"; }
server_pid=$SERVER_PID
server_in=${SERVER[1]}
server_out=${SERVER[0]}
cleanup() {
  { echo quit >&"$server_in"; } 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ready=""
read -r -t 30 -u "$server_out" ready || true
case "$ready" in
  "READY https="*)
    port="${ready#READY https=}"; port="${port%% *}"
    app_args=(--server "https://127.0.0.1:$port" --ca "${ready##* ca=}") ;;
  "READY http="*)
    app_args=(--server "http://127.0.0.1:${ready#READY http=}") ;;
  *)
    echo "the local game server did not start" >&2
    exit 1 ;;
esac

run() {
  local name="$1"
  shift
  echo "== $name"
  local status=0
  # The app's own watchdog ends it after 120 s; this one only guards against a program that hangs
  # on its way out.
  timeout 150 "${emulator[@]}" "$app" "${app_args[@]}" "${jvm[@]}" --data-dir "$work/data" --watchdog 120 \
    --journal "$work/$name.journal" "${extra[@]}" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  cat "$work/$name.out"
  if [ "$status" -ne 0 ]; then
    echo "--- the app's log (last 60 lines)"
    tail -n 60 "$work/$name.err"
    echo "$name: glazons-app exited with $status" >&2
    exit 1
  fi
  if grep -q "^unknown asset" "$work/$name.out"; then
    echo "$name: an unknown asset was named" >&2
    exit 1
  fi
}

run first --fresh --expect level
echo log >&"$server_in"
log=""
read -r -t 10 -u "$server_out" log || true
if ! printf '%s' "$log" | python3 -c '
import json, sys
entries = json.loads(sys.stdin.read())
posted = [e for e in entries if e.get("method") == "POST" and e.get("path", "").endswith("/worlds/0/levels/0/level_results.json")]
sys.exit(0 if posted else 1)'; then
  echo "first: the server received no level result for 0-0" >&2
  exit 1
fi
echo "ok: the server holds the level result of 0-0"
run second --expect map
echo "PASSED ($variant)"
