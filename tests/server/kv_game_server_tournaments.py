"""Tournament routes of the local game server (kv_game_server.py), with their state and commands.

The catalogue: a running tournament (id 7, stadium 1) of five levels with prizes and achievements, a
second running tournament (id 8) that needs a newer app than the tests' ("99.0"), two stadiums with their
next tournaments, a ticket shop of three packs, a ticket sale, and the next-tournament members. Every
user has a ticket count (5 at first), a state per tournament and a list of unclaimed winnings (none at
first, or those the server was started with: kv_game_server.py --tournament-winnings).

Routes (the game URL is /games/<package>; the auth_token of a signed-in user is required):
    GET  <game>/tournaments.json                         route "tournaments": the catalogue with the
                                                         user's state in every running tournament
    GET  <game>/tournaments/<id>.json?fields=...         "user_tournament_state" -> route "tournament_state";
                                                         "entries" -> route "leaderboard": the board's
                                                         first ten rows; with show_current_user=1 the
                                                         first two and the user's row with one row
                                                         either side of it (see "The board" below)
    GET  <game>/tournaments/<id>/leaderboard.json        route "friend_leaderboard", facebook_uids=a,b
    POST <game>/tournaments/<id>/start_tournament.json   route "start_tournament": pays the buy-in
    POST <game>/tournaments/<id>/start_level/<n>.json    route "start_level": pays the level's tickets
    POST <game>/tournaments/<id>/tournament_entries      route "tournament_entries": "score_key" must be
                                                         sha1(auth_token|id|v1|v2|...| + salt), the values
                                                         in body order, then the user's state and the
                                                         newly awarded achievements; a level's pairs
                                                         are score[n] and stars[n], or the game's
                                                         level_scores[n] and level_stars[n]
    POST <game>/tournaments/<id>/claim_achievements.json route "claim_achievements"
    PUT  <game>/tournament_winnings/<id>                 route "claim_winnings": {"claimed": true|false}

The board of a tournament: the catalogue's other "players" and, once the user has scored in it, the
user, ordered by score from the highest (the user after others of the same score); a row's "rank" is
its place from 0, and the user's state carries the same rank ("rank" null before a score). Around a user
who has not scored (show_current_user=1) come the first two and the user's row of score 0 ranked after
the last one.
Rows: {"rank", "score", "name", "facebook_uid", "is_current_user"}; the user's row has no name.

Start answers are {"start": true, "user_tournament_state": ...} or {"start": false, "error_code": c, ...}:
    1001 not enough tickets   1002 already entered (start_tournament) or not entered (start_level)
    1003 no such running tournament or level   1004 the level before is not completed

The fault switches of kv_game_server.py ("fault <route> <kind>") work on the route names above.
Commands, each answered with one line:
    tournament reset                    the catalogue and every user's tournament state as at start -> OK
    tournament salt <text>              the score-signing salt (a test value)                        -> OK
    tournament tickets <user id> [n]    sets a user's tickets to n                    -> OK, or the count
    tournament winnings <user id> <json list>   the user's unclaimed winnings                        -> OK
    tournament catalogue <json map>     members replacing those of the catalogue ("max_free_tickets",
                                        "running" (the tournaments without user states), "stadiums",
                                        "ticket_sale", "ticket_shop_items", "friends", "players"
                                        (the board's other players), the next-tournament members)  -> OK
    tournament answer <route> <json>|none   the answer of every later request of the route (200)    -> OK
    tournament state <user id>          the user's tickets, tournament states and winnings as JSON
"""

import copy
import hashlib
import json
import urllib.parse

START_TICKETS = 5


def _level(number):
    return {"world_number": 100001, "level_number": number}


