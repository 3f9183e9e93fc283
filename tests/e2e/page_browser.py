#!/usr/bin/python3
"""The profile's page in a real browser (Debian's chromium through its
chromedriver), against the running program's window, checked as a pilot
with a tablet would see it.

Commands (each prints one "ok: ..." line or fails with "FAIL: ..."):
  follow URL WINDOW [SHOTS]   the page against the window: the result box
                              copied with Ctrl+C, the now line, a typed
                              change within a second, umlauts, the SVG
                              path through the gate ticks, one A5 page
                              printed; SHOTS: light.png and dark.png there
  gone URL HOW SIGNAL         HOW is kill:PIDFILE (kill -9 the program) or
                              close:WINDOW (Esc in the profile window):
                              "keine Verbindung" within 3 s; then SIGNAL (a
                              file) is made, for the caller to start the
                              program or open the page again, and the page
                              comes back by itself
  moves URL SECONDS           the now line changes within SECONDS (the live
                              link moving the aircraft)
"""
import base64
import os
import signal
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def browser():
    o = webdriver.ChromeOptions()
    o.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=900,1300",
              "--lang=de-DE", "--disable-dev-shm-usage"]:
        o.add_argument(a)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)


def wait(what, seconds, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        v = what()
        if v:
            return v
        time.sleep(step)
    return what()


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def clipboard():
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True)
    return r.stdout.decode("utf-8", "replace").replace("\r", "")


def copy_at(window, x, y):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=b"\x01",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xdo("mousemove", "--window", window, x, y, "click", "1")
    xdo("key", "--clearmodifiers", "ctrl+a", "ctrl+c")
    return wait(lambda: (lambda c: c if c != "\x01" else None)(clipboard()), 3) or ""


def type_at(window, x, y, text):
    xdo("mousemove", "--window", window, x, y, "click", "1")
    xdo("key", "--clearmodifiers", "ctrl+a")
    xdo("type", "--delay", "30", text)


TABLE_TEXT = """return Array.from(document.querySelectorAll('#ergebnis tr')).map(
  tr => Array.from(tr.cells).map(td => td.textContent).join('\\t')).join('\\n');"""
NOW_TEXT = "return Array.from(document.querySelectorAll('#jetzt div')).map(d => d.textContent);"
# The gate ticks whose middle lies on the path: within a pixel of a segment.
GATES_ON_PATH = """
const svg = document.querySelector('#bild svg');
if (!svg) return [0, 0];
const pts = svg.querySelector('polyline.pfad').getAttribute('points').trim().split(' ')
  .map(p => p.split(',').map(Number));
const near = (x, y) => pts.slice(1).some((b, i) => {
  const a = pts[i], dx = b[0] - a[0], dy = b[1] - a[1];
  const t = Math.max(0, Math.min(1, ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy || 1)));
  return Math.hypot(a[0] + t * dx - x, a[1] + t * dy - y) <= 1;
});
const gates = Array.from(svg.querySelectorAll('line.gate'));
const on = gates.filter(g => near(+g.getAttribute('x1'),
  (+g.getAttribute('y1') + +g.getAttribute('y2')) / 2));
return [pts.length, on.length];"""


def connected(d):
    return d.find_element("id", "verbindung").text == "verbunden"


def follow(url, window, shots):
    d = browser()
    try:
        d.get(url)
        if not wait(lambda: connected(d) and d.execute_script(TABLE_TEXT), 10):
            fail("the page did not connect: " + d.find_element("id", "verbindung").text)
        # The result box copied as a user does, against the page's table.
        copied = copy_at(window, 600, 200).rstrip("\n")
        if not wait(lambda: d.execute_script(TABLE_TEXT) == copied, 3):
            fail("the page's table differs from the result copied with Ctrl+C:\n%r\n%r"
                 % (d.execute_script(TABLE_TEXT)[:400], copied[:400]))
        now = d.execute_script(NOW_TEXT)
        if not now or not now[0].startswith("Jetzt ") or any(n not in copied for n in now):
            fail("the page's now line is not the window's: %r" % now)
        if "Höhe ft" not in copied or "Höhe ft" not in d.execute_script(TABLE_TEXT):
            fail("umlauts: no \"Höhe ft\" on the page")
        points, on_path = d.execute_script(GATES_ON_PATH)
        if points < 2 or on_path < 2:
            fail("the picture's path (%d points) passes through %d gate ticks" % (points, on_path))
        # A typed change: on the page within a second.
        type_at(window, 212, 44, "33000")
        typed = time.monotonic()
        if not wait(lambda: "Sinkflug 33000" in d.execute_script(TABLE_TEXT), 1.0, 0.02):
            fail("the typed start altitude did not reach the page within a second")
        took = time.monotonic() - typed
        # A kneeboard card: the result and the picture on one A5 page.
        pdf = base64.b64decode(d.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": 5.83, "paperHeight": 8.27, "preferCSSPageSize": True,
            "printBackground": False})["data"])
        if shots:
            with open(os.path.join(shots, "card.pdf"), "wb") as f:
                f.write(pdf)
        pages = pdf.count(b"/Type /Page") - pdf.count(b"/Type /Pages")
        if pages != 1:
            fail("printed on A5, the page takes %d pages" % pages)
        if shots:
            d.save_screenshot(os.path.join(shots, "light.png"))
            d.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
            time.sleep(0.3)
            d.save_screenshot(os.path.join(shots, "dark.png"))
        print("ok: the page's table equals the copied result (%d lines), now line %r, "
              "a typed change on the page after %.2f s, path through %d gate ticks, one A5 page"
              % (copied.count("\n") + 1, now[0][:40], took, on_path))
    finally:
        d.quit()


def gone(url, how, signal_file):
    d = browser()
    try:
        d.get(url)
        if not wait(lambda: connected(d), 10):
            fail("the page did not connect")
        kind, _, what = how.partition(":")
        if kind == "kill":
            with open(what) as f:
                os.kill(int(f.read().split()[0]), signal.SIGKILL)
        else:
            xdo("windowactivate", "--sync", what)
            xdo("mousemove", "--window", what, 212, 44, "click", "1")
            xdo("key", "--clearmodifiers", "Escape")
        killed = time.monotonic()
        if not wait(lambda: not connected(d), 3.0, 0.05):
            fail("3 s after " + kind + " the page still says: "
                 + d.find_element("id", "verbindung").text)
        noticed = time.monotonic() - killed
        open(signal_file, "w").close()
        restarted = time.monotonic()
        if not wait(lambda: connected(d) and d.execute_script(TABLE_TEXT), 90, 0.2):
            fail("the page did not come back by itself after the restart")
        print("ok: \"keine Verbindung\" %.2f s after %s, back by itself %.1f s after it was "
              "served again" % (noticed, "the program ended" if kind == "kill" else
                               "the window closed", time.monotonic() - restarted))
    finally:
        d.quit()


def moves(url, seconds):
    d = browser()
    try:
        d.get(url)
        first = wait(lambda: connected(d) and d.execute_script(NOW_TEXT), 10)
        if not first:
            fail("the page shows no now line")
        if not wait(lambda: d.execute_script(NOW_TEXT) != first, float(seconds), 0.2):
            fail("the page's now line stayed %r" % first)
        print("ok: the page's now line moved with the simulator: %r, then %r"
              % (first[0][:60], d.execute_script(NOW_TEXT)[0][:60]))
    finally:
        d.quit()


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "follow":
        follow(args[0], args[1], args[2] if len(args) > 2 else "")
    elif cmd == "gone":
        gone(*args)
    elif cmd == "moves":
        moves(*args)
    else:
        fail("no such command: " + cmd)
