#!/usr/bin/env python3
"""Fails when the source tree's includes go against its layers.

Two rules, read from the #include lines of every .h and .cpp:
- the layers engine < sdk < game < app: a file includes nothing from a layer above its own;
- the folders of game/ (ads, combat, stage, shell, ...) include each other without a circle.
The files directly in game/ (the type registration of the whole game) are left out of the
second rule: they sit above every folder of it. Prints each offence; exit code 1 when any.
"""
import os
import re
import sys

LAYERS = ["engine", "sdk", "game", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    yield os.path.relpath(path, root), INCLUDE.findall(f.read())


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
        print(f"layers hold; {len(game_graph)} game/ folders with {edges} include edges, no circle")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
