#!/usr/bin/env python3
"""Fails when a build file globs its sources or a source file is built by no target.

Outside app/ (whose platform folders pick their own files), every CMake file lists its sources by
name: no file(GLOB ...) and no file(GLOB_RECURSE ...). And every .cpp below engine/, game/, sdk/,
bench/, fuzz/ and tests/ is named in a CMakeLists.txt of its folder or a folder above it (by its
path from there, alone or after ${CMAKE_CURRENT_SOURCE_DIR}/), or, for fuzz/fuzz_<loader>.cpp, by a
tallorder_fuzz_harness(<loader> ...) line. Prints each offence; exit code 1 when any.
"""
import os
import re
import subprocess
import sys

LISTED = ["engine", "game", "sdk", "bench", "fuzz", "tests"]
GLOB = re.compile(r"\bfile\s*\(\s*GLOB", re.I)
HARNESS = re.compile(r"tallorder_fuzz_harness\(\s*(\w+)")


def tracked(root):
    """The files git knows below root (tracked or new and not ignored), else every file."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-co", "--exclude-standard"], capture_output=True,
                             text=True, check=True).stdout
        return [p for p in out.splitlines() if os.path.exists(os.path.join(root, p))]
    except (OSError, subprocess.CalledProcessError):
        return [os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs]


def cmake_files(files):
    return [p for p in files if os.path.basename(p) == "CMakeLists.txt" or p.endswith(".cmake")]


def names_in(text):
    """The words of a CMake file that could name a source file."""
    words = set()
    code = "\n".join(line.split("#")[0] for line in text.splitlines())
    for w in re.findall(r"[\w${}./+-]+\.cpp", code):
        words.add(w.replace("${CMAKE_CURRENT_SOURCE_DIR}/", ""))
    return words


def main(root):
    files = tracked(root)
    offences = []
    texts = {}
    for p in cmake_files(files):
        with open(os.path.join(root, p), encoding="utf-8") as f:
            texts[p] = f.read()
        if p.split("/")[0] in ("app", "third_party"):
            continue
        for n, line in enumerate(texts[p].splitlines(), 1):
            if GLOB.search(line.split("#")[0]):
                offences.append(f"{p}:{n}: globs its sources; list them by name")
    listed = {os.path.dirname(p): names_in(t) for p, t in texts.items() if os.path.basename(p) == "CMakeLists.txt"}
    harnesses = set(HARNESS.findall(texts.get("fuzz/CMakeLists.txt", "")))
    sources = [p for p in files if p.endswith(".cpp") and p.split("/")[0] in LISTED]
    for path in sources:
        if path.startswith("fuzz/") and os.path.dirname(path) == "fuzz":
            m = re.fullmatch(r"fuzz_(\w+)\.cpp", os.path.basename(path))
            if m and m.group(1) in harnesses:
                continue
        folder, found = os.path.dirname(path), False
        while not found:
            rel = os.path.relpath(path, folder or ".")
            found = rel in listed.get(folder, ()) or ("${CMAKE_SOURCE_DIR}/" + path) in listed.get(folder, ())
            if not folder:
                break
            folder = os.path.dirname(folder)
        if not found:
            offences.append(f"{path}: in no target's source list")
    for line in offences:
        print(line)
    if not offences:
        print(f"every source listed: {len(sources)} .cpp files of {', '.join(LISTED)}; "
              f"no file(GLOB in {len([p for p in texts if not p.startswith(('app/', 'third_party/'))])} CMake files outside app/")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
