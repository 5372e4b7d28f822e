#!/usr/bin/env bash
# The frame reports of this folder: a first start (the "start" scenario: level 0-0 played to a win,
# the world map, the quit) and a later start on the same data folder (the world map), each with its
# own report, against the local game server. Run from the repository root:
#   bench/frame-reports/measure.sh build/release/glazons-app OUTDIR [jvm|nojvm]
# It writes OUTDIR/first-start-VARIANT.txt and OUTDIR/later-start-VARIANT.txt with their plots (.svg),
# and the runs' journals and output beside them.
set -euo pipefail
app="$1"; out="$2"; variant="${3:-nojvm}"
mkdir -p "$out"
case "$variant" in jvm) jvm=(--jvm);; *) jvm=(--no-jvm);; esac
epoch=1798804800
work="$(mktemp -d /tmp/sf-measure-XXXXXX)"
server_args=(--settings data/settings/glazons-settings.json --master data/levels/master.json
             --levels data/levels/server --strict-results)
command -v openssl >/dev/null && server_args+=(--tls-dir "$work/tls")
coproc SERVER { exec python3 tests/server/kv_game_server.py "${server_args[@]}"; }
server_pid=$SERVER_PID; server_in=${SERVER[1]}; server_out=${SERVER[0]}
cleanup() { { echo quit >&"$server_in"; } 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
ready=""
read -r -t 30 -u "$server_out" ready || true
case "$ready" in
  "READY https="*) port="${ready#READY https=}"; port="${port%% *}"
                   app_args=(--server "https://127.0.0.1:$port" --ca "${ready##* ca=}") ;;
  "READY http="*) app_args=(--server "http://127.0.0.1:${ready#READY http=}") ;;
  *) echo "the local game server did not start" >&2; exit 1 ;;
esac
run() { local name="$1"; shift
  "$app" "${app_args[@]}" "${jvm[@]}" --data-dir "$work/data" --watchdog 120 --epoch "$epoch" \
    --journal "$out/$name-$variant.journal" --frame-report "$out/$name-start-$variant.txt" "$@" >"$out/$name-$variant.out" 2>"$out/$name-$variant.err" || { echo "$name failed"; tail "$out/$name-$variant.out"; exit 1; }
}
run first --fresh --expect level --scenario start
run later --expect map
echo "written to $out"
