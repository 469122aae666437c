#!/usr/bin/env bash
# Prints the graph of the static libraries that SRC/*/CMakeLists.txt define (p3_library and the
# p3_ targets that target_link_libraries adds), lowest first, and fails when it has a cycle or
# when one library names another twice. A LIBS entry that another entry of the same library
# reaches anyway is only warned of: it links nothing new.
# It reads the includes too ("..." and <...>, in .cpp, .h and .inl files): every file under
# SRC/<folder>/ belongs to a target (listed in its files, or a header or inline part beside the
# listed .cpp or header of its name), and a file includes only headers of
# its own library or of one its library links; the include graph of the libraries is printed
# by folder and has no cycle. The few libraries that count as another are named in STAND_INS.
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

# Libraries that count as another one for the include check, each with its reason. The
# variant parts are compiled apart, so that the three programs differ only in what they link;
# each implements what the library it stands in for declares (the fallback archives are linked
# by that library itself, so they cannot link it back).
STAND_INS = {
    "p3_dataio_hdf5": ("p3_dataio", "the HDF5 reader's variant part"),
    "p3_dataio_nohdf5": ("p3_dataio", "the HDF5 reader's variant part"),
    "p3_dataio_fallback": ("p3_dataio", "the HDF5 reader's variant part"),
    "p3_hdri_exr": ("p3_hdri", "the OpenEXR writers' variant part"),
    "p3_hdri_noexr": ("p3_hdri", "the OpenEXR writers' variant part"),
    "p3_hdri_fallback": ("p3_hdri", "the OpenEXR writers' variant part"),
}

def calls(text):
    """(command, arguments) of each call in a CMake file, comments left out."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b(p3_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", text):
        yield m.group(1), m.group(2).split()

KEYWORDS = {"STATIC", "SHARED", "OBJECT", "INTERFACE", "GUI", "FILES", "EXCLUDE_FROM_ALL"}
def source_names(args):
    """The file names among a call's arguments (what lies before LIBS in a p3_library)."""
    if "LIBS" in args:
        args = args[:args.index("LIBS")]
    return [a for a in args if a not in KEYWORDS and "$" not in a and "." in a]

libs = {}       # library -> its p3_ entries in the order written
where = {}      # library -> file that defines it
entries = []    # (library, entry list, file) of each call that names what a library links
owner = {}      # SRC/<folder>/<file> -> the library whose files list it
programs = {}   # SRC/<folder>/<file> -> the program whose files list it
prog_links = {} # program -> its p3_ entries
for path in files:
    rel = os.path.relpath(path, root)
    folder = os.path.basename(os.path.dirname(path))
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for cmd, args in calls(text):
        if not args:
            continue
        name = args[0]
        if cmd in ("p3_library", "add_library"):
            for src in source_names(args[1:]):
                owner.setdefault(os.path.join(folder, src), name)
        if cmd == "p3_library":
            where[name] = rel
            libs.setdefault(name, [])
            if "LIBS" in args:
                entries.append((name, args[args.index("LIBS") + 1:], rel))
        elif cmd == "add_library":
            where[name] = rel
            libs.setdefault(name, [])
        elif cmd == "add_executable":
            prog_links.setdefault(name, [])
            for src in source_names(args[1:]):
                programs.setdefault(os.path.join(folder, src), name)
        else:
            if name in prog_links:
                prog_links[name] += [a for a in args[1:] if a.startswith("p3_")]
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

# The includes. A header belongs to the library that lists it, else to the one that lists the
# .cpp of its name beside it; a file under SRC/<folder>/ that belongs to no target is a fault.
HEADER_EXTS = (".h", ".hpp", ".inl")
SOURCE_EXTS = (".h", ".hpp", ".inl", ".cpp", ".cc", ".c")
def owner_of(rel):
    if rel in owner:
        return owner[rel]
    stem, ext = os.path.splitext(rel)
    # An inline part goes with the header of its name, wherever that header goes.
    if ext == ".inl" and stem + ".h" in owner:
        return owner[stem + ".h"]
    if ext in HEADER_EXTS and stem + ".cpp" in owner:
        return owner[stem + ".cpp"]
    return None

def counted(lib):
    return STAND_INS[lib][0] if lib in STAND_INS else lib

def closure(names):
    seen, todo = set(), list(names)
    while todo:
        v = todo.pop()
        for w in libs.get(v, []):
            if w not in seen:
                seen.add(w)
                todo.append(w)
    return seen

# Both spellings: "..." is looked up beside the file and then in SRC, <...> only in SRC.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
src_dir = os.path.join(root, "SRC")
sources = sorted(os.path.relpath(p, src_dir) for p in glob.glob(os.path.join(src_dir, "*", "*"))
                 if os.path.isfile(p) and os.path.splitext(p)[1] in SOURCE_EXTS)
