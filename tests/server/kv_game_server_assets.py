"""Routes of the local game server for the resources configuration and the asset server.

Hooked into kv_game_server.py: handle() is offered every request first, command() every command line.

Routes:
    GET <game>/resources.json                the resources configuration (route name "resources" for
                                             the game server's fault command)
    GET /assets/<format>/<resolution>/expansions.json          the expansion list
    GET /assets/<format>/<resolution>/<expansion>/asset_manifest.json   that expansion's manifest
    GET /assets/<format>/<resolution>/<expansion><key>         an asset set with the asset command;
                                             any other path under /assets/ answers 200 with a small
                                             body, so that a client that asked for a refused key
                                             would have had something to write

Commands (each answered with one line):
    resources <json>                       the resources configuration served from now on   -> OK
    assetlist <json>                       the expansion list                               -> OK
    assetmanifest <name> <json>            the manifest of an expansion; the name is a JSON string
                                                                                            -> OK
    asset <path> <length> <body>           an asset at "/<expansion><key>", the path a JSON string;
                                           <length> is "ok" for the body's length, "none" for no
                                           Content-Length (the body ends with the connection), or
                                           the Content-Length to declare instead; the body is the
                                           rest of the line                                 -> OK
    assetreset                             forgets the list, the manifests and the assets   -> OK
"""

import json
import threading
import urllib.parse

ASSET_PREFIX = "/assets/"
UNLISTED_BODY = b"unlisted asset"

lock = threading.Lock()
state = {
    "resources": {
        "lastest_ios_version": None, "lastest_android_version": "1.0", "min_ios_version": None,
        "min_android_version": "1.0", "force_update_ios": False, "force_update_android": False,
    },
    "list": {},
    "manifests": {},
    "assets": {},
}


def send_with_length(handler, body, declared):
    """A body whose Content-Length may differ from its size. The body goes out chunked, so the
    connection stays well framed whatever the header says."""
    handler.send_response(200)
    handler.send_header("Content-Type", "application/octet-stream")
    if declared is None:
        handler.send_header("Content-Length", str(len(body)))
        handler.send_header("Connection", "close")
        handler.end_headers()
        handler.wfile.write(body)
    elif declared == "none":
        handler.send_header("Connection", "close")
        handler.end_headers()
        handler.wfile.write(body)
    else:
        handler.send_header("Transfer-Encoding", "chunked")
        handler.send_header("Content-Length", str(declared))
        handler.send_header("Connection", "close")
        handler.end_headers()
        if body:
            handler.wfile.write(b"%x\r\n%s\r\n" % (len(body), body))
        handler.wfile.write(b"0\r\n\r\n")
    handler.close_connection = True


def handle(handler, game, path):
    """Answers the request and returns True when the path is one of these routes."""
    if handler.command != "GET":
        return False
    if path == game + "/resources.json":
        with lock:
            resources = json.loads(json.dumps(state["resources"]))
        handler.answer("resources", 200, resources)
        return True
    if not path.startswith(ASSET_PREFIX):
        return False
    parts = path[len(ASSET_PREFIX):].split("/", 2)
    if len(parts) < 3:
        handler.send_raw(404, b'{"error":"not found"}')
        return True
    rest = "/" + urllib.parse.unquote(parts[2])
    with lock:
        if rest == "/expansions.json":
            body, declared = json.dumps(state["list"]).encode(), None
        elif rest.endswith("/asset_manifest.json") and rest[1:-len("/asset_manifest.json")] in state["manifests"]:
            body, declared = json.dumps(state["manifests"][rest[1:-len("/asset_manifest.json")]]).encode(), None
        elif rest in state["assets"]:
            body, declared = state["assets"][rest]
        else:
            body, declared = UNLISTED_BODY, None
    send_with_length(handler, body, declared)
    return True


def command(name, argument, reply):
    """Runs the command and returns True when it is one of these."""
    if name not in ("resources", "assetlist", "assetmanifest", "asset", "assetreset"):
        return False
    try:
        with lock:
            if name == "resources":
                state["resources"] = json.loads(argument)
            elif name == "assetlist":
                state["list"] = json.loads(argument)
            elif name == "assetmanifest":
                expansion, end = json.JSONDecoder().raw_decode(argument)
                state["manifests"][expansion] = json.loads(argument[end:])
            elif name == "asset":
                path, end = json.JSONDecoder().raw_decode(argument)
                fields = argument[end:].strip().split(" ", 1)
                body = (fields[1] if len(fields) > 1 else "").encode("utf-8")
                if fields[0] == "ok":
                    declared = None
                elif fields[0] == "none":
                    declared = "none"
                else:
                    declared = int(fields[0])
                state["assets"][path] = (body, declared)
            else:
                state["list"], state["manifests"], state["assets"] = {}, {}, {}
    except (ValueError, IndexError) as error:
        reply("ERROR " + str(error))
        return True
    reply("OK")
    return True