def _tournament(tournament_id, stadium_id, name, minimum_version):
    return {
        "id": tournament_id, "stadium_id": stadium_id, "name": name, "tournament_type": "weekly",
        "start_time": 1798761600, "end_time": 1799366400, "level_completed_threshold": 3,
        "minimum_app_version": minimum_version, "background_world_number": 2, "ticket_buy_in": 2,
        "total_entries": 120,
        "tournament_levels": [_level(n) for n in range(5)],
        "tournament_prizes": [
            {"description": "A golden trophy", "rank_description": "1st", "prize_code_internal": "gold:50",
             "bubble_score": 90000, "start_rank": 1, "end_rank": 1, "rank_type": "fixed"},
            {"description": "Ten lives", "rank_description": "Top 10%", "prize_code_internal": "lives:10",
             "bubble_score": 40000, "start_rank": 2, "end_rank": 10, "rank_type": "percent"},
        ],
        "achievements": [
            {"id": 31, "name": "Three stars", "level_number": 0, "stars": 3, "prize_code_internal": "gold:5",
             "prize_description": "Five golden glazons", "awarded": False, "claimed": False},
            {"id": 32, "name": "Finisher", "level_number": 4, "stars": 1, "prize_code_internal": "gold:10",
             "prize_description": "Ten golden glazons", "awarded": False, "claimed": False},
        ],
    }


def _catalogue():
    return {
        "max_free_tickets": 5,
        "running": [_tournament(7, 1, "Spring Cup", "1.0"), _tournament(8, 2, "Future Cup", "99.0")],
        "next_tournament_minimum_app_version": "1.2",
        "next_tournament_start_time": 1799400000,
        "next_tournament_type": "daily",
        "stadiums": [
            {"id": 1, "name": "Rookie Arena", "internal_name": "stadium_0", "required_achievement_level": 0,
             "next_tournament": _tournament(9, 1, "Summer Cup", "1.0")},
            {"id": 2, "name": "Grand Dome", "internal_name": "stadium_1", "required_achievement_level": 3,
             "next_tournament": None},
        ],
        "ticket_sale": {"ticket_sale_type": "discount", "ticket_sale_degree": 30, "ticket_sale_ends_at": 1799000000},
        "ticket_shop_items": [
            {"tier": 1, "num_tickets": 5, "discount_description": "", "usd_price": "0.99",
             "resource_price": "goldenGlazons:10", "is_best_deal": False, "is_most_popular": False},
            {"tier": 2, "num_tickets": 12, "discount_description": "20% off", "usd_price": "1.99",
             "resource_price": "goldenGlazons:20", "is_best_deal": False, "is_most_popular": True},
            {"tier": 3, "num_tickets": 30, "discount_description": "Best deal", "usd_price": "3.99",
             "resource_price": "", "is_best_deal": True, "is_most_popular": False},
        ],
        # The other players on every tournament's board, from the highest score; some have no name
        # (the game shows its own word for them) and some a Facebook uid.
        "players": [
            {"name": "Ada", "facebook_uid": "fb-100", "score": 250000},
            {"name": "Bo", "facebook_uid": "", "score": 181000},
            {"name": "", "facebook_uid": "fb-300", "score": 140500},
            {"name": "Cyd", "facebook_uid": "", "score": 121000},
            {"name": "", "facebook_uid": "", "score": 99000},
            {"name": "Eli", "facebook_uid": "", "score": 87000},
            {"name": "Fay", "facebook_uid": "fb-200", "score": 64000},
            {"name": "Gus", "facebook_uid": "", "score": 42000},
            {"name": "Hal", "facebook_uid": "", "score": 30500},
            {"name": "Ivy", "facebook_uid": "", "score": 12000},
            {"name": "Jo", "facebook_uid": "", "score": 8000},
            {"name": "Kim", "facebook_uid": "", "score": 1500},
        ],
        "friends": {
            "fb-100": {"facebook_uid": "fb-100", "highest_level_completed": 3, "score": 45000, "rank": 4},
            "fb-200": {"facebook_uid": "fb-200", "highest_level_completed": 1, "score": 12000, "rank": 40},
        },
    }


# The winnings every user starts with (kv_game_server.py --tournament-winnings): none by default.
state = {"salt": "", "catalogue": _catalogue(), "users": {}, "answers": {}, "start_winnings": []}


def _sha1(text):
    return hashlib.sha1(text.encode("utf-8")).hexdigest()


