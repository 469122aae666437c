#!/usr/bin/python3
# Open to picture in the real program: writes one simple-binary file of N particles in the example
# project's layout (as bench/PDATA/real-program-rss.py does, no sort), starts build/bin/pelistra3
# on its own Xvfb, opens the project through its chooser (Ctrl+O, Ctrl+L, the path) and times from
# the Return to the first screen update whose view shows the drawn picture (at least 90 % of the
# type-coloured pixels the settled picture has; XDamage on the root window, counted by
# open-to-picture-helper.c). In the same run, against one read() of the file into a buffer that
# is already resident and the raw draw of its points (one static buffer, one glDrawArrays of
# points of the project's size 10, file order, into a window of the view's size on the same Xvfb,
# its camera's distance set so that it lights as many pixels as the program's picture).
# Three rounds, a fresh program each; medians. Figures in bench/README.md.
# Usage (from the repository root, Debian's python3 for numpy):
#   /usr/bin/python3 bench/APP/open-to-picture.py [particles] [rounds] [workdir] [cpu list]
# (P3_BENCH_DISPLAY: the X display number to use; P3_BENCH_PROGRAM: the program to time.)
import importlib.util
import os
import statistics
import subprocess
import sys
import time

N = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
WORK = sys.argv[3] if len(sys.argv) > 3 else "/tmp/p3otp"
CPUS = sys.argv[4] if len(sys.argv) > 4 else ""
# A fixed X display number (P3_BENCH_DISPLAY=69) where several benches share the machine; else
# Xvfb picks a free one.
DISPLAY_NUMBER = os.environ.get("P3_BENCH_DISPLAY", "")
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The program timed (P3_BENCH_PROGRAM, e.g. another build of it for a before/after pair); it runs
# in this repository's folder, whose run-time files it finds there.
PROGRAM = os.environ.get("P3_BENCH_PROGRAM", os.path.join(REPO, "build/bin/pelistra3"))

# The file and project writers and the window helpers of the memory script.
_spec = importlib.util.spec_from_file_location("rss", os.path.join(REPO, "bench/PDATA/real-program-rss.py"))
rss = importlib.util.module_from_spec(_spec)
_argv, sys.argv = sys.argv, [sys.argv[0], str(N), "nosort", "1", WORK]
_spec.loader.exec_module(rss)
sys.argv = _argv


def helper():
    exe = os.path.join(WORK, "open-to-picture-helper")
    src = os.path.join(REPO, "bench/APP/open-to-picture-helper.c")
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(src):
        subprocess.run(["cc", "-O2", "-o", exe, src, "-lGL", "-lX11", "-lXdamage", "-lm"], check=True)
    return exe


def pinned(cmd):
    return ["taskset", "-c", CPUS, *cmd] if CPUS else cmd


def view_geometry(display, main):
    # The largest window inside the main window that is not the main window: the GL view.
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=display),
                         stdout=subprocess.PIPE, text=True).stdout
    best = None
    for line in out.splitlines():
        parts = line.split()
        geo = [p for p in parts if "x" in p and "+" in p and p[0].isdigit()]
        if not geo:
            continue
        try:
            size, x, y = geo[0].split("+")[0], int(geo[-1].split("+")[1]), int(geo[-1].split("+")[2])
            w, h = (int(v) for v in size.split("x"))
        except ValueError:
            continue
        if w * h < 1600 * 1200 * 0.9 and (best is None or w * h > best[2] * best[3]) and w < 1600 and h < 1200:
            if "pelistra" in line.lower() or w >= 300:
                best = (x, y, w, h)
    return best


