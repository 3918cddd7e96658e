#!/usr/bin/env python3
"""Serves the built page (build/web) on 127.0.0.1 the way a static host should.

Usage: serve_web.py DIR [PORT]   (PORT 0 picks a free port; the first line printed names it)

- Each file is sent precompressed when the browser accepts it: FILE.br (Brotli) before FILE.gz
  (gzip) before FILE itself, with Content-Encoding and Vary: Accept-Encoding.
- Content types a web build needs: a .wasm as application/wasm, so the browser compiles it while
  it downloads.
- Files whose name carries a content hash (name.0123456789.ext) may be cached for a year; the rest
  (index.html, sw.js) are revalidated on every visit, so a new build is seen at once. The same set
  for a static host is in web/_headers.
"""
import http.server
import os
import re
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".css": "text/css; charset=utf-8",
}
HASHED = re.compile(r"\.[0-9a-f]{10}\.[A-Za-z0-9]+$")
IMMUTABLE = "public, max-age=31536000, immutable"


def cache_control(name):
    return IMMUTABLE if HASHED.search(name) else "no-cache"


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        coding, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and float(q[2:] or 0) == 0:
            continue
        if coding:
            out.add(coding.strip().lower())
    return out


class WebHandler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # quiet: the tests and benchmarks load many pages
        pass

    def do_HEAD(self):
        self.send(head_only=True)

    def do_GET(self):
        self.send(head_only=False)

    def send(self, head_only):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        rel = path.lstrip("/") or "index.html"
        if rel.endswith("/"):
            rel += "index.html"
        full = os.path.realpath(os.path.join(self.root, rel))
        root = os.path.realpath(self.root)
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            self.send_error_page(404)
            return
        ext = os.path.splitext(full)[1]
        body_path, coding = full, None
        codings = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in codings and os.path.isfile(full + suffix):
                body_path, coding = full + suffix, name
                break
        with open(body_path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", cache_control(rel))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.end_headers()
        if not head_only:
            self.wfile.write(body)

    def send_error_page(self, code):
        self.send_response(code)
        self.send_header("Content-Length", "0")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = type("Handler", (WebHandler,), {"root": root})
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.daemon_threads = True
        print(f"serving {root} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
