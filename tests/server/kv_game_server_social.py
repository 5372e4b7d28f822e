"""Social routes of the local game-server stand-in (see kv_game_server.py), for the social tests.

Routes (the game URL is /games/<package>):
    POST <game>/game_requests.json           records requests; answers {"request_type", "sent", "requests_to_delete"}
    GET  <game>/game_requests.json           the pending requests of that network and type (auth_token in the query)
    PUT  <game>/game_requests/<id>.json      sets a request's status; answers the pending list
    GET  <game>/worlds/<w>/levels/<l>/high_scores.json   the friends' scores of the level set with "scores"
    GET  <game>/friend_locations.json        the friends' positions set with "locations"
    POST <game>/user_emails                  e-mail sign-up: "pending" the first time, "subscribed" after
    GET  /graph/<id>/picture                 a picture: the JSON text "PICTURE:<id>" (the graph endpoint)

Fault routes for the "fault" command: social_send social_pending social_update social_scores
social_locations social_email social_picture.

Social accounts: a sign-in whose "facebook_access_token" is the token of an account told with
"social_account" signs in as that account's user: the first such sign-in links the account to the
signing device's user and answers "first_facebook_connect" true; every later one, from any device,
answers false and is that user (its synced data with it). A device that joins an account already
linked gets the account's data: the next upload after it joined is answered with the account's tree,
unmerged. An unknown token is refused (403). The pending requests of a linked user are the open
requests addressed to its account's social id (status 0: a friend asks it for a life) and its own
requests that a friend accepted (status 1: a life to claim, "recipient_facebook_uid" the friend); an
accepted (1) or claimed (2) one is gone from the list of the side that acted on it.

Commands:
    social_account <token> <uid>             an account of the social network              -> OK
    social_accept <friend uid>               the friend accepts the newest open life request
                                             sent to it by an account: a life for the sender -> OK
    social_requests                          a JSON list of the requests the server holds
    scores <w>-<l> <json map uid -> score>   the scores served for that level          -> OK
    locations <json map uid -> [w, l]>       the positions served                      -> OK
    requests <json list | null>              request records served as they are by the pending and
                                             update routes (an update removes the updated one);
                                             null goes back to the recorded requests -> OK
    requests_sticky <on | off>               updates of served records remove nothing  -> OK
"""

import json
import urllib.parse

social = {"requests": [], "next_request": 1, "scores": {}, "locations": {}, "emails": set(),
          "served": None, "sticky": False, "accounts": {}}

# The game's request type that covers every kind in a query.
EVERY_KIND = 3


def account_of(user):
    """The social account linked to the user, or None."""
    for account in social["accounts"].values():
        if user is not None and account["user"] is user:
            return account
    return None


def sign_in(token, user, users):
    """The sign-in of a user that sent a social token (the server's lock is held): returns
    (error, user, first). A known account signs in as its user; a device that joins it is moved to
    that user, whose next upload then takes the account's data."""
    account = social["accounts"].get(token)
    if account is None:
        return "unknown social account", user, False
    if account["user"] is None:
        account["user"] = user
        return None, user, True
    linked = account["user"]
    if linked is not user:
        for device, other in list(users.items()):
            if other is user:
                users[device] = linked
                linked.setdefault("devices", {linked["device"]}).add(device)
        linked["joining"] = True
    return None, linked, False


def take_joining(user):
    """True once after a device joined the user's account: its upload is not merged."""
    joining = bool(user.get("joining"))
    user["joining"] = False
    return joining


def uid_list(query, name):
    return [uid for uid in query.get(name, "").split(",") if uid]


def handle(handler, path, game, form, query, lock):
    """Answers a social route and returns True, or returns False for any other path. The server's lock
    guards the users and this module's state; it is never held while an answer is sent."""
    method = handler.command
    if method == "GET" and path.startswith("/graph/") and path.endswith("/picture"):
        segment = path[len("/graph/"):-len("/picture")]
        uid = urllib.parse.unquote(segment)
        if not uid or "/" in segment:
            handler.send_raw(404, b'{"error":"not found"}')
        else:
            handler.answer("social_picture", 200, "PICTURE:" + uid)
        return True
    if not path.startswith(game + "/"):
        return False
    rest = path[len(game):]
    parts = [p for p in rest.split("/") if p]
    route, code, payload = None, 200, None
    with lock:
        if rest == "/game_requests.json" and method == "POST":
            route, code, payload = "social_send", *send(handler.user_for_token(form.get("auth_token")), form)
        elif rest == "/game_requests.json" and method == "GET":
            route = "social_pending"
            if handler.user_for_token(query.get("auth_token")) is None:
                code, payload = 401, {"error": "unauthorized"}
            elif social["served"] is not None:
                payload = social["served"]
            else:
                payload = pending(int(query.get("social_network", "0")), int(query.get("request_type", "-1")),
                                  handler.user_for_token(query.get("auth_token")))
        elif len(parts) == 2 and parts[0] == "game_requests" and parts[1].endswith(".json") and method == "PUT":
            route = "social_update"
            if handler.user_for_token(form.get("auth_token")) is None:
                code, payload = 401, {"error": "unauthorized"}
            else:
                user = handler.user_for_token(form.get("auth_token"))
                request_id = urllib.parse.unquote(parts[1][: -len(".json")])
                if social["served"] is not None:
                    if not social["sticky"]:
                        social["served"] = [r for r in social["served"] if str(r.get("id")) != request_id]
                    payload = social["served"]
                for request in social["requests"]:
                    if request["id"] == request_id:
                        request["status"] = int(form.get("game_request[status]", "0"))
                if social["served"] is None:
                    payload = pending(255, -1, user)
        elif (method == "GET" and len(parts) == 5 and parts[0] == "worlds" and parts[2] == "levels"
              and parts[4] == "high_scores.json"):
            route = "social_scores"
            table = social["scores"].get("%s-%s" % (parts[1], parts[3]), {})
            payload = [{"network": 1, "uid": uid, "score": table[uid]}
                       for uid in uid_list(query, "facebook_uids") if uid in table]
        elif method == "GET" and rest == "/friend_locations.json":
            route = "social_locations"
            places = social["locations"]
            payload = [{"network": 1, "uid": uid, "world_number": places[uid][0], "level_number": places[uid][1]}
                       for uid in uid_list(query, "facebook_uids") if uid in places]
        elif method == "POST" and rest == "/user_emails":
            route = "social_email"
            email = form.get("email", "")
            if handler.user_for_token(form.get("auth_token")) is None:
                code, payload = 401, {"error": "unauthorized"}
            elif "@" not in email:
                code, payload = 422, {"status": "invalid"}
            elif email in social["emails"]:
                payload = {"status": "subscribed"}
            else:
                social["emails"].add(email)
                code, payload = 201, {"status": "pending"}
    if route is None:
        return False
    handler.answer(route, code, payload)
    return True


