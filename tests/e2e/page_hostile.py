#!/usr/bin/python3
"""Hostile clients against the running program's page: clients that connect
and send nothing, 200 connections at once, a 1 MB header, "../" and
percent-encoded paths, other methods, a request split over a minute. Each
gets its answer or its closed connection; meanwhile and after, /json still
answers. Usage: page_hostile.py HOST PORT"""
import socket
import sys
import threading
import time

host, port = sys.argv[1], int(sys.argv[2])
failures = []


def conn():
    s = socket.create_connection((host, port), timeout=30)
    s.settimeout(30)
    return s


def answer(s):
    """What comes back until the server closes; None if it never does."""
    got = b""
    try:
        while True:
            b = s.recv(65536)
            if not b:
                return got
            got += b
    except socket.timeout:
        return None
    except OSError:
        return got  # reset: a closed connection too


def status(a):
    return int(a[9:12]) if a and a.startswith(b"HTTP/1.1 ") else 0


def check(name, ok):
    if not ok:
        failures.append(name)


def silent():
    socks = [conn() for _ in range(20)]
    t = time.monotonic()
    results = [answer(s) for s in socks]
    check("silent clients closed", all(r is not None for r in results))
    silent.took = time.monotonic() - t


def many():
    socks = []
    for _ in range(200):
        s = conn()
        s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        socks.append(s)
    results = [answer(s) for s in socks]
    many.answered = sum(status(r) == 200 for r in results)
    check("200 at once: an answer or a close each", all(r is not None for r in results))


def split_over_a_minute():
    s = conn()
    r = b"GET /json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
    step = 60.0 / len(r)
    for i in range(len(r)):
        try:
            s.sendall(r[i:i + 1])
        except OSError:
            break
        time.sleep(step)
    a = answer(s)
    split_over_a_minute.status = status(a)
    check("a request over a minute: answered or closed", a is not None)


def single(request, want):
    s = conn()
    try:
        s.sendall(request)
    except OSError:
        pass  # closed before all of it was taken: a closed connection
    a = answer(s)
    check("%r: %s" % (request[:40], want), a is not None and (status(a) in want if want else True))


threads = [threading.Thread(target=f) for f in (silent, many, split_over_a_minute)]
for t in threads:
    t.start()
for request, want in [
    (b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * (1 << 20) + b"\r\n\r\n", (0, 400, 413, 431)),
    (b"GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", (404,)),
    (b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", (404,)),
    (b"GET /..%5c..%5cwindows%5cwin.ini HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", (404,)),
    (b"GET /glidwerk.ini HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", (404,)),
    (b"POST /json HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhallo", (405,)),
    (b"DELETE / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", (405,)),
]:
    single(request, want)
# Meanwhile the page's data still comes.
s = conn()
s.sendall(b"GET /json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
check("/json during the attack", status(answer(s)) == 200)
for t in threads:
    t.join()
s = conn()
s.sendall(b"GET /json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
check("/json after the attack", status(answer(s)) == 200)
if failures:
    print("FAIL: hostile clients: " + "; ".join(failures), file=sys.stderr)
    sys.exit(1)
print("ok: hostile clients: 20 silent ones closed within %.1f s, %d of 200 at once answered "
      "(the rest closed), the minute-long request answered %d, 1 MB header, ../, %%2e, POST and "
      "DELETE refused, /json answered throughout"
      % (silent.took, many.answered, split_over_a_minute.status))
