"""What stands for the operators' side in tests, on one loopback HTTP server of its own:
  /webhook                     a webhook sink that writes down every notification;
  /cgi-bin/gettoken            WeChat Work's token request, answered with a token;
  /cgi-bin/message/send        WeChat Work's message, answered errcode 0.
Every request is kept with the moment it came (time.monotonic()), its path, query and
body, for the test to read; wait_for() waits for a whole state of them."""

import json
import threading
import time
import urllib.parse
from dataclasses import dataclass
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

POLL_S = 0.1
TOKEN = "vantoro-test-token"


@dataclass(frozen=True)
class Request:
    at: float  # time.monotonic() when it came
    path: str
    query: dict
    body: object  # the JSON body, or None


class Receivers:
    def __init__(self):
        self.requests = []
        self.lock = threading.Lock()
        receivers = self

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                self._answer()

            def do_POST(self):
                self._answer()

            def _answer(self):
                url = urllib.parse.urlsplit(self.path)
                length = int(self.headers.get("Content-Length") or 0)
                raw = self.rfile.read(length) if length else b""
                body = json.loads(raw.decode("utf-8")) if raw else None
                with receivers.lock:
                    receivers.requests.append(
                        Request(time.monotonic(), url.path, dict(urllib.parse.parse_qsl(url.query)), body)
                    )
                if url.path.endswith("/gettoken"):
                    answer = {"errcode": 0, "errmsg": "ok", "access_token": TOKEN, "expires_in": 7200}
                else:
                    answer = {"errcode": 0, "errmsg": "ok"}
                data = json.dumps(answer).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = "127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()
        return False

    @property
    def webhook_url(self):
        return f"http://{self.address}/webhook"

    @property
    def wechat_api_url(self):
        return f"http://{self.address}/cgi-bin/"

    def seen(self, path_end=""):
        with self.lock:
            return [r for r in self.requests if r.path.endswith(path_end)]

    def wait_for(self, what, holds, timeout):
        """Polls until holds(all requests) is true; returns them. On timeout raises with
        every request seen so far."""
        deadline = time.monotonic() + timeout
        while True:
            seen = self.seen()
            if holds(seen):
                return seen
            if time.monotonic() >= deadline:
                lines = [f"the receivers never saw {what} within {timeout} s; they saw {len(seen)} requests:"]
                lines += [f"  {r.path} {r.query} {json.dumps(r.body, ensure_ascii=False)[:400]}" for r in seen]
                raise AssertionError("\n".join(lines))
            time.sleep(POLL_S)