def send(user, form):
    if user is None:
        return 401, {"error": "unauthorized"}
    recipients = [uid for uid in form.get("game_request[recipient_facebook_uids]", "").split(",") if uid]
    kind = int(form.get("game_request[request_type]", "-1"))
    # An earlier open request of the same kind to one of these friends is replaced by the new one.
    replaced = [r["id"] for r in social["requests"]
                if r["sender"] == user["id"] and r["request_type"] == kind and r["status"] == 0
                and set(r["recipients"]) & set(recipients)]
    account = account_of(user)
    social["requests"].append({
        "id": str(social["next_request"]), "sender": user["id"],
        "sender_facebook_uid": account["uid"] if account else None, "request_type": kind,
        "social_network": int(form.get("social_network", "0")), "recipients": recipients,
        "facebook_request_id": form.get("game_request[facebook_request_id]", ""),
        "world_number": form.get("game_request[world_number]"),
        "level_number": form.get("game_request[levelNumber]"), "status": 0})
    social["next_request"] += 1
    return 201, {"request_type": kind, "sent": len(recipients), "requests_to_delete": replaced}


def pending(network, kind, user=None):
    """The open requests; for a user with a social account, those addressed to it."""
    account = account_of(user)
    if account is None:
        return [{"id": r["id"], "sender_id": r["sender"], "request_type": r["request_type"],
                 "social_network": r["social_network"], "recipients": r["recipients"]}
                for r in social["requests"]
                if r["status"] == 0 and (network & r["social_network"]) and (kind == -1 or r["request_type"] == kind)]
    uid = account["uid"]
    asking = [(r, uid) for r in social["requests"]
              if r["status"] == 0 and uid in r["recipients"] and r.get("sender_facebook_uid") != uid]
    given = [(r, r["recipients"][0]) for r in social["requests"]
             if r["status"] == 1 and r.get("sender_facebook_uid") == uid and r["recipients"]]
    return [{"id": r["id"], "sender_id": r["sender"], "request_type": r["request_type"], "status": r["status"],
             "social_network": r["social_network"], "sender_facebook_uid": r.get("sender_facebook_uid"),
             "recipient_facebook_uid": recipient, "recipients": r["recipients"]}
            for r, recipient in asking + given
            if (network & r["social_network"]) and (kind in (-1, EVERY_KIND) or r["request_type"] == kind)]


def command(name, argument, reply):
    """Runs a social command and returns True, or returns False for any other command."""
    if name == "scores":
        level, _, table = argument.partition(" ")
        social["scores"][level] = json.loads(table)
        reply("OK")
        return True
    if name == "social_account":
        fields = argument.split()
        if len(fields) != 2:
            reply("ERROR social_account <token> <uid>")
            return True
        social["accounts"].setdefault(fields[0], {"uid": fields[1], "user": None})["uid"] = fields[1]
        reply("OK")
        return True
    if name == "social_accept":
        friend = argument.strip()
        asked = [r for r in social["requests"] if r.get("sender_facebook_uid") and r["request_type"] == 1
                 and r["status"] == 0 and friend in r["recipients"]]
        if not friend or not asked:
            reply("ERROR no open life request to " + friend)
            return True
        request = asked[-1]
        social["requests"].append(dict(request, id=str(social["next_request"]), recipients=[friend], status=1,
                                       accepts=request["id"]))
        social["next_request"] += 1
        reply("OK")
        return True
    if name == "social_requests":
        reply(json.dumps(social["requests"]))
        return True
    if name == "requests":
        social["served"] = json.loads(argument)
        reply("OK")
        return True
    if name == "requests_sticky":
        social["sticky"] = argument.strip() == "on"
        reply("OK")
        return True
    if name == "locations":
        social["locations"] = json.loads(argument)
        reply("OK")
        return True
    return False
