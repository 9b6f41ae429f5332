#!/usr/bin/env python3
"""Loopback HTTP and HTTPS server for the messenger SDK tests.

Usage: loopback_server.py FOLDER

Makes a test certificate authority, a certificate for IP 127.0.0.1 signed
by it and a self-signed one (with openssl) in FOLDER, then serves on
127.0.0.1, each on a port of its own choosing:
  http       plain HTTP
  https      HTTPS with the certificate of the test authority
  untrusted  HTTPS with the self-signed certificate
and prints one line "ports HTTP HTTPS UNTRUSTED" once all listen.

Answers come from FOLDER/script.json, read at every request: an object from
path (without query) to {"status", "headers": {name: value}, "body" (text)
or "body_hex", "delay" (seconds), "redirect" (a Location, status 302 unless
given), "login" ("user:password": a request without that Basic login is
answered 401 asking for it)}. Unknown paths answer 404. Every request is appended to
FOLDER/requests.jsonl before it is answered: {"server", "method", "path",
"query", "headers", "body_hex"}.
"""
import base64
import json
import os
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]
LOCK = threading.Lock()


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, cwd=FOLDER,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates():
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Loopback Test Authority",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *ec, "-keyout", "leaf.key", "-out", "leaf.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(FOLDER, "leaf.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "leaf.pem", "-days", "2", "-extfile", "leaf.ext")
    openssl("req", "-x509", *ec, "-keyout", "self.key", "-out", "self.pem", "-days", "2",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")


def load_script():
    try:
        with open(os.path.join(FOLDER, "script.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self):
        path, _, query = self.path.partition("?")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {"server": self.server.name, "method": self.command, "path": path,
                  "query": query, "headers": {k.lower(): v for k, v in self.headers.items()},
                  "body_hex": body.hex()}
        with LOCK:
            with open(os.path.join(FOLDER, "requests.jsonl"), "a") as f:
                f.write(json.dumps(record) + "\n")
        entry = load_script().get(path)
        if entry is None:
            entry = {"status": 404, "body": "not found"}
        login = entry.get("login")
        if login and self.headers.get("Authorization") != \
                "Basic " + base64.b64encode(login.encode()).decode():
            entry = {"status": 401, "headers": {"WWW-Authenticate": 'Basic realm="test"'},
                     "body": "login needed"}
        if entry.get("delay"):
            time.sleep(entry["delay"])
        headers = dict(entry.get("headers", {}))
        status = entry.get("status", 200)
        if "redirect" in entry:
            headers["Location"] = entry["redirect"]
            status = entry.get("status", 302)
        out = bytes.fromhex(entry["body_hex"]) if "body_hex" in entry else \
            entry.get("body", "").encode()
        try:
            self.send_response(status)
            for name, value in headers.items():
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(out)))
            self.end_headers()
            self.wfile.write(out)
        except OSError:
            pass

    do_GET = do_POST = do_PUT = do_DELETE = answer


def serve(name, context):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.name = name
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def tls(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(FOLDER, cert), os.path.join(FOLDER, key))
    return context


def main():
    make_certificates()
    ports = [serve("http", None), serve("https", tls("leaf.pem", "leaf.key")),
             serve("untrusted", tls("self.pem", "self.key"))]
    print("ports %d %d %d" % tuple(ports), flush=True)
    # Serve until the test closes our standard input.
    sys.stdin.read()


main()
