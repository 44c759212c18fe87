#!/usr/bin/env python3
"""Serves the built page (build-web/page/) on this machine, as a static server should serve it.

Python's own http.server sends every file as it is stored. This one, on the same module, also:
  - sends FILE.gz, the build's gzip copy, with Content-Encoding: gzip when the browser accepts
    gzip and the copy exists (the build makes one of every file worth compressing), so the
    server compresses nothing itself;
  - names the types a browser insists on (application/wasm for streaming compilation,
    application/manifest+json);
  - asks browsers to check every file again (Cache-Control: no-cache, answered by 304 when it
    did not change): the service worker keeps the game for offline play, and a new build is
    seen at once;
  - lists no folder (a folder answers with its index.html or 404), and refuses to serve a build
    folder itself (one that holds CMakeCache.txt): only the page's own folder is served.

    python3 scripts/web_server.py [--port 8080] [--bind 127.0.0.1] [--directory build-web/page]

It prints "Serving http://HOST:PORT/" once it listens (with --port 0, the port it was given).
"""

import argparse
import email.utils
import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".ttf": "font/ttf",
}


def accepts_gzip(header):
    """True when an Accept-Encoding header allows gzip (not refused by q=0)."""
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        if name.strip().lower() not in ("gzip", "*"):
            continue
        quality = params.strip().lower()
        if not quality.startswith("q="):
            return True
        try:
            return float(quality[2:]) > 0
        except ValueError:
            return False
    return False


class PageHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # one connection for many files
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")  # a folder without one is not listed: 404
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        kind = self.guess_type(path)
        stat = os.stat(path)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        packed = path + ".gz"
        encoding = None
        if accepts_gzip(self.headers.get("Accept-Encoding")) and os.path.isfile(packed):
            path, encoding = packed, "gzip"
        try:
            body = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return body

    def list_directory(self, path):
        self.send_error(404, "File not found")  # never a listing, whatever asks for one
        return None

    def log_message(self, format, *args):
        if os.environ.get("VELKARO_WEB_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default="build-web/page")
    args = parser.parse_args()
    if os.path.exists(os.path.join(args.directory, "CMakeCache.txt")):
        print(f"{args.directory} is a build folder, not a page: serve its page/ folder", file=sys.stderr)
        return 2
    handler = functools.partial(PageHandler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"Serving http://{host}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