def _user_state(user_id):
    user = state["users"].get(user_id)
    if user is None:
        user = {"tickets": START_TICKETS, "tournaments": {}, "winnings": copy.deepcopy(state["start_winnings"])}
        state["users"][user_id] = user
    return user


def _entry(user, tournament_id):
    entry = user["tournaments"].get(tournament_id)
    if entry is None:
        entry = {"bought_in": False, "level_scores": [], "awarded": [], "claimed": []}
        user["tournaments"][tournament_id] = entry
    return entry


def _running(tournament_id):
    for tournament in state["catalogue"]["running"]:
        if tournament["id"] == tournament_id:
            return tournament
    return None


def _total(user, tournament_id):
    return sum(level["score"] for level in _entry(user, tournament_id)["level_scores"] if level)


def _board(user, tournament_id):
    """The tournament's ranked rows, the user's among them once the user has scored."""
    rows = [{"score": p["score"], "name": p["name"], "facebook_uid": p["facebook_uid"], "is_current_user": False}
            for p in state["catalogue"].get("players", [])]
    total = _total(user, tournament_id)
    if total > 0:
        rows.append({"score": total, "name": "", "facebook_uid": "", "is_current_user": True})
    rows.sort(key=lambda row: (-row["score"], row["is_current_user"]))
    for rank, row in enumerate(rows):
        row["rank"] = rank
    return rows


def _tournament_user_state(user, tournament_id):
    entry = _entry(user, tournament_id)
    total = _total(user, tournament_id)
    rank = next((row["rank"] for row in _board(user, tournament_id) if row["is_current_user"]), None)
    return {"tournament_id": tournament_id, "tickets_remaining": user["tickets"],
            "next_ticket_refill_at": 1798800000, "bought_in": entry["bought_in"], "total_score": total,
            "level_scores": entry["level_scores"], "rank": rank}


def _achievements(user, tournament_id, ids):
    tournament = _running(tournament_id)
    entry = _entry(user, tournament_id)
    found = []
    for achievement in tournament.get("achievements", []) if tournament else []:
        if achievement["id"] in ids:
            awarded = dict(achievement, awarded=True, claimed=achievement["id"] in entry["claimed"])
            found.append(awarded)
    return found


def _refresh(user):
    catalogue = state["catalogue"]
    running = []
    for tournament in catalogue["running"]:
        message = copy.deepcopy(tournament)
        entry = _entry(user, tournament["id"])
        message["achievements"] = [dict(a, awarded=a["id"] in entry["awarded"], claimed=a["id"] in entry["claimed"])
                                   for a in tournament.get("achievements", [])]
        message["user_tournament_state"] = _tournament_user_state(user, tournament["id"])
        running.append(message)
    return {"max_free_tickets": catalogue["max_free_tickets"], "running_tournaments": running,
            "next_tournament_minimum_app_version": catalogue["next_tournament_minimum_app_version"],
            "next_tournament_start_time": catalogue["next_tournament_start_time"],
            "next_tournament_type": catalogue["next_tournament_type"],
            "stadiums": catalogue["stadiums"], "ticket_sale": catalogue["ticket_sale"],
            "ticket_shop_items": catalogue["ticket_shop_items"],
            "tournament_winnings": [w for w in user["winnings"] if not w.get("claimed")]}


def _start_tournament(user, tournament_id):
    tournament = _running(tournament_id)
    if tournament is None:
        return {"start": False, "error_code": 1003}
    entry = _entry(user, tournament_id)
    if entry["bought_in"]:
        return {"start": False, "error_code": 1002, "user_tournament_state": _tournament_user_state(user, tournament_id)}
    if user["tickets"] < tournament.get("ticket_buy_in", 0):
        return {"start": False, "error_code": 1001, "user_tournament_state": _tournament_user_state(user, tournament_id)}
    user["tickets"] -= tournament.get("ticket_buy_in", 0)
    entry["bought_in"] = True
    return {"start": True, "user_tournament_state": _tournament_user_state(user, tournament_id)}


