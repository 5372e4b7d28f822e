#!/usr/bin/env bash
# The app end to end against the local game server, on a temporary data folder, one scenario:
#   start       a first start (level 0-0 played to a win, the world map, the quit) and a second start
#               on the same folder (the world map)
#   tournament  the server starts every player with unclaimed winnings: a first start, then on the map
#               the winnings dialog and its claim; a later start enters the lobby's first stadium (the
#               buy-in paid, the tournament's map), plays its first level to a win and is back on its
#               map with the rank the server gives; the server holds one claim, one start of the
#               tournament, one start of its first level and the score posted once; a second start
#               shows no winnings again
#   boxes       a first start (seed 12) whose three-star win of 0-0 opens a mystery box of character
#               cards and runs the card reveal; 0-0 replayed from the map and won with three stars
#               again opens no box; a second start on the map
#   lives       a first start, then a start on the map with the full lives that loses 0-1 from its
#               pause menu until no life is left: the out-of-lives dialog and its video for a life,
#               a life from the producer, the notification
#   purchase    a first start, then a start on the map with the HUD's gold shop: one pack bought, one
#               cancelled, one failed; the server holds one purchase record; a further start holds the
#               same golden glazons
#   video       a first start, then a start on the map that plays 0-1 until its moves run out: the
#               out-of-moves dialog's video refused (nothing given, the dialog stays), then watched
#               (its moves once, a swap played); Keep Playing bought and a swap played; the level
#               intro's video for powerups
#   social      a first start; a start on the map with --social none (its social button's connection
#               fails, nothing changes); a start whose social button finds no account, then connects
#               the phone's: the first-connection gift, the data store synced up (the server holds
#               0-0's stars and the golden glazons), connected again from the settings without a gift,
#               all friends asked for a life (the server holds the request and its recipients); a
#               friend accepts it; a restart connects again without a gift and takes that life (claimed
#               once on the server); a fresh data folder connects the same account and gets its
#               progress back
#
#   glazons_app_end_to_end.sh GLAZONS_APP jvm|nojvm [SCENARIO] [APP ARGS...]
#
# Run from the repository root. Fails on any failed check of the app (an unknown asset included),
# on its watchdog, and when the server's log lacks what the scenario sends (the level result of 0-0,
# a claim).
# KV_TEST_EMULATOR (words separated by spaces) goes before the app's path: a cross build's app runs
# under the emulator its tests run under.
set -euo pipefail
app="$1"
variant="$2"
scenario=start
if [ $# -ge 3 ] && [ "${3#-}" = "$3" ]; then
  scenario="$3"
  shift
fi
extra=("${@:3}")
read -r -a emulator <<<"${KV_TEST_EMULATOR:-}"
case "$variant" in
  jvm) jvm=(--jvm) ;;
  nojvm) jvm=(--no-jvm) ;;
  *) echo "usage: $0 GLAZONS_APP jvm|nojvm [SCENARIO] [APP ARGS...]" >&2; exit 2 ;;
esac

# The tests' own clock: inside the local server's running tournaments (2027-01-01 12:00 UTC).
epoch=1798804800
work="$(mktemp -d /tmp/glazons-app-test-XXXXXX)"
server_args=(--settings data/settings/glazons-settings.json --master data/levels/master.json
             --levels data/levels/server --strict-results)
if command -v openssl >/dev/null; then
  server_args+=(--tls-dir "$work/tls")
fi
case "$scenario" in
  start) ;;
  tournament) server_args+=(--tournament-winnings default) ;;
  purchase|boxes|lives|video|social) ;;
  *) echo "$0: no scenario $scenario" >&2; exit 2 ;;
esac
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
    --epoch "$epoch" --journal "$work/$name.journal" "${extra[@]}" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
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

# One command to the server, its one-line answer on standard output.
server_command() {
  echo "$1" >&"$server_in"
  local line=""
  read -r -t 10 -u "$server_out" line || true
  printf '%s' "$line"
}

# The social account the app's stand-ins give (tools/glazons-app/KVAppHostSocial.cpp) and a friend of it.
social_token=standin-account-100000001
social_player=100000001
social_friend=100000002
social_friends=100000002,100000003,100000004
if [ "$scenario" = social ] && [ "$(server_command "social_account $social_token $social_player")" != OK ]; then
  echo "the server did not take the social account" >&2
  exit 1
fi