def one_round(exe, project, data):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", *([":" + DISPLAY_NUMBER] if DISPLAY_NUMBER else []), "-displayfd", str(write_end),
                             "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = ":" + f.readline().strip()
    home = os.path.join(WORK, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, HOME=home)
    prog = subprocess.Popen(pinned([PROGRAM]), cwd=REPO, env=env,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(WORK, "stderr.txt"), "w"))
    watcher = None
    try:
        win = None
        for _ in range(300):
            win = rss.main_window(display)
            if win:
                break
            time.sleep(0.2)
        rss.settle(prog.pid)
        # Where the view is: the largest child window inside the main window (looked for again
        # while a busy machine still lays the window out).
        view = None
        for _ in range(50):
            tree = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", ""], env=env,
                                  stdout=subprocess.PIPE, text=True).stdout.split()
            for wid in tree:
                g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, stdout=subprocess.PIPE,
                                   text=True).stdout
                v = dict(line.split("=") for line in g.split() if "=" in line)
                if "WIDTH" not in v:
                    continue
                w, h, x, y = int(v["WIDTH"]), int(v["HEIGHT"]), int(v["X"]), int(v["Y"])
                if w < 1500 and h < 1100 and w >= 200 and h >= 200 and (view is None or w * h > view[2] * view[3]):
                    view = (x, y, w, h)
            if view is not None:
                break
            time.sleep(0.2)
        if view is None:
            view = (0, 0, 1600, 1200)
        rss.xdo(display, "windowfocus", "--sync", win)
        rss.xdo(display, "key", "ctrl+o")
        time.sleep(3)
        rss.xdo(display, "key", "ctrl+l")
        time.sleep(1)
        rss.xdo(display, "type", "--delay", "20", project)
        time.sleep(0.5)
        colours = ";".join("%d,%d,%d" % c for c in rss.TYPE_COLOURS[:2])
        watcher = subprocess.Popen(pinned([exe, "watch", *map(str, view), colours, "0", "40" if N > 2_000_000 else "15"]),
                                   env=env, stdout=subprocess.PIPE, text=True)
        assert watcher.stdout.readline().strip() == "ready"
        t0 = time.monotonic()
        rss.xdo(display, "key", "Return")
        counts = []
        for line in watcher.stdout:
            t, c = line.split()
            counts.append((float(t), int(c)))
        watcher.wait()
        final = counts[-1][1] if counts else 0
        first = next((t for t, c in counts if c >= 0.9 * final), None) if final > 1000 else None
        # The references, in the same run: one read() of the file, the raw draw of its points.
        size = os.path.getsize(data)
        buf = bytearray(size)
        fd = os.open(data, os.O_RDONLY)
        r0 = time.monotonic()
        got = os.readv(fd, [buf])
        read_ms = 1000 * (time.monotonic() - r0)
        os.close(fd)
        del buf
        assert got == size
        raw = subprocess.run(pinned([exe, "raw", data, str(view[2]), str(view[3]), "10", str(final)]), env=env,
                             stdout=subprocess.PIPE, text=True, check=True)
        raw_ms = float(raw.stdout.split()[0])
        return (None if first is None else 1000 * (first - t0)), read_ms, raw_ms, final, view
    finally:
        if watcher and watcher.poll() is None:
            watcher.kill()
        prog.terminate()
        try:
            prog.wait(20)
        except subprocess.TimeoutExpired:
            prog.kill()
        xvfb.terminate()
        xvfb.wait()


def run():
    os.makedirs(WORK, exist_ok=True)
    exe = helper()
    files = rss.write_files()
    project = rss.write_project(files[0])
    rows = []
    try:
        for k in range(ROUNDS):
            with open("/proc/loadavg") as f:
                load = " ".join(f.read().split()[:3])
            otp, read_ms, raw_ms, pixels, view = one_round(exe, project, files[0])
            print("round %d: load %s, view %dx%d, picture %s ms, read() %.1f ms, raw draw %.1f ms, "
                  "ratio %s, picture pixels %d" % (k + 1, load, view[2], view[3],
                                                   "none" if otp is None else "%.0f" % otp, read_ms, raw_ms,
                                                   "-" if otp is None else "%.2f" % (otp / (read_ms + raw_ms)), pixels))
            sys.stdout.flush()
            if otp is not None:
                rows.append((otp, read_ms, raw_ms, otp / (read_ms + raw_ms)))
    finally:
        for f in files:
            os.remove(f)
    if not rows:
        print("FAILED: no picture seen")
        return False
    med = [statistics.median(r[i] for r in rows) for i in range(4)]
    print("particles %d, %d round(s): open to picture %.0f ms, read() %.1f ms, raw draw %.1f ms, "
          "open / (read + raw) %.2f (medians)" % (N, len(rows), *med))
    return True


if __name__ == "__main__":
    sys.exit(0 if run() else 1)
