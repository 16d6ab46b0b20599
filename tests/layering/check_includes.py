#!/usr/bin/env python3
"""Reads the #include lines of every source of the product and checks how its
folders depend on each other:

- each folder stands on a layer and includes headers only of folders on lower
  layers (and its own): nothing imports upward, so there are no circles;
- the pure rooms of the modern analysis (sheet, meta, analyze, draw, text,
  wasm) include nothing of engine, platform, render, page, command, config or
  launcher;
- every folder that holds sources has a layer, so a new one is placed on purpose.

Prints the folder graph (each folder with the folders it includes) and exits
with 1 after naming every include that breaks a rule.

    check_includes.py SOURCE_DIR     the product's tree
    check_includes.py --self-test    small trees that break each rule
"""
import os
import re
import sys
import tempfile

# Lower layers first. A folder may include its own headers and those of any
# folder on a lower layer.
LAYERS = [
    ["zelvant"],  # the generated version header (zelvant/version.h)
    ["platform", "text"],
    ["sheet", "meta", "draw", "engine"],
    ["analyze", "config", "render", "launcher"],
    ["page", "wasm"],
    ["command"],
]
PURE = {"sheet", "meta", "analyze", "draw", "text", "wasm"}
LEGACY_AND_SYSTEM = {"engine", "platform", "render", "page", "command", "config", "launcher"}
# Folders that are not part of the product's libraries: they may include anything.
OUTSIDE = {"tests", "bench", "fuzz", "tools", "cmake", "docs", "examples", "web"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def layer_of():
    return {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}


def read_includes(root):
    """{folder: {included folder: [(file, line number), ...]}} for every top folder with sources."""
    graph = {}
    for entry in sorted(os.listdir(root)):
        top = os.path.join(root, entry)
        if not os.path.isdir(top) or entry.startswith(".") or entry.startswith("build") \
                or entry in OUTSIDE:
            continue
        edges = None
        for directory, subdirectories, files in os.walk(top):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                edges = {} if edges is None else edges
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if match and match.group(1) != entry:
                            edges.setdefault(match.group(1), []).append(
                                (os.path.relpath(path, root), number))
        if edges is not None:
            graph[entry] = edges
    return graph


def problems(graph):
    layers = layer_of()
    found = []
    for folder, edges in sorted(graph.items()):
        if folder not in layers:
            found.append(f"{folder}/ holds sources but has no layer: add it to LAYERS in {__file__}")
            continue
        for included, places in sorted(edges.items()):
            where = ", ".join(f"{path}:{number}" for path, number in places[:3])
            if folder in PURE and included in LEGACY_AND_SYSTEM:
                found.append(f"{folder}/ is a pure room but includes {included}/ ({where})")
            elif included not in layers:
                found.append(f"{folder}/ includes {included}/, which is no folder of a layer ({where})")
            elif layers[included] >= layers[folder]:
                found.append(f"{folder}/ (layer {layers[folder]}) includes {included}/ "
                             f"(layer {layers[included]}), not below it ({where})")
    found += [f"circle: {' -> '.join(circle)}" for circle in circles(graph)]
    return found


def circles(graph):
    """Each circle of folders found by a depth-first walk, as a path that ends where it began."""
    found, state = [], {}

    def walk(folder, path):
        state[folder] = "open"
        for included in sorted(graph.get(folder, {})):
            if state.get(included) == "open":
                found.append(path[path.index(included):] + [included])
            elif included not in state and included in graph:
                walk(included, path + [included])
        state[folder] = "done"

    for folder in sorted(graph):
        if folder not in state:
            walk(folder, [folder])
    return found


def print_graph(graph):
    layers = layer_of()
    for folder in sorted(graph, key=lambda f: (layers.get(f, len(LAYERS)), f)):
        includes = " ".join(sorted(graph[folder])) or "-"
        print(f"  [{layers.get(folder, '?')}] {folder:9} -> {includes}")


def check(root):
    graph = read_includes(root)
    print(f"folder graph of {root} (layer, folder -> the folders it includes):")
    print_graph(graph)
    found = problems(graph)
    for problem in found:
        print(f"FAIL: {problem}")
    return 1 if found else 0


def self_test():
    """Each small tree breaks one rule, which the check must name; a tree that keeps them passes."""
    cases = [
        ("layers kept", {"text/a.h": "", "meta/b.cc": '#include "text/a.h"\n',
                         "command/c.cc": '#include "meta/b.h"\n#include "platform/p.h"\n',
                         "platform/p.h": ""}, None),
        ("a pure room includes the platform", {"meta/a.cc": '#include "platform/file.h"\n',
                                               "platform/file.h": ""}, "is a pure room"),
        ("a pure room includes a legacy renderer", {"draw/a.cc": '  #  include "render/x.h"\n',
                                                    "render/x.h": ""}, "is a pure room"),
        ("upward", {"engine/a.cc": '#include "command/c.h"\n', "command/c.h": ""},
         "not below it"),
        ("same layer", {"sheet/a.cc": '#include "meta/m.h"\n', "meta/m.h": ""}, "not below it"),
        ("circle", {"render/a.cc": '#include "page/p.h"\n',
                    "page/p.cc": '#include "render/a.h"\n'}, "circle: page -> render -> page"),
        ("a folder without a layer", {"newroom/a.cc": '#include "text/t.h"\n', "text/t.h": ""},
         "has no layer"),
    ]
    failures = 0
    for what, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for name, content in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                    out.write(content)
            found = problems(read_includes(root))
        if expected is None and found:
            print(f"FAIL: {what}: {found}")
            failures += 1
        elif expected is not None and not any(expected in problem for problem in found):
            print(f"FAIL: {what}: expected a problem with {expected!r}, got {found}")
            failures += 1
    print(f"self-test: {len(cases) - failures} of {len(cases)} trees judged as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