def _start_level(user, tournament_id, level):
    tournament = _running(tournament_id)
    if tournament is None or not 0 <= level < len(tournament.get("tournament_levels", [])):
        return {"start": False, "error_code": 1003}
    entry = _entry(user, tournament_id)
    answer = {"start": False, "user_tournament_state": _tournament_user_state(user, tournament_id)}
    scores = entry["level_scores"]
    if not entry["bought_in"]:
        answer["error_code"] = 1002
    elif level > 0 and (len(scores) < level or not scores[level - 1]):
        answer["error_code"] = 1004
    else:
        required = scores[level]["tickets_required"] if level < len(scores) and scores[level] else 1
        if user["tickets"] < required:
            answer["error_code"] = 1001
        else:
            user["tickets"] -= required
            return {"start": True, "user_tournament_state": _tournament_user_state(user, tournament_id)}
    return answer


def _post_entries(user, token, tournament_id, raw_body):
    pairs = urllib.parse.parse_qsl(raw_body, keep_blank_values=True)
    if not pairs or pairs[-1][0] != "score_key":
        return 422, {"error": "no score_key"}
    values = [(name, value) for name, value in pairs[:-1] if name != "auth_token"]
    score_text = "".join(value + "|" for _, value in values)
    if pairs[-1][1] != _sha1(token + "|" + str(tournament_id) + "|" + score_text + state["salt"]):
        return 403, {"error": "bad score_key"}
    tournament = _running(tournament_id)
    if tournament is None:
        return 404, {"error": "no such tournament"}
    entry = _entry(user, tournament_id)
    levels = {}
    for name, value in values:
        field, _, index = name.partition("[")
        try:
            level = int(index.rstrip("]"))
            number = int(value)
        except ValueError:
            return 422, {"error": "bad pair " + name}
        # The game's play mode posts a level's result as level_scores[n] and level_stars[n].
        field = {"level_scores": "score", "level_stars": "stars"}.get(field, field)
        levels.setdefault(level, {})[field] = number
    scores = entry["level_scores"]
    awarded = []
    for level, fields in sorted(levels.items()):
        while len(scores) <= level:
            scores.append(None)
        scores[level] = {"score": fields.get("score", 0), "stars": fields.get("stars", 0), "rank": 1,
                         "tickets_required": 1, "tier": 0}
        for achievement in tournament.get("achievements", []):
            if (achievement["level_number"] == level and scores[level]["stars"] >= achievement["stars"]
                    and achievement["id"] not in entry["awarded"]):
                entry["awarded"].append(achievement["id"])
                awarded.append(achievement["id"])
    return 201, {"user_tournament_state": _tournament_user_state(user, tournament_id),
                 "awarded_achievements": _achievements(user, tournament_id, awarded)}


def _leaderboard(user, tournament_id, show_current_user):
    board = _board(user, tournament_id)
    if not show_current_user:
        return {"entries": board[:10]}
    own = next((row["rank"] for row in board if row["is_current_user"]), None)
    if own is None:
        # Not ranked yet: the first two, then the user's row of no score after the last ranked one.
        return {"entries": board[:2] + [{"rank": len(board), "score": 0, "name": "", "facebook_uid": "",
                                         "is_current_user": True}]}
    return {"entries": [row for row in board if row["rank"] < 2 or abs(row["rank"] - own) <= 1]}


