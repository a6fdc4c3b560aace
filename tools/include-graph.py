#!/usr/bin/env python3
"""The game's folders and the includes between them (tests, bench and tools aside).

Prints each folder with the folders it includes, then the layers the includes
allow, lowest first. Fails (exit 1) on a circle between folders, on a game/
header that includes Qt, and on game/ including a window folder.

    tools/include-graph.py            # the graph of the checked-out tree
    tools/include-graph.py --dot      # the same as Graphviz dot
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEFT_OUT = {"tests", "bench", "tools", "fuzz", "data", "resources", "packaging"}
WINDOW_FOLDERS = {"shell", "help", "menu"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
QT_INCLUDE = re.compile(r"^\s*#\s*include\s+<Q", re.M)


def sources():
    for top in sorted(ROOT.iterdir()):
        if not top.is_dir() or top.name in LEFT_OUT or top.name.startswith(("build", ".")):
            continue
        for path in sorted(top.rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                yield path.relative_to(ROOT)


def folder(rel):
    return rel.parent.as_posix()


def graph():
    edges = {}  # folder -> {folder: [file, ...]}
    for rel in sources():
        src = folder(rel)
        edges.setdefault(src, {})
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
        for w in edges.get(v, {}):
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
    """Height of each folder: one above the highest folder it includes."""
    height = {}

    def of(v, seen=()):
        if v in height:
            return height[v]
        if v in seen:
            return 0
        height[v] = 1 + max((of(w, seen + (v,)) for w in edges.get(v, {})), default=-1)
        return height[v]

    for v in edges:
        of(v)
    rows = {}
    for v, h in height.items():
        rows.setdefault(h, []).append(v)
    return [sorted(rows[h]) for h in sorted(rows)]


def faults(edges):
    found = [f"circle: {' <-> '.join(part)}" for part in circles(edges)]
    for rel in sources():
        text = (ROOT / rel).read_text(encoding="utf-8")
        if rel.parts[0] != "game":
            continue
        if rel.suffix == ".h" and QT_INCLUDE.search(text):
            found.append(f"{rel.as_posix()} includes Qt")
        for target in INCLUDE.findall(text):
            if target.split("/")[0] in WINDOW_FOLDERS:
                found.append(f"{rel.as_posix()} includes {target}")
    return found


def main():
    edges = graph()
    if "--dot" in sys.argv[1:]:
        print("digraph includes {")
        for src in sorted(edges):
            for dst in sorted(edges[src]):
                print(f'  "{src}" -> "{dst}";')
        print("}")
        return 0
    for src in sorted(edges):
        # with the number of include lines behind each arrow
        targets = ", ".join(f"{dst} ({len(files)})" for dst, files in sorted(edges[src].items()))
        print(f"{src:12} -> {targets or '-'}")
    print()
    print("Layers, lowest first:")
    for row in layers(edges):
        print("  " + "  ".join(row))
    found = faults(edges)
    if found:
        print()
        for fault in found:
            print("fault: " + fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
