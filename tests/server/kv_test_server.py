#!/usr/bin/env python3
"""Local test server for the HTTP client and the game-server tests.

Serves plain HTTP and HTTPS on the loopback address only, on ports chosen by the system. The HTTPS
certificate is signed by a throw-away certificate authority made with the `openssl` command in the
directory given with --dir. When both servers listen, one line is printed on standard output:

    READY http=<port> https=<port> ca=<path of the CA certificate>

Standard input carries commands, one per line:
    release <name>   lets the requests waiting at /gate/<name> answer
    quit             stops the server
End of input also stops the server, so it never outlives the test that started it.

Routes (any method):
    /status/<code>            answers <code> with the body "status <code>"
    /delay/<ms>               answers 200 after <ms> milliseconds (at most 10 s)
    /gate/<name>              answers 200 "gate <name>" once "release <name>" was read
    /redirect/<code>?to=<url> answers <code> with Location <url> ("/..." is taken on the same server)
    /bytes/<n>                answers n bytes of the repeated pattern 0..255
    /stream/<n>               answers n bytes (Content-Length n) written in 64 KiB pieces as they are
                              made, so even a body of gigabytes takes no memory here
    /hops/<n>                 answers 302 to /hops/<n-1>; /hops/0 answers 200 "arrived"
    /loop                     answers 302 to itself
    /drop                     closes the connection without an answer
    /echo                     answers 200 with the method, the path, the request headers and the body
    /cookie/set?<name>=<val>  answers 200 with Set-Cookie <name>=<val>
"""

import argparse
import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

LOOPBACK = "127.0.0.1"

gates_lock = threading.Condition()
released = set()


def run_openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(directory):
    """A CA and a server certificate for 127.0.0.1 and localhost, signed by that CA."""
    os.makedirs(directory, exist_ok=True)
    run_openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=Test CA", "-keyout", "ca.key", "-out", "ca.pem",
                "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)
    run_openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                "-keyout", "server.key", "-out", "server.csr", cwd=directory)
    with open(os.path.join(directory, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n")
    run_openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem",
                cwd=directory)
    return (os.path.join(directory, "ca.pem"), os.path.join(directory, "server.pem"),
            os.path.join(directory, "server.key"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # keep test output quiet
        pass

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_any(self):
        body = self.read_body()
        url = urllib.parse.urlsplit(self.path)
        parts = [p for p in url.path.split("/") if p]
        query = urllib.parse.parse_qs(url.query)
        route = parts[0] if parts else ""
        arg = parts[1] if len(parts) > 1 else ""

        if route == "status":
            code = int(arg)
            self.answer(code, ("status %d" % code).encode())
        elif route == "delay":
            time.sleep(min(int(arg), 10000) / 1000.0)
            self.answer(200, ("delayed %s" % arg).encode())
        elif route == "gate":
            with gates_lock:
                gates_lock.wait_for(lambda: arg in released, timeout=30)
            self.answer(200, ("gate %s" % arg).encode())
        elif route == "redirect":
            target = query.get("to", ["/status/200"])[0]
            self.answer(int(arg or 302), b"moved", [("Location", target)])
        elif route == "bytes":
            n = int(arg)
            pattern = bytes(range(256))
            data = (pattern * (n // 256 + 1))[:n]
            self.answer(200, data, [("Content-Type", "application/octet-stream")])
        elif route == "stream":
            n = int(arg)
            piece = bytes(range(256)) * 256
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(n))
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            try:
                while n > 0:
                    self.wfile.write(piece[:min(n, len(piece))])
                    n -= min(n, len(piece))
            except OSError:  # the client gave up on the body
                pass
        elif route == "hops":
            n = int(arg or 0)
            if n <= 0:
                self.answer(200, b"arrived")
            else:
                self.answer(302, b"moved", [("Location", "/hops/%d" % (n - 1))])
        elif route == "loop":
            self.answer(302, b"moved", [("Location", "/loop")])
        elif route == "drop":
            self.close_connection = True
            try:
                self.connection.shutdown(2)
            except OSError:
                pass
        elif route == "echo":
            lines = [self.command, self.path]
            lines += ["%s: %s" % (k, v) for k, v in self.headers.items()]
            text = "\n".join(lines).encode() + b"\n\n" + body
            self.answer(200, text, [("X-Echo-Method", self.command)])
        elif route == "cookie":
            cookies = [("Set-Cookie", "%s=%s; Path=/" % (k, v[0])) for k, v in query.items()]
            self.answer(200, b"cookie set", cookies)
        else:
            self.answer(404, b"not found")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 256


class TlsServer(Server):
    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def get_request(self):
        sock, address = self.socket.accept()
        return sock, address

    def finish_request(self, request, client_address):
        # The handshake runs on the request's own thread, so a slow or failing client blocks nobody.
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            try:
                request.close()
            except OSError:
                pass
            return
        super().finish_request(request, client_address)


def read_commands(servers):
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "release" and len(words) > 1:
            with gates_lock:
                released.add(words[1])
                gates_lock.notify_all()
        elif words[0] == "quit":
            break
    for server in servers:
        threading.Thread(target=server.shutdown, daemon=True).start()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True, help="directory for the test certificates")
    options = parser.parse_args()

    ca, cert, key = make_certificates(options.dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)

    plain = Server((LOOPBACK, 0), Handler)
    secure = TlsServer((LOOPBACK, 0), Handler, context)
    servers = [plain, secure]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()

    print("READY http=%d https=%d ca=%s" % (plain.server_address[1], secure.server_address[1], ca),
          flush=True)
    read_commands(servers)


if __name__ == "__main__":
    main()
