#!/usr/bin/env python3
"""Local stand-in of the game server for the session, synced-data and level-result tests.

Plain HTTP on the loopback address, on a port chosen by the system. The signing settings are given
on the command line (test values only) and must match those the client under test is given:

    kv_game_server.py --package <name> --sign-prefix <p> --sign-constant <c> --grant-constant <g>
                      [--master FILE] [--levels DIR] [--tls-dir DIR] [--strict-results]
                      [--tournament-winnings JSON|default] [--score-salt TEXT]

    --master FILE   the master configuration served at start; the "descriptor_file_url" of every
                    level is pointed at this server's /levels/<world>-<level>.json
    --levels DIR    the folder of the level files served at /levels/ (named <world>-<level>.json)
    --tls-dir DIR   serve HTTPS instead, with a throw-away certificate authority made there by openssl
    --strict-results  a level result is answered 422 {"error": what is wrong} unless it carries what a
                    played level records: "start_time" and "end_time" (whole seconds, end not before
                    start), "moves_played" and "board_scrambles" (counts), the device id the user signed
                    in with, and that sign-in named this package as its "game_bundle_id"
    --tournament-winnings JSON|default   every user starts with these unclaimed tournament winnings (a
                    JSON list of winnings records); "default" is one prize of 50 golden glazons for rank
                    3 of 120 in the finished "Winter Cup" (tournament 6, prize 41)
    --score-salt TEXT  the salt of the tournament scores' signature (with --settings: the file's
                    "tournament_score_salt", the one the app signs with; otherwise none)

When it listens it prints one line:  READY http=<port>   (with --tls-dir: READY https=<port> ca=<path>)

Routes (the game URL is /games/<package>):
    POST /users.json                         sign-in; "key" must be sha1(prefix + device[uuid] + constant)
    GET  <game>.json                         the master configuration
    POST <game>/inapp_purchases.json         purchase record (auth_token checked)
    GET  <game>/synced_data.json             {"data": the user's tree} (auth_token in the query)
    POST <game>/synced_data.json             merges the body's "data" into the tree, answers the tree
                                             (social accounts: see kv_game_server_social.py)
    POST <game>/add_resources.json           resource grant; "key" = sha1(device_id resource amount grant)
    POST <game>/worlds/<w>/levels/<l>/level_results.json   level result (auth_token checked)
    GET  /levels/<w>-<l>.json                a level file of the --levels folder

Users are kept by device id; each has an id, a token, a synced data tree and its purchases.

Standard input carries commands, one per line; each is answered with one line on standard output:
    log                         a JSON list of every request: {"method","path","query","body"}
    clear                       forgets the log                                   -> OK
    master <json>               the master configuration served from now on       -> OK
    signin <json>               members added to every sign-in answer             -> OK
    users                       a JSON map: device id -> {"id","token","data","purchases"}
    fault <route> <kind> [arg]  one fault for every later request of the route    -> OK
        routes: signin master purchase synced_get synced_post grant level_result
        kinds:  none | status <code> | delay <ms> | malformed | nonobject | truncated | reset
                | empty (200 with an empty body) | html (an HTML page with 200)
                | deep (200 with an array nested 150,000 deep)
                | redirect (302 back to the same URL: a loop for GET, a refused redirect for POST)
                | unmerged (synced_post only: the upload is answered with the tree, not merged in)
                reset closes the connection with a TCP reset instead of an answer
    tournament ...              the tournament routes' commands (kv_game_server_tournaments.py)
    levelfault <w>-<l> <kind> [arg]   one fault for every later request of that level file -> OK
        kinds:  none | status <code> (e.g. 404) | html (an HTML page with 200) | truncated | deep
    quit                        stops the server
End of input also stops the server.
"""

import argparse
import hashlib
import http.server
import json
import os
import re
import socket
import socketserver
import ssl
import struct
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kv_game_server_assets  # noqa: E402
import kv_game_server_social  # noqa: E402
import kv_game_server_tournaments as tournaments  # noqa: E402

LOOPBACK = "127.0.0.1"
# JSON nested far deeper than any reader's stack allows when it recurses once per level.
DEEP_JSON = b"[" * 150000 + b"]" * 150000
# The winnings of --tournament-winnings default: a finished tournament that is not in the catalogue.
DEFAULT_WINNINGS = [{"tournament_id": 6, "tournament_prize_id": 41, "total_entries": 120,
                     "tournament_name": "Winter Cup", "tournament_prize_description": "50 Golden Glazons",
                     "prize_code_internal": "goldenGlazons:50", "finish_rank": 2}]
