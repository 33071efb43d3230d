#!/usr/bin/env python3
"""Serves the web build's folder on 127.0.0.1 with the headers that make the page
cross-origin isolated (threads need them); --no-isolation leaves them out. The program and the
data go gzip-compressed to a browser that takes it, as a web host would send them."""
import argparse
import functools
import gzip
import http.server
import os
import sys
import threading

# Pictures and sounds in the packs still shrink a little; PNG files and icons do not.
COMPRESSED_TYPES = {".js", ".wasm", ".data", ".json", ".html", ".webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = True
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    # (path, size, mtime) -> gzip-compressed bytes, so each file is compressed once.
    compressed = {}
    compressed_lock = threading.Lock()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if (os.path.splitext(path)[1] not in COMPRESSED_TYPES or not os.path.isfile(path)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        stat = os.stat(path)
        key = (path, stat.st_size, stat.st_mtime_ns)
        # The threads' workers load the program again: unchanged, it is not sent again.
        tag = f'"{stat.st_size}-{stat.st_mtime_ns}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        with self.compressed_lock:
            body = self.compressed.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=6)
                self.compressed[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.end_headers()
        return _Bytes(body)

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("JIGSAW_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


class _Bytes:
    """A finished body for copyfile, as a file would be."""

    def __init__(self, body):
        self.body = body

    def read(self, size=-1):
        body, self.body = self.body, b""
        return body

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int,
                        default=int(os.environ.get("JIGSAW_WEB_PORT", "8080")))
    parser.add_argument("--no-isolation", action="store_true")
    # 0.0.0.0 serves the home network too (a phone there runs the single-threaded program).
    parser.add_argument("--host", default="127.0.0.1")
    options = parser.parse_args()
    handler = functools.partial(
        type("PageHandler", (Handler,), {"isolated": not options.no_isolation}),
        directory=options.folder)
    server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    shown = "127.0.0.1" if options.host in ("0.0.0.0", "") else options.host
    print(f"Serving the game at http://{shown}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
