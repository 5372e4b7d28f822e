#!/usr/bin/env bash
# scripts/run with the level runner's arguments, on a tree that is already built (KV_RUN_BUILD_DIR:
# nothing is installed or built): the offline form, the server form against a server started here,
# the server form without a URL (scripts/run starts the local game server), and a settings file named
# in the arguments, which scripts/run must not replace with its own.
#
#   scripts_run_test.sh BUILD_DIR
#
# Run from the repository root.
set -uo pipefail
export KV_RUN_BUILD_DIR="$1"
# A cross build's programs run under the emulator its tests run under.
export KV_RUN_EMULATOR="${KV_TEST_EMULATOR:-}"

work="$(mktemp -d /tmp/glazons-run-test-XXXXXX)"
coproc SERVER { exec python3 tests/server/kv_game_server.py --settings data/settings/glazons-settings.json \
  --master data/levels/master.json --levels data/levels/server --strict-results; }
server_pid=$SERVER_PID
server_in=${SERVER[1]}
cleanup() {
  { echo quit >&"$server_in"; } 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ready=""
read -r -t 30 -u "${SERVER[0]}" ready || true
case "$ready" in
  "READY http="*) url="http://127.0.0.1:${ready#READY http=}" ;;
  *) echo "the game server of the test did not start" >&2; exit 1 ;;
esac

# name | expected exit code | text expected on standard output | text expected on standard error |
# the arguments (empty texts are not looked for)
cases=(
  "offline|0|RESULT: ||--level data/levels/sample_score.json --seed 1 --auto 20 --quiet"
  "offline, as JSON|0|\"result\":||--level data/levels/sample_score.json --seed 1 --auto 20 --json"
  "server with its URL|0|\"result_posted\":true||--server $url --world 0 --level-number 0 --json"
  "server with its URL, on the stage|0|result posted: yes||--server $url --world 0 --level-number 1 --stage"
  "local server (no --server)|0|result posted: yes|playing against the local game server|--world 0 --level-number 0 --quiet"
  "local server (--server without a URL)|0|\"result_posted\":true|playing against the local game server|--server --world 0 --level-number 0 --json"
  "a named settings file is kept|3||$work/none.json|--settings $work/none.json --server $url --world 0 --level-number 0"
  "a refused option is the runner's|2||unknown option --bogus|--bogus"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name expected out err arguments <<<"$entry"
  read -r -a args <<<"$arguments"
  status=0
  timeout 300 scripts/run "${args[@]}" >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" != "$expected" ] || { [ -n "$out" ] && ! grep -qF -- "$out" "$work/out"; } ||
     { [ -n "$err" ] && ! grep -qF -- "$err" "$work/err"; }; then
    echo "FAILED: $name: scripts/run $arguments: exit $status (expected $expected)," \
      "looking for \"$out\" on standard output and \"$err\" on standard error"
    echo "--- standard output:"; tail -20 "$work/out"
    echo "--- standard error:"; tail -20 "$work/err"
    failed=1
  else
    echo "ok: $name"
  fi
done
exit "$failed"