# The server's log: a JSON list of the requests so far.
server_log() {
  echo log >&"$server_in"
  local line=""
  read -r -t 10 -u "$server_out" line || true
  printf '%s' "$line"
}

# Counts the logged requests of a method whose path ends with the text: server_count LOG METHOD SUFFIX
server_count() {
  printf '%s' "$1" | python3 -c '
import json, sys
entries = json.loads(sys.stdin.read() or "[]")
print(sum(1 for e in entries if e.get("method") == sys.argv[1] and e.get("path", "").endswith(sys.argv[2])))' "$2" "$3"
}

# The tournament's winnings come up on the first start's map; the other scenarios run on a later start.
case "$scenario" in
  start|tournament) run first --fresh --expect level --scenario "$scenario" ;;
  # The seed whose mystery box holds character cards.
  boxes) run first --fresh --expect level --scenario boxes --seed 12 ;;
  *) run first --fresh --expect level ;;
esac
log="$(server_log)"
if [ "$(server_count "$log" POST /worlds/0/levels/0/level_results.json)" -lt 1 ]; then
  echo "first: the server received no level result for 0-0" >&2
  exit 1
fi
echo "ok: the server holds the level result of 0-0"
case "$scenario" in
  tournament)
    run lobby --expect map --scenario tournament
    log="$(server_log)"
    starts="$(server_count "$log" POST /tournaments/7/start_tournament.json)"
    if [ "$starts" -ne 1 ]; then
      echo "lobby: the server received $starts starts of tournament 7, expected 1" >&2
      exit 1
    fi
    echo "ok: the server received the start of tournament 7 once"
    level_starts="$(server_count "$log" POST /tournaments/7/start_level/0.json)"
    posts="$(server_count "$log" POST /tournaments/7/tournament_entries)"
    if [ "$level_starts" -ne 1 ] || [ "$posts" -ne 1 ]; then
      echo "lobby: the server received $level_starts starts of the first level and $posts posted scores, expected 1 each" >&2
      exit 1
    fi
    # The score the server holds for the first level is the one the app says it posted.
    posted="$(sed -n 's/^ok: the score of \([0-9]*\) posted.*/\1/p' "$work/lobby.out")"
    held_score="$(printf '%s' "$log" | python3 -c '
import json, sys, urllib.parse
for e in json.loads(sys.stdin.read() or "[]"):
    if e.get("method") == "POST" and e.get("path", "").endswith("/tournaments/7/tournament_entries"):
        print(dict(urllib.parse.parse_qsl(e.get("body", ""))).get("level_scores[0]", ""))')"
    if [ -z "$posted" ] || [ "$posted" != "$held_score" ]; then
      echo "lobby: the server holds the score \"$held_score\" for the first level, the app posted \"$posted\"" >&2
      exit 1
    fi
    echo "ok: the server received the first level's start and its score of $posted once"
    claims="$(server_count "$log" PUT /tournament_winnings/41)"
    if [ "$claims" -ne 1 ]; then
      echo "first: the server received $claims claims of the winnings, expected 1" >&2
      exit 1
    fi
    echo "ok: the server received the winnings' claim once" ;;
  lives|video) run "$scenario" --expect map --scenario "$scenario" ;;
  social)
    # A phone without an account first: its connection fails and changes nothing.
    run none --expect map --scenario social --social none
    grep -q "^ok: without an account the social button's connection failed: nothing shown, nothing changed" "$work/none.out" ||
      { echo "none: the connection without an account was not checked" >&2; exit 1; }
    run social --expect map --scenario social
    grep -q "^ok: the account .* the first-connection gift of [0-9]* goldenGlazons given" "$work/social.out" ||
      { echo "social: the first connection gave no gift" >&2; exit 1; }
    # What the app held once the account had synced, and what the server holds of the account.
    after="$(sed -n 's/^ok: after the connection: \([0-9]*\) stars on 0-0, \([0-9]*\) goldenGlazons.*/\1 \2/p' "$work/social.out")"
    users="$(server_command users)"
    held_server="$(printf '%s' "$users" | python3 -c '
