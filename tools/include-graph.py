#!/usr/bin/env python3
"""The game's folders, the libraries they link and the includes between them.

The folder list (folders.txt) says which folders each game folder links, lowest
layer first; the build makes one library a folder from it. This prints the link
graph (from the build when given its folder), the includes behind each arrow and
the layers, lowest first. Fails (exit 1) on a link to a folder listed later (an
arrow up), on a circle, on an include of a folder not linked, on Qt in game/, on
a folder of sources the list leaves out, and on a build whose graph is not the
list's.

    tools/include-graph.py                  # the list's graph and the tree's includes
    tools/include-graph.py --build build    # the same from the build folder's graph
    tools/include-graph.py --dot            # the link graph as Graphviz dot
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
NOT_GAME = {"data", "resources", "packaging"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
QT_INCLUDE = re.compile(r"^\s*#\s*include\s+<Q", re.M)


def entries(path):
    """The lines of a folder list, without comments and blank lines."""
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            yield line


def read_graph(path):
    """{folder: [linked folder, ...]} in the order of the file's lines."""
    graph = {}
    for line in entries(path):
        if ":" in line:
            folder, links = line.split(":", 1)
            graph[folder.strip()] = links.split()
    return graph


def own_folders(path):
    """Every folder the list names, the game's and the rest."""
    return [line.split(":", 1)[0].strip() for line in entries(path)]


def sources(folder):
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix in (".cpp", ".h") and path.is_file():
            yield path.relative_to(ROOT)


def includes(links):
    """{folder: {included folder: [file, ...]}} for the game's folders."""
    edges = {}
    for src in links:
        edges[src] = {}
        for rel in sources(src):
            for target in INCLUDE.findall((ROOT / rel).read_text(encoding="utf-8")):
                dst = pathlib.PurePosixPath(target).parent.as_posix()
                if dst != src and (ROOT / target).exists():
                    edges[src].setdefault(dst, []).append(rel.as_posix())
    return edges


def circles(edges):
    """Strongly connected parts of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def layers(edges):
    """Height of each folder: one above the highest folder it links."""
    height = {}

    def of(v, seen=()):
        if v in height:
            return height[v]
        if v in seen:
            return 0
        height[v] = 1 + max((of(w, seen + (v,)) for w in edges.get(v, ())), default=-1)
        return height[v]

    for v in edges:
        of(v)
    rows = {}
    for v, h in height.items():
        rows.setdefault(h, []).append(v)
    return [sorted(rows[h]) for h in sorted(rows)]


def faults(listed, links, edges):
    found = [f"circle: {' <-> '.join(part)}" for part in circles(links)]
    order = list(links)
    for src, dsts in links.items():
        for dst in dsts:
            if dst not in links:
                found.append(f"{src} links {dst}, which is no game folder")
            elif order.index(dst) >= order.index(src):
                found.append(f"{src} links {dst}, listed above it")
    for src, dsts in edges.items():
        for dst, files in dsts.items():
            if dst not in links.get(src, ()):
                found.append(f"{files[0]} includes {dst}/, which {src} does not link")
    for rel in sources("game"):
        if QT_INCLUDE.search((ROOT / rel).read_text(encoding="utf-8")):
            found.append(f"{rel.as_posix()} includes Qt")
    for top in sorted(ROOT.iterdir()):
        if (top.is_dir() and not top.name.startswith(("build", "."))
                and top.name not in listed and top.name not in NOT_GAME and any(sources(top.name))):
            found.append(f"{top.name}/ holds sources but is not in folders.txt")
    return found


def main(argv):
    listed_file = ROOT / "folders.txt"
    links = read_graph(listed_file)
    found = []
    if "--build" in argv:
        build = pathlib.Path(argv[argv.index("--build") + 1])
        built = read_graph(build / "folder-links.txt")
        if built != links:
            found.append(f"the build's graph ({build / 'folder-links.txt'}) is not folders.txt's")
        links = built
    if "--dot" in argv:
        print("digraph folders {")
        for src in links:
            for dst in links[src]:
                print(f'  "{src}" -> "{dst}";')
        print("}")
        return 0
    edges = includes(links)
    for src in links:
        # each linked folder with the number of include lines behind its arrow
        targets = ", ".join(f"{dst} ({len(edges[src].get(dst, []))})" for dst in sorted(links[src]))
        print(f"{src:12} -> {targets or '-'}")
    print()
    print("Layers, lowest first:")
    for row in layers(links):
        print("  " + "  ".join(row))
    found += faults(own_folders(listed_file), links, edges)
    if found:
        print()
        for fault in found:
            print("fault: " + fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