def handle(handler, lock, rest, form, query, raw):
    """Answers the tournament routes; False when the request is not one of them."""
    parts = [p for p in rest.split("/") if p]
    method = handler.command
    route = None
    if method == "GET" and rest == "/tournaments.json":
        route = "tournaments"
    elif method == "PUT" and len(parts) == 2 and parts[0] == "tournament_winnings":
        route = "claim_winnings"
    elif len(parts) >= 2 and parts[0] == "tournaments":
        if method == "GET" and len(parts) == 2 and parts[1].endswith(".json"):
            route = "leaderboard" if query.get("fields") == "entries" else "tournament_state"
        elif method == "GET" and parts[2:] == ["leaderboard.json"]:
            route = "friend_leaderboard"
        elif method == "POST" and parts[2:] == ["start_tournament.json"]:
            route = "start_tournament"
        elif method == "POST" and len(parts) == 4 and parts[2] == "start_level" and parts[3].endswith(".json"):
            route = "start_level"
        elif method == "POST" and parts[2:] == ["tournament_entries"]:
            route = "tournament_entries"
        elif method == "POST" and parts[2:] == ["claim_achievements.json"]:
            route = "claim_achievements"
    if route is None:
        return False

    token = (query if method == "GET" else form).get("auth_token", "")
    with lock:
        user_record = handler.user_for_token(token)
        override = state["answers"].get(route)
    if user_record is None:
        handler.answer(route, 401, {"error": "unauthorized"})
        return True
    if override is not None:
        handler.answer(route, 200, override)
        return True
    user_id = str(user_record["id"])
    try:
        number = int(parts[1].split(".")[0]) if len(parts) >= 2 else 0
    except ValueError:
        handler.answer(route, 404, {"error": "not found"})
        return True

    with lock:
        user = _user_state(user_id)
        code, payload = 200, None
        if route == "tournaments":
            payload = _refresh(user)
        elif route == "tournament_state":
            payload = {"user_tournament_state": _tournament_user_state(user, number)}
        elif route == "leaderboard":
            payload = _leaderboard(user, number, query.get("show_current_user") == "1")
        elif route == "friend_leaderboard":
            uids = [u for u in query.get("facebook_uids", "").split(",") if u]
            friends = state["catalogue"]["friends"]
            payload = {"leaderboard": [friends[u] for u in uids if u in friends]}
        elif route == "start_tournament":
            payload = _start_tournament(user, number)
        elif route == "start_level":
            try:
                level = int(parts[3][: -len(".json")])
            except ValueError:
                level = -1
            payload = _start_level(user, number, level)
        elif route == "tournament_entries":
            code, payload = _post_entries(user, token, number, raw.decode("latin-1"))
        elif route == "claim_achievements":
            entry = _entry(user, number)
            try:
                achievement = int(form.get("achievements", ""))
            except ValueError:
                achievement = -1
            if achievement in entry["awarded"] and achievement not in entry["claimed"]:
                entry["claimed"].append(achievement)
                payload = {"claimed": [achievement]}
            else:
                code, payload = 422, {"error": "not awarded"}
        elif route == "claim_winnings":
            claimed = False
            if form.get("winnings_claimed") == "1":
                for winnings in user["winnings"]:
                    if winnings.get("tournament_prize_id") == number and not winnings.get("claimed"):
                        winnings["claimed"] = claimed = True
            payload = {"claimed": claimed}
    handler.answer(route, code, payload)
    return True


def command(name, argument, reply):
    """Runs one "tournament ..." command (called under the server's lock) and returns True; False for
    other commands."""
    if name != "tournament":
        return False
    try:
        reply(_command(argument))
    except (ValueError, KeyError, IndexError) as error:
        reply("ERROR " + str(error))
    return True


def _command(argument):
    words = argument.split(" ", 1)
    verb = words[0]
    rest = words[1] if len(words) > 1 else ""
    if verb == "reset":
        state.update(salt=state["salt"], catalogue=_catalogue(), users={}, answers={},
                     start_winnings=state["start_winnings"])
        return "OK"
    if verb == "salt":
        state["salt"] = rest
        return "OK"
    if verb == "tickets":
        fields = rest.split()
        if not fields:
            return "ERROR tickets needs a user id"
        user = _user_state(fields[0])
        if len(fields) > 1:
            user["tickets"] = int(fields[1])
            return "OK"
        return str(user["tickets"])
    if verb == "winnings":
        user_id, _, text = rest.partition(" ")
        _user_state(user_id)["winnings"] = json.loads(text)
        return "OK"
    if verb == "catalogue":
        state["catalogue"].update(json.loads(rest))
        return "OK"
    if verb == "answer":
        route, _, text = rest.partition(" ")
        if text.strip() == "none":
            state["answers"].pop(route, None)
        else:
            state["answers"][route] = json.loads(text)
        return "OK"
    if verb == "state":
        return json.dumps(_user_state(rest.strip()))
    return "ERROR unknown tournament command"
