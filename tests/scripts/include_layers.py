#!/usr/bin/env python3
"""Fails when the source tree's includes go against its layers.

Three rules, read from the #include lines of every .h and .cpp:
- the layers engine < sdk < game < app: a file includes nothing from a layer above its own;
- a folder of engine/ includes only the folders that the "layers" list of docs/ARCHITECTURE.md
  lets it use (directly or through those), and engine/CMakeLists.txt links each library to
  exactly what that list allows;
- the folders of game/ (ads, combat, stage, shell, ...) include each other without a circle.
The files directly in game/ (the type registration of the whole game) are left out of the
last rule: they sit above every folder of it. Prints each offence; exit code 1 when any.
"""
import os
import re
import sys

LAYERS = ["engine", "sdk", "game", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LAYER_LIST = re.compile(r"^```layers\n(.*?)^```", re.M | re.S)
LINKS = re.compile(r"target_link_libraries\(\s*(engine\w*)\s+([^)]*)\)", re.S)
# The libraries of engine/ that are not named after their folder.
LIBRARY_FOLDER = {"engine_runtime": ".", "engine_gl": "render/gl", "engine_audio_sdl": "audio/sdl",
                  "engine_audio_openal": "audio/openal"}


def sources(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    yield os.path.relpath(path, root), INCLUDE.findall(f.read())


def engine_layers(root):
    """The folders of engine/ and what each may use directly, from docs/ARCHITECTURE.md."""
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        block = LAYER_LIST.search(f.read())
    if not block:
        raise SystemExit("docs/ARCHITECTURE.md has no ```layers list of the engine's folders")
    uses = {}
    for line in block.group(1).splitlines():
        if line.strip():
            folder, _, deps = line.partition(":")
            uses[folder.strip()] = set(deps.split())
    return uses


def closure(uses, folder):
    """What `folder` may use: its own list and, through it, theirs."""
    seen, todo = set(), list(uses.get(folder, ()))
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(uses.get(f, ()))
    return seen


def engine_folder(uses, path):
    """The listed folder a path below engine/ belongs to (the longest that holds it), or None;
    "." holds only the files directly in engine/."""
    folder = os.path.dirname(path)
    while folder and folder not in uses:
        folder = os.path.dirname(folder)
    if not folder:
        return "." if not os.path.dirname(path) and "." in uses else None
    return folder


def shown(folder):
    return "the files directly in engine/" if folder == "." else f"engine/{folder}"


def check_engine(root, uses, offences):
    """Includes of engine/ against the list; returns the number of include edges between folders."""
    edges = set()
    for path, includes in sources(root, "engine"):
        src = engine_folder(uses, os.path.relpath(path, "engine"))
        if src is None:
            offences.append(f"{path}: its folder is not in the layers list of docs/ARCHITECTURE.md")
            continue
        allowed = closure(uses, src) | {src}
        for inc in includes:
            if not inc.startswith("engine/"):
                continue
            dst = engine_folder(uses, inc[len("engine/"):])
            if dst not in allowed:
                offences.append(f"{path}: includes {inc}, but {shown(src)} may not use {shown(dst)}")
            elif dst != src:
                edges.add((src, dst))
    return len(edges)


def check_engine_links(root, uses, offences):
    """Each engine library's link line allows what the list allows for its folder, no more or less."""
    links = {}
    for folder, _, files in os.walk(os.path.join(root, "engine")):
        if "CMakeLists.txt" in files:
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                for target, items in LINKS.findall(f.read()):
                    libs = {w for w in re.findall(r"\bengine_\w+", items)}
                    links.setdefault(target, set()).update(libs)
    folder_of = lambda t: LIBRARY_FOLDER.get(t, t[len("engine_"):])
    graph = {folder_of(t): {folder_of(d) for d in deps} for t, deps in links.items() if folder_of(t) in uses}
    for folder in sorted(uses):
        if folder not in graph:
            offences.append(f"engine/CMakeLists.txt: no library links for {shown(folder)}")
            continue
        linked, listed = closure(graph, folder), closure(uses, folder)
        if linked != listed:
            offences.append(f"engine/CMakeLists.txt: the library of {shown(folder)} reaches {sorted(linked)}, "
                            f"the layers list allows {sorted(listed)}")


def find_cycle(graph):
    """One circle of the graph as a list of nodes (first repeated at the end), or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main(root):
    offences = []
    game_graph = {}
    witness = {}
    uses = engine_layers(root)
    engine_edges = check_engine(root, uses, offences)
    check_engine_links(root, uses, offences)
    for layer in LAYERS:
        above = set(LAYERS[LAYERS.index(layer) + 1:])
        for path, includes in sources(root, layer):
            parts = path.split(os.sep)
            for inc in includes:
                top = inc.split("/")[0]
                if top in above:
                    offences.append(f"{path}: includes {inc} from the layer above ({top})")
                if layer == "game" and top == "game" and len(parts) > 2 and inc.count("/") >= 2:
                    src, dst = parts[1], inc.split("/")[1]
                    if src != dst:
                        game_graph.setdefault(src, set()).add(dst)
                        witness.setdefault((src, dst), f"{path} includes {inc}")
    cycle = find_cycle(game_graph)
    if cycle:
        offences.append("game/ folders include each other in a circle: " + " -> ".join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            offences.append(f"  {witness[(a, b)]}")
    for line in offences:
        print(line)
    if not offences:
        edges = sum(len(v) for v in game_graph.values())
        print(f"layers hold; {len(uses)} engine/ folders with {engine_edges} include edges, each allowed by the "
              "layers list, and engine/ libraries linked as it says")
        print(f"layers hold; {len(game_graph)} game/ folders with {edges} include edges, no circle")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
