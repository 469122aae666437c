#!/usr/bin/env bash
# Prints the graph of the static libraries that SRC/*/CMakeLists.txt define (p3_library and the
# p3_ targets that target_link_libraries adds), lowest first, and fails when it has a cycle or
# when one library names another twice. A LIBS entry that another entry of the same library
# reaches anyway is only warned of: it links nothing new.
# Usage: scripts/check-library-graph.sh [SOURCE_DIR]   (default: this checkout)
set -euo pipefail
ROOT=$(cd "${1:-$(dirname "$0")/..}" && pwd)
exec python3 - "$ROOT" <<'PY'
import glob, os, re, sys

root = sys.argv[1]
files = sorted(glob.glob(os.path.join(root, "SRC", "*", "CMakeLists.txt")))
if not files:
    print("check-library-graph: no SRC/*/CMakeLists.txt under " + root)
    sys.exit(1)

def calls(text):
    """(command, arguments) of each call in a CMake file, comments left out."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b(p3_library|add_library|target_link_libraries)\s*\(([^)]*)\)", text):
        yield m.group(1), m.group(2).split()

libs = {}       # library -> its p3_ entries in the order written
where = {}      # library -> file that defines it
entries = []    # (library, entry list, file) of each call that names what a library links
for path in files:
    rel = os.path.relpath(path, root)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for cmd, args in calls(text):
        if not args:
            continue
        name = args[0]
        if cmd == "p3_library":
            where[name] = rel
            libs.setdefault(name, [])
            if "LIBS" in args:
                entries.append((name, args[args.index("LIBS") + 1:], rel))
        elif cmd == "add_library":
            where[name] = rel
            libs.setdefault(name, [])
        else:
            entries.append((name, [a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE")], rel))

failed = False
for name, items, rel in entries:
    if name not in libs:
        continue  # a program's or a test's links, not a library's
    for item in items:
        if item not in libs:
            continue  # an outside library (OpenGL::GL, PkgConfig::LUA52, ...)
        if item in libs[name]:
            print("check-library-graph: %s names %s twice (%s)" % (name, item, rel))
            failed = True
        else:
            libs[name].append(item)

# Strongly connected components (Tarjan); a component of more than one library is a cycle.
index, low, stack, on_stack, comps = {}, {}, [], set(), []
def strong(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on_stack.add(v)
    for w in libs[v]:
        if w not in index:
            strong(w)
            low[v] = min(low[v], low[w])
        elif w in on_stack:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop()
            on_stack.discard(w)
            comp.append(w)
            if w == v:
                break
        comps.append(sorted(comp))
sys.setrecursionlimit(10000)
for v in sorted(libs):
    if v not in index:
        strong(v)
comp_of = {v: i for i, c in enumerate(comps) for v in c}
for c in comps:
    if len(c) > 1 or c[0] in libs[c[0]]:
        inner = ["%s -> %s" % (a, b) for a in c for b in libs[a] if comp_of[b] == comp_of[a]]
        print("check-library-graph: cycle among %s; its edges: %s" % (" ".join(c), ", ".join(inner)))
        failed = True

# Level of a component: 0 when it links no other library, else one above the highest it links.
# Tarjan's order already puts every component after the ones it links.
level = {}
for i, c in enumerate(comps):
    below = [level[comp_of[w]] for v in c for w in libs[v] if comp_of[w] != i]
    level[i] = 1 + max(below) if below else 0

reach = {}
def reaches(i):
    if i not in reach:
        r = set()
        for v in comps[i]:
            for w in libs[v]:
                j = comp_of[w]
                if j != i:
                    r.add(j)
                    r |= reaches(j)
        reach[i] = r
    return reach[i]
for v in sorted(libs):
    for w in libs[v]:
        for u in libs[v]:
            cu, cw = comp_of[u], comp_of[w]
            if u != w and cu != cw and cw in reaches(cu):
                print("check-library-graph: warning: %s names %s, which %s links anyway (%s)" % (v, w, u, where[v]))
                break

print("check-library-graph: the libraries lowest first (level, library, what it links):")
for i in sorted(range(len(comps)), key=lambda i: (level[i], comps[i])):
    for v in comps[i]:
        print("  %2d %-20s %s" % (level[i], v, " ".join(libs[v])))
if failed:
    sys.exit(1)
print("check-library-graph: the library graph has no cycle and no repeated entry")
PY
