#!/usr/bin/env python3
"""Runs a command while two HTTPS servers answer on the loopback address.

    loopback_https_server.py <work folder> <command...>

Each server has a self-signed certificate for "localhost" made here with
openssl. The command learns, through its environment:
  ORVICEL_TEST_HTTPS_PORT       the server whose certificate it is to trust
  ORVICEL_TEST_HTTPS_CERT       that certificate (PEM)
  ORVICEL_TEST_UNTRUSTED_PORT   a server with a certificate nobody trusts
  ORVICEL_TEST_CLOSED_PORT      a port where nothing listens
Nothing leaves the machine. The exit status is the command's.
"""
import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import time

# Each path is one way a server can answer.
ANSWERS = {
    "/newer.txt": [b"VERSION: 5.2.1.7\r\n"],
    "/equal.txt": [b"VERSION: 05.2.1.6"],
    "/older.txt": [b"VERSION: 5.2.1.5"],
    "/longer.txt": [b"Orvicel\r\nVERSION: 5.2.1.16\r\n"],
    "/malformed.txt": [b"<html><body>VERSION: 9.9.9.9 soon</body></html>"],
    # Arrives in pieces: a client that takes one read for the whole body
    # sees only "VERS".
    "/pieces.txt": [b"VERS", b"ION: 5.", b"3.0", b".0\r\n"],
    "/huge.txt": [b" " * 100000 + b"\nVERSION: 9.0.0.0"],
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/slow.txt":
            time.sleep(6)
            self.reply(200, [b"VERSION: 9.0.0.0"])
        elif self.path == "/redirect.txt":
            self.send_response(302)
            self.send_header("Location", "/newer.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path in ANSWERS:
            self.reply(200, ANSWERS[self.path])
        else:
            self.reply(404, [b"not here"])

    def reply(self, status, pieces):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        for piece in pieces:
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.flush()
            time.sleep(0.05)
        self.wfile.write(b"0\r\n\r\n")


def make_certificate(folder, name):
    cert = os.path.join(folder, name + ".pem")
    key = os.path.join(folder, name + ".key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                    "-addext", "basicConstraints=critical,CA:TRUE"],
                   check=True, capture_output=True)
    return cert, key


class QuietServer(http.server.ThreadingHTTPServer):
    # A client that hangs up early (a refused certificate, a body too long
    # to read) is one of the cases under test, not a fault of the server.
    def handle_error(self, request, client_address):
        pass


def serve(cert, key):
    server = QuietServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    folder, command = sys.argv[1], sys.argv[2:]
    os.makedirs(folder, exist_ok=True)
    trusted = make_certificate(folder, "trusted")
    untrusted = make_certificate(folder, "untrusted")
    env = dict(os.environ,
               ORVICEL_TEST_HTTPS_PORT=str(serve(*trusted)),
               ORVICEL_TEST_HTTPS_CERT=trusted[0],
               ORVICEL_TEST_UNTRUSTED_PORT=str(serve(*untrusted)),
               ORVICEL_TEST_CLOSED_PORT=str(closed_port()))
    return subprocess.run(command, env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
