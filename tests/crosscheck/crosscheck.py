#!/usr/bin/env python3
"""Plays the same seeded bot runs natively and under node (the web build's headless game) and
checks that their event streams are byte-identical. Prints one table: seed, bot, identical or
where the two streams part. Exit code 0 when every run agrees, 1 otherwise, 77 when node or the
node build is missing (a skip).

  crosscheck.py NATIVE NODE_JS [--seeds 1-10] [--bots perfect,person] [--stages 5] [--jobs 2]
"""
import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys

SKIP = 77


def seeds(text):
    lo, _, hi = text.partition("-")
    return list(range(int(lo), int(hi or lo) + 1))


def play(command, seed, bot, stages):
    """One headless bot run (the bot plays from a fresh temporary data directory with a user id
    made from its seed); answers its standard output."""
    args = command + ["--headless", "--autoplay", bot, "--seed", str(seed), "--stages", str(stages), "--events"]
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600)
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} exited with {p.returncode}")
    return p.stdout


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return f"line {i + 1}: {x[:90].decode(errors='replace')} | {y[:90].decode(errors='replace')}"
    return f"one stream is {abs(len(la) - len(lb))} lines longer"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("native")
    ap.add_argument("node_js")
    ap.add_argument("--seeds", type=seeds, default=seeds("1-10"))
    ap.add_argument("--bots", default="perfect,person")
    ap.add_argument("--stages", type=int, default=5)
    ap.add_argument("--jobs", type=int, default=2)
    a = ap.parse_args()
    node = shutil.which("node")
    if not node or not os.path.exists(a.node_js):
        print(f"crosscheck: skipped: {'node' if not node else a.node_js} is missing "
              "(scripts/setup installs emscripten and node; scripts/web builds the node game)")
        return SKIP
    # emscripten's loader fetches the .wasm through node's fetch when there is one, which takes no
    # file paths; without it the loader reads the file.
    node_cmd = [node, "--no-experimental-fetch", a.node_js]
    cases = [(s, b) for b in a.bots.split(",") for s in a.seeds]
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        native = {c: pool.submit(play, [a.native], c[0], c[1], a.stages) for c in cases}
        wasm = {c: pool.submit(play, node_cmd, c[0], c[1], a.stages) for c in cases}
        failures = 0
        print(f"{'seed':>4}  {'bot':<8} {'native vs node':<16} {'events':>7}  stream sha256 (native)")
        for c in cases:
            n, w = native[c].result(), wasm[c].result()
            same = n == w
            failures += not same
            lines = n.count(b"\n")
            print(f"{c[0]:>4}  {c[1]:<8} {'identical' if same else 'DIFFERENT':<16} {lines:>7}  "
                  f"{hashlib.sha256(n).hexdigest()[:16]}" + ("" if same else "  " + first_difference(n, w)))
    print(f"crosscheck: {len(cases) - failures} of {len(cases)} runs identical ({a.stages} stages each)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
