#!/usr/bin/python3
# Resident memory of the real program around one large snapshot: writes two simple-binary files
# in the example project's layout (x y z, vx vy vz, radius, ID, type, value1: 40-byte records),
# a copy of Example/Disc.rkv that opens them, starts build/bin/pelistra3 on its own Xvfb, opens
# the project through its chooser (Ctrl+O, Ctrl+L, the path), lets it draw, plays (the play button) and
# prints VmRSS / VmHWM of the process at each stage. It fails unless the screenshots show the two
# types of the file about half each (each type drawn in a pure colour of its own). Figures in
# bench/README.md.
# Usage (from the repository root, Debian's python3 for numpy):
#   /usr/bin/python3 bench/PDATA/real-program-rss.py [particles] [nosort|sort] [files] [workdir]
# (P3_RSS_DISPLAY=67 runs its X server on display :67 instead of a free one it picks itself.)
# The two types are mixed through the file. "nosort" keeps the project's "No Sort (fast)": the
# point road draws each type's particles from the snapshot's own arrays (client arrays, no buffer
# objects); "sort" sets the exact depth sort, where the types alternate along the depth order
# and the road puts the positions and colours into buffer objects once per paint. With one file
# the figures are those of one snapshot; with two the program also prefetches the second.
import os
import shutil
import subprocess
import sys
import time

import numpy as np

N = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
MODE = sys.argv[2] if len(sys.argv) > 2 else "nosort"
FILES = int(sys.argv[3]) if len(sys.argv) > 3 else 2
WORK = sys.argv[4] if len(sys.argv) > 4 else "/tmp/p3rss"
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = os.sysconf("SC_PAGE_SIZE")


def write_files():
    os.makedirs(WORK, exist_ok=True)
    rng = np.random.default_rng(3)
    # The field order of the example's layout (Example/Disc.rkv): radius, ID, type, value1.
    rec = np.dtype([("pos", "<f4", 3), ("vel", "<f4", 3), ("radius", "<f4"), ("id", "<i4"),
                    ("type", "<i4"), ("value1", "<f4")])
    assert rec.itemsize == 40
    body = np.zeros(N, dtype=rec)
    body["pos"] = rng.uniform(-8, 8, size=(N, 3)).astype(np.float32)
    body["vel"] = rng.uniform(-0.5, 0.5, size=(N, 3)).astype(np.float32)
    body["radius"] = 0.1
    body["type"] = rng.integers(0, 2, size=N)
    body["id"] = np.arange(N, dtype=np.int32)
    body["value1"] = rng.uniform(0, 1, size=N).astype(np.float32)
    names = []
    for step in range(FILES):
        name = os.path.join(WORK, "big_%04d.dat" % step)
        with open(name, "wb") as f:
            f.write(np.array([float(step)], dtype="<f4").tobytes())
            f.write(np.array([N], dtype="<i4").tobytes())
            f.write(body.tobytes())
        body["pos"] += body["vel"] * 0.2
        names.append(name)
    return names


def write_project(first):
    text = open(os.path.join(REPO, "Example/Disc.rkv"), encoding="utf-8").read()
    text = text.replace("Example/disc_0000.dat", first)
    # One file still plays PLAYED_FRAMES frames (the frames past the data's last file show it):
    # the played figures are those after the program has drawn frame after frame.
    for key in ("TimeMaxFrame=", "TimeWorkAreaMax=", "TImeActiveAreaMax="):
        text = text.replace(key + "7", key + str(max(FILES, PLAYED_FRAMES) - 1))
    # Each type gets a pure colour of its own, so the screenshot tells which types were drawn.
    for t, rgb in enumerate(TYPE_COLOURS):
        key = "SEQ0TYPE%dColConstantColor=" % t
        start = text.index(key)
        end = text.index("\n", start)
        text = text[:start] + key + "%f %f %f 1.000000" % tuple(c / 255.0 for c in rgb) + text[end:]
    if MODE == "sort":
        assert "\nSortOrder=0\n" in text
        text = text.replace("\nSortOrder=0\n", "\nSortOrder=1\n")
    project = os.path.join(WORK, "Big.rkv")
    with open(project, "w", encoding="utf-8") as f:
        f.write(text)
    return project


PLAYED_FRAMES = 5

# Pure colours of the types 0 to 3 in the project copy.
TYPE_COLOURS = ((255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0))


def drawn_type_shares(png):
    # The share of each type's colour among the pixels of any type colour in a screenshot. The
    # file's two types are mixed half and half, so the drawn picture shows both about equally
    # and no pixel of types 2 and 3; a layout that read other columns as the type shows otherwise.
    out = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, check=True).stdout
    px = np.frombuffer(out, dtype=np.uint8).reshape(-1, 3).astype(np.int16)
    counts = [int(np.count_nonzero(np.all(np.abs(px - np.array(c)) <= 40, axis=1))) for c in TYPE_COLOURS]
    total = sum(counts)
    return [c / total if total else 0.0 for c in counts], total


def check_types(png):
    shares, total = drawn_type_shares(png)
    print("  drawn type colours in %s: %d pixels, shares %s" % (os.path.basename(png), total,
                                                             " ".join("%.3f" % s for s in shares)))
    ok = total > 1000 and 0.3 <= shares[0] <= 0.7 and 0.3 <= shares[1] <= 0.7 and shares[2] + shares[3] < 0.01
    if not ok:
        print("  FAILED: the picture does not show the two types of the file about half each")
    return ok