LEVEL_FILE_NAME = re.compile(r"^[0-9]{1,9}-[0-9]{1,9}\.json$")

lock = threading.Lock()
state = {
    "log": [],
    "users": {},
    "next_id": 17,
    "master": {
        "lastest_ios_version": None, "lastest_android_version": "1.0", "min_ios_version": None,
        "min_android_version": "1.0", "force_update_ios": False, "force_update_android": False,
    },
    "signin_extra": {},
    "faults": {},
    "level_faults": {},
}
settings = {}


def sha1(text):
    return hashlib.sha1(text.encode("utf-8")).hexdigest()


def merge(target, source):
    """The server keeps the newest copy of every leaf: maps are merged member by member."""
    for key, value in source.items():
        if isinstance(value, dict) and isinstance(target.get(key), dict):
            merge(target[key], value)
        else:
            target[key] = value


def server_time():
    return time.strftime("%H:%M:%S %Y/%m/%d", time.gmtime())


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # keep test output quiet
        pass

    def send_raw(self, code, body, declared_length=None):
        self.close_connection = True
        try:
            self.send_response(code)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body) if declared_length is None else declared_length))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # a client that gave up waiting (its time-out is shorter than a delay fault)

    def answer(self, route, code, payload):
        with lock:
            fault = state["faults"].get(route)
        if fault:
            kind = fault[0]
            if kind == "status":
                return self.send_raw(int(fault[1]), b'{"error":"fault"}')
            if kind == "delay":
                time.sleep(min(int(fault[1]), 10000) / 1000.0)
            elif kind == "malformed":
                return self.send_raw(200, b'{"data": {"a": ')
            elif kind == "nonobject":
                return self.send_raw(200, b'[1, 2, 3]')
            elif kind == "truncated":
                body = json.dumps(payload).encode()
                return self.send_raw(200, body[: len(body) // 2], declared_length=len(body))
            elif kind == "empty":
                return self.send_raw(200, b"")
            elif kind == "deep":
                return self.send_raw(200, DEEP_JSON)
            elif kind == "html":
                return self.send_raw(200, b"<html><body><h1>Service unavailable</h1></body></html>")
            elif kind == "redirect":
                self.send_response(302)
                self.send_header("Location", self.path)
                self.send_header("Content-Length", "0")
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                return None
            elif kind == "reset":
                # A real reset: closing with a zero linger sends RST instead of an orderly end.
                self.close_connection = True
                try:
                    self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    self.connection.close()
                except OSError:
                    pass
                return None
        return self.send_raw(code, json.dumps(payload).encode())

    def answer_level_file(self, name):
        # Only names of the form <world>-<level>.json are served: nothing outside the folder.
        if not LEVEL_FILE_NAME.match(name) or not settings.get("levels"):
            return self.send_raw(404, b'{"error":"not found"}')
        with lock:
            fault = state["level_faults"].get(name[: -len(".json")])
        if fault and fault[0] == "status":
            return self.send_raw(int(fault[1]), b'{"error":"fault"}')
        if fault and fault[0] == "html":
            return self.send_raw(200, b"<html><body><h1>Service unavailable</h1></body></html>")
        if fault and fault[0] == "deep":
            return self.send_raw(200, DEEP_JSON)
        try:
            with open(os.path.join(settings["levels"], name), "rb") as level_file:
                body = level_file.read()
        except OSError:
            return self.send_raw(404, b'{"error":"not found"}')
        if fault and fault[0] == "truncated":
            return self.send_raw(200, body[: len(body) // 2], declared_length=len(body))
        return self.send_raw(200, body)

    def user_for_token(self, token):
        user_id, _, secret = (token or "").partition(":")
        for device, user in state["users"].items():
            if str(user["id"]) == user_id and user["token"] == secret and secret:
                return user
        return None

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length > 0 else b""
        url = urllib.parse.urlsplit(self.path)
        with lock:
            state["log"].append({"method": self.command, "path": url.path, "query": url.query,
                                 "body": raw.decode("latin-1")})
        form = urllib.parse.parse_qs(raw.decode("latin-1"), keep_blank_values=True)
        form = {k: v[0] for k, v in form.items()}
        query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
        game = "/games/" + settings["package"]
        path = url.path
        parts = [p for p in path.split("/") if p]
        if kv_game_server_assets.handle(self, game, path):
            return None
        if kv_game_server_social.handle(self, path, game, form, query, lock):
            return None

        if self.command == "POST" and path == "/users.json":
            device = form.get("device[uuid]")
            if device is None or form.get("key") != sha1(settings["prefix"] + device + settings["constant"]):
                return self.answer("signin", 403, {"error": "bad signature"})
            with lock:
                user = state["users"].get(device)
                if user is None:
                    user = {"id": state["next_id"], "token": os.urandom(12).hex(), "data": {},
                            "purchases": [], "created": int(time.time()), "device": device}
                    state["next_id"] += 1
                    state["users"][device] = user
                payload = {"id": user["id"], "authentication_token": user["token"],
                           "server_time": server_time(), "iap_count": len(user["purchases"]),
                           "created_at_int": user["created"]}
                user["bundle"] = form.get("game_bundle_id")
                token = form.get("facebook_access_token")
                if token:
                    error, user, first = kv_game_server_social.sign_in(token, user, state["users"])
                    if error:
                        return self.answer("signin", 403, {"error": error})
                    payload.update(id=user["id"], authentication_token=user["token"],
                                   iap_count=len(user["purchases"]), created_at_int=user["created"],
                                   first_facebook_connect=first)
                payload.update(state["signin_extra"])
            return self.answer("signin", 200, payload)

        if self.command == "GET" and len(parts) == 2 and parts[0] == "levels":
            return self.answer_level_file(parts[1])

        if self.command == "GET" and path == game + ".json":
            with lock:
                master = state["master"]
            return self.answer("master", 200, master)

        if not path.startswith(game + "/"):
            return self.send_raw(404, b'{"error":"not found"}')
        rest = path[len(game):]

        if self.command == "POST" and rest == "/inapp_purchases.json":
            with lock:
                user = self.user_for_token(form.get("auth_token"))
                if user is None:
                    return self.answer("purchase", 401, {"error": "unauthorized"})
                user["purchases"].append({"product": form.get("inapp_purchase[product_identifier]"),
                                          "transaction": form.get("inapp_purchase[transaction_id]"),
                                          "platform": form.get("inapp_purchase[platform]")})
            return self.answer("purchase", 201, {})

        if rest == "/synced_data.json":
            route = "synced_get" if self.command == "GET" else "synced_post"
            with lock:
                user = self.user_for_token(query.get("auth_token"))
                if user is None:
                    return self.answer(route, 401, {"error": "unauthorized"})
                if self.command == "POST":
                    try:
                        body = json.loads(raw.decode("utf-8"))
                    except ValueError:
                        return self.answer(route, 400, {"error": "not json"})
                    if not isinstance(body, dict) or not isinstance(body.get("data"), dict):
                        return self.answer(route, 400, {"error": "no data"})
                    # A device that has just joined an account takes the account's data.
                    joining = kv_game_server_social.take_joining(user)
                    unmerged = (state["faults"].get(route) or [None])[0] == "unmerged"
                    if not joining and not unmerged:
                        merge(user["data"], body["data"])
                payload = {"data": json.loads(json.dumps(user["data"]))}
            return self.answer(route, 200, payload)

        if self.command == "POST" and rest == "/add_resources.json":
            expected = sha1(form.get("device_id", "") + form.get("resource", "") + form.get("amount", "") +
                            settings["grant"])
            if form.get("key") != expected:
                return self.answer("grant", 403, {"error": "bad signature"})
            return self.answer("grant", 200, {"resource": form.get("resource"),
                                              "amount": int(form.get("amount", "0"))})

        if (self.command == "POST" and len(parts) == 7 and parts[2] == "worlds" and parts[4] == "levels"
                and parts[6] == "level_results.json"):
            with lock:
                user = self.user_for_token(form.get("auth_token"))
            if user is None:
                return self.answer("level_result", 401, {"error": "unauthorized"})
            problem = result_problem(form, user) if settings.get("strict_results") else None
            if problem:
                return self.answer("level_result", 422, {"error": problem})
            return self.answer("level_result", 201, {})

        if tournaments.handle(self, lock, rest, form, query, raw):
            return None
        return self.send_raw(404, b'{"error":"not found"}')

    do_GET = do_POST = do_PUT = do_DELETE = handle_any


def result_problem(form, user):
    """What a level result lacks of a played level's record, or None."""
    def count(name):
        text = form.get("level_result[%s]" % name)
        return int(text) if text is not None and re.fullmatch(r"[0-9]{1,12}", text) else None
    for name in ("start_time", "end_time", "moves_played", "board_scrambles"):
        if count(name) is None:
            return "level_result[%s] is missing or not a count" % name
    if count("start_time") == 0 or count("end_time") < count("start_time"):
        return "level_result[end_time] is before level_result[start_time]"
    if not form.get("user_info[device_uuid]"):
        return "user_info[device_uuid] is missing"
    if form.get("user_info[device_uuid]") not in user.get("devices", {user.get("device")}):
        return "user_info[device_uuid] is not the device that signed in"
    if user.get("bundle") != settings["package"]:
        return "the sign-in's game_bundle_id %r is not the package %r" % (user.get("bundle"), settings["package"])
    return None


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 256


def point_levels_at(master, base):
    for world in master.get("worlds") or []:
        for level in world.get("levels") or []:
            level["descriptor_file_url"] = "%s%s-%s.json" % (base, level.get("world_number"),
                                                              level.get("level_number"))


def reply(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def read_commands(server):
    for line in sys.stdin:
        words = line.strip().split(" ", 1)
        command = words[0]
        argument = words[1] if len(words) > 1 else ""
        if not command:
            continue
        if command == "quit":
            break
        with lock:
            if command == "log":
                reply(json.dumps(state["log"]))
            elif command == "clear":
                state["log"].clear()
                reply("OK")
            elif command == "master":
                state["master"] = json.loads(argument)
                reply("OK")
            elif command == "signin":
                state["signin_extra"] = json.loads(argument)
                reply("OK")
            elif command == "users":
                reply(json.dumps({device: {"id": u["id"], "token": u["token"], "data": u["data"],
                                           "purchases": u["purchases"]}
                                  for device, u in state["users"].items()}))
            elif command == "levelfault":
                fields = argument.split()
                if len(fields) >= 2 and fields[1] == "none":
                    state["level_faults"].pop(fields[0], None)
                elif len(fields) >= 2:
                    state["level_faults"][fields[0]] = fields[1:]
                reply("OK")
            elif command == "fault":
                fields = argument.split()
                if len(fields) >= 2 and fields[1] == "none":
                    state["faults"].pop(fields[0], None)
                elif len(fields) >= 2:
                    state["faults"][fields[0]] = fields[1:]
                reply("OK")
            elif kv_game_server_assets.command(command, argument, reply):
                pass
            elif tournaments.command(command, argument, reply):
                pass
            elif not kv_game_server_social.command(command, argument, reply):
                reply("ERROR unknown command")
    threading.Thread(target=server.shutdown, daemon=True).start()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--settings", help="the app's settings file; its values stand in for the four below")
    parser.add_argument("--package")
    parser.add_argument("--sign-prefix")
    parser.add_argument("--sign-constant")
    parser.add_argument("--grant-constant")
    parser.add_argument("--master")
    parser.add_argument("--levels")
    parser.add_argument("--tls-dir")
    parser.add_argument("--strict-results", action="store_true")
    parser.add_argument("--tournament-winnings")
    parser.add_argument("--score-salt")
    options = parser.parse_args()
    if options.settings:
        with open(options.settings, encoding="utf-8") as settings_file:
            app = json.load(settings_file)
        options.package = options.package or app.get("package_name")
        options.sign_prefix = options.sign_prefix or app.get("sign_in_prefix")
        options.sign_constant = options.sign_constant or app.get("sign_in_constant")
        options.grant_constant = options.grant_constant or app.get("resource_grant_constant")
        if options.score_salt is None:
            options.score_salt = app.get("tournament_score_salt")
    for name in ("package", "sign_prefix", "sign_constant", "grant_constant"):
        if not getattr(options, name):
            parser.error("--%s (or --settings) is required" % name.replace("_", "-"))
    settings.update(package=options.package, prefix=options.sign_prefix, constant=options.sign_constant,
                    grant=options.grant_constant, levels=options.levels, strict_results=options.strict_results)

    if options.score_salt:
        tournaments.state["salt"] = options.score_salt

    if options.tournament_winnings:
        text = options.tournament_winnings
        winnings = DEFAULT_WINNINGS if text == "default" else json.loads(text)
        if not isinstance(winnings, list) or not all(isinstance(w, dict) for w in winnings):
            parser.error("--tournament-winnings takes a JSON list of winnings records")
        tournaments.state["start_winnings"] = winnings

    if options.tls_dir:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import kv_test_server
        ca, cert, key = kv_test_server.make_certificates(options.tls_dir)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = kv_test_server.TlsServer((LOOPBACK, 0), Handler, context)
        scheme = "https"
    else:
        server = Server((LOOPBACK, 0), Handler)
        scheme = "http"
    port = server.server_address[1]
    if options.master:
        with open(options.master, encoding="utf-8") as master_file:
            master = json.load(master_file)
        point_levels_at(master, "%s://%s:%d/levels/" % (scheme, LOOPBACK, port))
        state["master"] = master
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if options.tls_dir:
        reply("READY https=%d ca=%s" % (port, ca))
    else:
        reply("READY http=%d" % port)
    read_commands(server)


if __name__ == "__main__":
    main()