include_edges = {}  # library -> libraries whose headers its files include (stand-ins counted)
for rel in sources:
    lib = owner_of(rel)
    if lib is None and rel not in programs:
        print("check-library-graph: SRC/%s belongs to no library (list it in the FILES of its "
              "library in SRC/%s/CMakeLists.txt)" % (rel, os.path.dirname(rel)))
        failed = True
        continue
    if lib is not None:
        me = counted(lib)
        allowed = {me} | closure([me])
        who = lib
    else:
        linked = [counted(v) for v in prog_links.get(programs[rel], [])]
        allowed = set(linked) | closure(linked)
        me, who = None, programs[rel]
    with open(os.path.join(src_dir, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        quoted = m.group(1) is not None
        name = m.group(1) if quoted else m.group(2)
        target = os.path.normpath(name)
        if not os.path.isfile(os.path.join(src_dir, target)):
            if not quoted:
                continue  # a system or an outside library's header
            target = os.path.normpath(os.path.join(os.path.dirname(rel), name))
            if not os.path.isfile(os.path.join(src_dir, target)):
                continue  # not a header of SRC (a system or an outside library's)
        if os.path.dirname(target) == "":
            continue  # SRC's own precompiled headers
        of = owner_of(target)
        if of is None:
            continue  # reported above as belonging to no library
        of = counted(of)
        line = text.count("\n", 0, m.start()) + 1
        if of not in allowed:
            print("check-library-graph: SRC/%s:%d (%s) includes %s of %s, which %s neither is nor links"
                  % (rel, line, who, name, of, who))
            failed = True
        elif me is not None and of != me:
            include_edges.setdefault(me, set()).add(of)

# The include graph of the libraries, by folder: each library with the folders and libraries
# whose headers it includes. Its cycles, if any, are faults as the link graph's are.
inc_index, inc_low, inc_stack, inc_on, inc_comps = {}, {}, [], set(), []
def inc_strong(v):
    inc_index[v] = inc_low[v] = len(inc_index)
    inc_stack.append(v)
    inc_on.add(v)
    for w in sorted(include_edges.get(v, ())):
        if w not in inc_index:
            inc_strong(w)
            inc_low[v] = min(inc_low[v], inc_low[w])
        elif w in inc_on:
            inc_low[v] = min(inc_low[v], inc_index[w])
    if inc_low[v] == inc_index[v]:
        comp = []
        while True:
            w = inc_stack.pop()
            inc_on.discard(w)
            comp.append(w)
            if w == v:
                break
        inc_comps.append(sorted(comp))
for v in sorted(set(libs) | set(include_edges)):
    if v not in inc_index:
        inc_strong(v)
for c in inc_comps:
    if len(c) > 1:
        print("check-library-graph: include cycle among %s" % " ".join(c))
        failed = True

print("check-library-graph: include exceptions (a library counted as another): %s"
      % (", ".join("%s as %s (%s)" % (k, v[0], v[1]) for k, v in sorted(STAND_INS.items())) or "none"))
print("check-library-graph: the libraries lowest first (level, library, what it links):")
for i in sorted(range(len(comps)), key=lambda i: (level[i], comps[i])):
    for v in comps[i]:
        print("  %2d %-20s %s" % (level[i], v, " ".join(libs[v])))
folder_of = {v: os.path.basename(os.path.dirname(where[v])) for v in where}
print("check-library-graph: the folders by include, lowest first (level, folder/library, the "
      "folder/library of each header it includes):")
for i in sorted(range(len(comps)), key=lambda i: (level[i], comps[i])):
    for v in comps[i]:
        print("  %2d %-28s %s" % (level[i], folder_of.get(v, "?") + "/" + v,
                                 " ".join(sorted(folder_of.get(w, "?") + "/" + w for w in include_edges.get(v, ())))))
# By folder alone (a folder's libraries taken as one), for the record: the folders that include
# each other do so through parts of a folder that lie at different levels, as the lines above show.
folder_edges = {}
for v, ws in include_edges.items():
    for w in ws:
        if folder_of.get(v) != folder_of.get(w):
            folder_edges.setdefault(folder_of.get(v), set()).add(folder_of.get(w))
def folder_reach(f):
    seen, todo = set(), [f]
    while todo:
        for g in folder_edges.get(todo.pop(), ()):
            if g not in seen:
                seen.add(g)
                todo.append(g)
    return seen
looped = sorted(f for f in folder_edges if f in folder_reach(f))
print("check-library-graph: by folder alone (its libraries taken as one), %d of %d folders include each "
      "other through parts at different levels: %s" % (len(looped), len(set(folder_of.values())), " ".join(looped) or "none"))
if failed:
    sys.exit(1)
print("check-library-graph: the library graph has no cycle and no repeated entry; every include "
      "is of a library linked, and the include graph has no cycle")
PY