def status(pid):
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("VmRSS", "VmHWM")):
                key, value = line.split(":")
                out[key] = int(value.split()[0]) / 1024.0  # MiB
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    out["cpu"] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    out["maps"] = big_mappings(pid)
    out["smaps"] = open("/proc/%d/smaps" % pid).read()
    return out


def big_mappings(pid, least_mib=16):
    # Anonymous mappings of at least `least_mib` MiB with their resident part: large arrays
    # (the program's own and the GL driver's buffer storage) each get a mapping of their own.
    out, cur = [], None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 5 and not head[0].endswith(":"):
                lo, hi = (int(x, 16) for x in head[0].split("-"))
                cur = [lo, (hi - lo) / 2**20, 0.0, len(head) < 6]
                out.append(cur)
            elif head[0] == "Rss:" and cur is not None:
                cur[2] = int(head[1]) / 1024.0
    return [(hex(lo), size, rss) for lo, size, rss, anon in out if anon and size >= least_mib]


def settle(pid, quiet=4.0, limit=600):
    # Waits until the process has used under 0.2 s of CPU over `quiet` seconds of its own
    # (loading and drawing are done), or `limit` seconds have passed.
    deadline = time.time() + limit
    last = status(pid)
    while time.time() < deadline:
        time.sleep(quiet)
        now = status(pid)
        if now["cpu"] - last["cpu"] < 0.2:
            return now
        last = now
    return last


def xdo(display, *args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), check=False,
                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def main_window(display):
    r = subprocess.run(["xdotool", "search", "--name", "^Pelistra"], env=dict(os.environ, DISPLAY=display),
                       stdout=subprocess.PIPE, text=True)
    ids = r.stdout.split()
    return ids[-1] if ids else None


def run():
    files = write_files()
    project = write_project(files[0])
    file_mb = os.path.getsize(files[0]) / 2**20
    # Xvfb picks a free display itself and writes its number to the pipe, or takes the number
    # given in P3_RSS_DISPLAY (machines shared by several people who each keep to their own).
    fixed = os.environ.get("P3_RSS_DISPLAY", "")
    if fixed:
        display = ":" + fixed.lstrip(":")
        # The last run's server may still hold the number for a moment: start again until one
        # answers.
        for _ in range(50):
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                                    stderr=subprocess.DEVNULL)
            for _ in range(50):
                time.sleep(0.1)
                if xvfb.poll() is not None or subprocess.run(
                        ["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                    break
            if xvfb.poll() is None:
                break
    else:
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = ":" + f.readline().strip()
    home = os.path.join(WORK, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, HOME=home)
    prog = subprocess.Popen([os.path.join(REPO, "build/bin/pelistra3")], cwd=REPO, env=env,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(WORK, "stderr.txt"), "w"))
    try:
        win = None
        for _ in range(300):
            win = main_window(display)
            if win:
                break
            time.sleep(0.2)
        started = settle(prog.pid)
        xdo(display, "windowfocus", "--sync", win)
        xdo(display, "key", "ctrl+o")
        time.sleep(3)
        xdo(display, "key", "ctrl+l")
        time.sleep(1)
        xdo(display, "type", "--delay", "20", project)
        time.sleep(0.5)
        xdo(display, "key", "Return")
        time.sleep(5)
        drawn = settle(prog.pid)
        subprocess.run(["import", "-window", "root", os.path.join(WORK, "drawn.png")],
                       env=dict(os.environ, DISPLAY=display), check=False)
        win = main_window(display)
        xdo(display, "windowfocus", "--sync", win)
        # The play button of the time bar (its place in the 1600 x 1200 screen of a fresh start).
        xdo(display, "mousemove", "--sync", "463", "770")
        xdo(display, "click", "1")
        time.sleep(5)
        played = settle(prog.pid, limit=180)
        subprocess.run(["import", "-window", "root", os.path.join(WORK, "played.png")],
                       env=dict(os.environ, DISPLAY=display), check=False)
        with open("/proc/loadavg") as f:
            load = f.read().split()[:3]
        print("particles %d, mode %s, %d file(s) of %.1f MiB, load average %s" % (N, MODE, FILES, file_mb,
                                                                        " ".join(load)))
        for name, s in (("started", started), ("loaded and drawn", drawn), ("played", played)):
            # RSS/file is the whole process; above/file and peak/file count from the started program
            # (the peak is VmHWM, the most the process held up to that stage).
            print("%-17s VmRSS %7.1f MiB  VmHWM %7.1f MiB  above start %7.1f MiB  RSS/file %.2f (whole process)  "
                  "above/file %.2f  peak above start/file %.2f  cpu %.1f s" %
                  (name, s["VmRSS"], s["VmHWM"], s["VmRSS"] - started["VmRSS"], s["VmRSS"] / file_mb,
                   (s["VmRSS"] - started["VmRSS"]) / file_mb, (s["VmHWM"] - started["VmRSS"]) / file_mb, s["cpu"]))
            with open(os.path.join(WORK, "smaps-%s.txt" % name.split()[0]), "w") as f:
                f.write(s["smaps"])
            print("  large anonymous mappings (MiB, resident):",
                  ", ".join("%.1f/%.1f" % (size, rss) for _, size, rss in s["maps"]))
        good = all([check_types(os.path.join(WORK, "drawn.png")), check_types(os.path.join(WORK, "played.png"))])
    finally:
        prog.terminate()
        try:
            prog.wait(20)
        except subprocess.TimeoutExpired:
            prog.kill()
        xvfb.terminate()
        xvfb.wait()
        for f in files:
            os.remove(f)
    return good


if __name__ == "__main__":
    sys.exit(0 if run() else 1)
