#!/usr/bin/env bash
# The app says FAILED, with the cause, when the game server cannot be used, and PASSED only with
# --offline, whose summary says that the server's checks were skipped:
#   - nothing listens at the server's address;
#   - an HTTPS server whose certificate authority the app is not given (a TLS failure);
#   - --offline against the same unreachable address.
#
#   glazons_app_honest_results.sh GLAZONS_APP
#
# Run from the repository root.
set -euo pipefail
app="$1"
read -r -a emulator <<<"${KV_TEST_EMULATOR:-}"
work="$(mktemp -d /tmp/glazons-app-honest-XXXXXX)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    { echo quit >&"${SERVER[1]}"; } 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A port nothing listens on: bound by this script's own listener, then closed.
closed_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"

# expect NAME STATUS TEXT APP ARGS...: the run exits with STATUS and its last line holds TEXT.
expect() {
  local name="$1" wanted="$2" text="$3"
  shift 3
  local status=0
  timeout 150 "${emulator[@]}" "$app" --no-jvm --data-dir "$work/$name" --fresh --watchdog 60 --epoch 1798804800 "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  local last
  last="$(tail -n 1 "$work/$name.out")"
  if [ "$status" -ne "$wanted" ] || [[ "$last" != *"$text"* ]]; then
    cat "$work/$name.out"
    echo "$name: exit $status and \"$last\"; expected exit $wanted and a line with \"$text\"" >&2
    exit 1
  fi
  echo "ok: $name: $last"
}

expect unreachable 1 "FAILED: the game server at http://127.0.0.1:$closed_port was not reached: " \
  --server "http://127.0.0.1:$closed_port"
expect offline 0 "offline: skipped" --server "http://127.0.0.1:$closed_port" --offline

if command -v openssl >/dev/null; then
  coproc SERVER { exec python3 tests/server/kv_game_server.py --settings data/settings/glazons-settings.json \
    --tls-dir "$work/tls"; }
  server_pid=$SERVER_PID
  ready=""
  read -r -t 30 -u "${SERVER[0]}" ready || true
  case "$ready" in
    "READY https="*) port="${ready#READY https=}"; port="${port%% *}" ;;
    *) echo "the local game server did not start" >&2; exit 1 ;;
  esac
  expect without_ca 1 "was not reached: POST https://127.0.0.1:$port/users.json: TLS failure" \
    --server "https://127.0.0.1:$port"
fi
echo "PASSED"