import json, sys
users = json.loads(sys.stdin.read() or "{}")
for user in users.values():
    data = user.get("data", {})
    stars = data.get("level_progress", {}).get("0-0", {}).get("stars_earned")
    gold = data.get("economy", {}).get("resources", {}).get("goldenGlazons")
    if stars is not None and gold is not None:
        print(stars, gold)
        break')"
    if [ -z "$after" ] || [ "$after" != "$held_server" ]; then
      echo "social: the server holds \"$held_server\" (0-0 stars, goldenGlazons), the app synced \"$after\"" >&2
      exit 1
    fi
    echo "ok: the server holds the synced data: $after (0-0's stars, goldenGlazons)"
    # The life request the app sent to all friends, and the friend's life taken.
    requests="$(server_command social_requests)"
    printf '%s' "$requests" | python3 -c '
import json, sys
player, friends = sys.argv[1], sys.argv[2].split(",")
records = json.loads(sys.stdin.read() or "[]")
asked = [r for r in records if r.get("sender_facebook_uid") == player and r.get("request_type") == 1]
if len(asked) != 1 or asked[0].get("recipients") != friends or not asked[0].get("facebook_request_id"):
    sys.exit("social: the server holds the life requests %r, expected one to %s" % (asked, friends))' \
      "$social_player" "$social_friends"
    echo "ok: the server holds the life request to $social_friends"
    # Meanwhile a friend gives the life asked for; a restart connects the account again (no second
    # gift) and takes that life.
    [ "$(server_command "social_accept $social_friend")" = OK ] || { echo "the friend could not accept the request" >&2; exit 1; }
    run restart --expect map --scenario social
    grep -q "^ok: the account .* no gift (not the account's first connection)" "$work/restart.out" ||
      { echo "restart: connecting the account after a restart did not go without a gift" >&2; exit 1; }
    requests="$(server_command social_requests)"
    claimed="$(printf '%s' "$requests" | python3 -c '
import json, sys
print(sum(1 for r in json.loads(sys.stdin.read() or "[]") if r.get("accepts") and r.get("status") == 2))')"
    if [ "$claimed" != 1 ]; then
      echo "restart: the server holds $claimed claimed lives from friends, expected 1" >&2
      exit 1
    fi
    echo "ok: the server holds the friend's life claimed once"
    # A fresh data folder with the same account gets its progress back.
    run fresh --fresh --data-dir "$work/fresh" --expect level --scenario social
    back="$(sed -n 's/^ok: the account.s progress came back from the server: \([0-9]*\) stars on 0-0, \([0-9]*\) goldenGlazons.*/\1 \2/p' "$work/fresh.out")"
    ended="$(sed -n 's/^ok: background: .*(\([0-9]*\) goldenGlazons)$/\1/p' "$work/restart.out")"
    if [ -z "$back" ] || [ "${back#* }" != "$ended" ] || [ "${back%% *}" != "${after%% *}" ]; then
      echo "fresh: the progress that came back is \"$back\" (0-0 stars, goldenGlazons); the account had ${after%% *} stars and $ended goldenGlazons" >&2
      exit 1
    fi
    echo "ok: a fresh data folder got the account's progress back: $back" ;;
  purchase)
    run "$scenario" --expect map --scenario "$scenario"
    log="$(server_log)"
    records="$(server_count "$log" POST /inapp_purchases.json)"
    if [ "$records" -ne 1 ]; then
      echo "first: the server received $records purchase records, expected 1" >&2
      exit 1
    fi
    echo "ok: the server holds one purchase record" ;;
esac
# A second start on the same folder: the world map, and nothing already claimed comes up again.
run second --expect map
# The golden glazons each run held at its end: a purchase is not delivered again on the next start.
held() { sed -n 's/^ok: background: .*(\([0-9]*\) goldenGlazons)$/\1/p' "$work/$1.out"; }
before=first
[ -f "$work/$scenario.out" ] && before="$scenario"
if [ "$(held "$before")" != "$(held second)" ] || [ -z "$(held second)" ]; then
  echo "second: the player holds $(held second) golden glazons, the run before ended with $(held "$before")" >&2
  exit 1
fi
if [ "$scenario" = purchase ] && [ "$(server_count "$(server_log)" POST /inapp_purchases.json)" -ne 1 ]; then
  echo "second: the purchase was recorded again" >&2
  exit 1
fi
if [ "$scenario" = tournament ] && [ "$(server_count "$(server_log)" PUT /tournament_winnings/41)" -ne 1 ]; then
  echo "second: the winnings were claimed again" >&2
  exit 1
fi
echo "PASSED ($scenario, $variant)"
