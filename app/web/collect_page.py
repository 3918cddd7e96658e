#!/usr/bin/env python3
"""Collects the built page into one folder a static host can serve.

Usage: collect_page.py BUILD_APP_DIR TARGET WEB_SRC OUT_DIR [ASSET_DIR]

- The loader (.js), the module (.wasm) and the packed assets (.data) of TARGET, and every file of
  WEB_SRC but index.html, sw.js and notes (*.md), are copied under names that carry a hash of their
  content (tallorder-web.3f9a0c1d2e.wasm): a host may cache them for a year, and a new build never
  reuses a name for other bytes.
- References to those files in the manifest, index.html and sw.js are rewritten to the hashed names;
  index.html gets the build's file list (names and raw sizes) in place of `BUILD = null`, and sw.js
  the list of files to keep offline and a version naming the whole build. index.html and sw.js keep
  their names: they are what a visit asks for first, and are served uncached.
- The sounds LaterSounds.txt (beside this script) names are left out of the .data (cmake/Web.cmake
  excludes them) and packed from ASSET_DIR into a second file, <target>-later.data, that the page
  fetches after the first stage is drawn; index.html gets each one's place in it and the shape of
  its decoded clip (channels, rate, frames: read from the Ogg stream's headers and last page), so
  the game plays a silent clip of the same length until it is there.
- The stages are checked on the files the page ships: the .data's files below /assets (read back
  from the package by the loader's file list) and the second package's sounds are laid out in a
  temporary folder, and the build's node game (TARGET's sibling tallorder.js, the same code) runs
  `--check-stages` on it. A stage that cannot be played fails the collection; the names checked go
  into index.html's BUILD (`stages`), and the page's boot does not build them all again.
- Every file that compresses gets a Brotli (.br, quality 11) and a gzip (.gz, level 9) copy beside
  it for servers that send precompressed files (scripts/serve_web.py; see web/_headers for a host's header set).
Prints each file's size raw, gzip and Brotli, and the totals.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

# Served under their own names, uncached; everything else is named by its content.
FIXED = {"index.html", "sw.js", "_headers"}
# Text files whose references to other files are rewritten to the hashed names.
REWRITTEN = (".html", ".js", ".webmanifest", ".json", ".css")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{digest(data)}.{ext}" if dot else f"{name}.{digest(data)}"


def rewrite(text, names):
    # Longest names first, so "icon-512.png" is not caught inside "icon-maskable-512.png"'s rewrite.
    for old in sorted(names, key=len, reverse=True):
        text = text.replace(f'"{old}"', f'"{names[old]}"').replace(f"'{old}'", f"'{names[old]}'")
    return text


def brotli_bytes(data):
    try:
        import brotli  # python3-brotli

        return brotli.compress(data, quality=11)
    except ImportError:
        return subprocess.run(["brotli", "-q", "11", "-c"], input=data, capture_output=True, check=True).stdout


def later_list():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "LaterSounds.txt")
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def ogg_shape(data, name):
    """(channels, rate, frames) of an Ogg Vorbis file: its identification header and the granule
    position of its last page (the stream's length in sample frames)."""
    if data[:4] != b"OggS":
        raise ValueError(f"{name}: not an Ogg stream")
    body = 27 + data[26]
    if data[body : body + 7] != b"\x01vorbis":
        raise ValueError(f"{name}: the first packet is not a Vorbis identification header")
    channels = data[body + 11]
    rate = int.from_bytes(data[body + 12 : body + 16], "little")
    last = data.rfind(b"OggS")
    while last > 0 and (last + 27 > len(data) or data[last + 4] != 0):
        last = data.rfind(b"OggS", 0, last)
    frames = int.from_bytes(data[last + 6 : last + 14], "little", signed=True)
    if channels not in (1, 2) or rate <= 0 or frames <= 0:
        raise ValueError(f"{name}: {channels} channels, {rate} Hz, {frames} frames")
    return channels, rate, frames


def later_package(asset_dir):
    """The second package's bytes and the list of its sounds (file, start, end, shape)."""
    blob, sounds = bytearray(), []
    for rel in later_list():
        with open(os.path.join(asset_dir, rel), "rb") as f:
            data = f.read()
        channels, rate, frames = ogg_shape(data, rel)
        sounds.append({"file": rel, "start": len(blob), "end": len(blob) + len(data),
                       "channels": channels, "frequency": rate, "frames": frames})
        blob += data
    return bytes(blob), sounds


def package_files(loader, blob):
    """The files of a file-packager package: (path, bytes) from the loader's list of them."""
    at = loader.find("loadPackage({")
    if at < 0:
        raise ValueError("the loader has no package file list (loadPackage)")
    meta, _ = json.JSONDecoder().raw_decode(loader, at + len("loadPackage("))
    for f in meta["files"]:
        if not 0 <= f["start"] <= f["end"] <= len(blob):
            raise ValueError(f"{f['filename']}: bytes {f['start']}..{f['end']} lie outside the package")
        yield f["filename"], blob[f["start"] : f["end"]]


def check_stages(app_dir, loader, blob, later_files):
    """Runs the node game's --check-stages on the page's own files; the stage names checked, or
    None when there is no node game to run (the page then checks them at its start). Raises
    RuntimeError with the game's report when a stage cannot be played."""
    node_game = os.path.join(app_dir, "tallorder.js")
    node = shutil.which("node")
    if not node or not os.path.isfile(node_game):
        print(f"web: {node_game if node else 'node'} missing: the page checks its stages at start", file=sys.stderr)
        return None
    with tempfile.TemporaryDirectory(prefix="tallorder-stagecheck-") as tmp:
        root, data = os.path.join(tmp, "assets"), os.path.join(tmp, "data")
        files = list(package_files(loader, blob)) + [("/assets/" + rel, b) for rel, b in later_files]
        for name, content in files:
            if not name.startswith("/assets/"):
                continue  # the UI font: not the game's resources
            path = os.path.join(root, name[len("/assets/") :])
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        os.makedirs(data)
        run = subprocess.run(
            [node, "--no-experimental-fetch", node_game, "--check-stages", "--assets", root, "--data-dir", data],
            capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError((run.stderr + run.stdout).strip() or f"exit code {run.returncode}")
    last = run.stdout.strip().splitlines()[-1:] or [""]
    try:
        stages = json.loads(last[0])["checked_stages"]
    except (ValueError, KeyError, TypeError):
        raise RuntimeError(f"--check-stages ended without its list of stages: {last[0]!r}")
    if not isinstance(stages, list) or not all(isinstance(n, str) for n in stages):
        raise RuntimeError(f"--check-stages gave no list of stage names: {last[0]!r}")
    return stages


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__, file=sys.stderr)
        return 2
    app_dir, target, web_src, out = sys.argv[1:5]
    asset_dir = sys.argv[5] if len(sys.argv) == 6 else None
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    # name -> bytes, in the order they are written (referenced files before the files naming them).
    sources = {}
    for ext in ("js", "wasm", "data"):
        path = os.path.join(app_dir, f"{target}.{ext}")
        if not os.path.isfile(path):
            print(f"web: {path} missing", file=sys.stderr)
            return 1
        with open(path, "rb") as f:
            sources[f"{target}.{ext}"] = f.read()
    later = None
    later_files = []
    if asset_dir:
        blob, later = later_package(asset_dir)
        sources[f"{target}-later.data"] = blob
        later_files = [(s["file"], blob[s["start"] : s["end"]]) for s in later]
    try:
        checked = check_stages(app_dir, sources[f"{target}.js"].decode("utf-8"), sources[f"{target}.data"], later_files)
    except RuntimeError as e:
        print(f"web: the stages of the page's package were checked, and not all can be played:\n{e}", file=sys.stderr)
        return 1
    except (ValueError, KeyError, TypeError) as e:
        print(f"web: {target}.js: the package's file list cannot be read: {e}", file=sys.stderr)
        return 1
    statics = []
    for root, _, files in os.walk(web_src):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), web_src)
            if rel.endswith(".md") or f == "SOURCES.json":  # notes and the icons' stamp stay home
                continue
            statics.append(rel)
    # Images before the manifest that lists them; the fixed names last.
    statics.sort(key=lambda r: (r in FIXED, r.endswith(REWRITTEN), r))
    for rel in statics:
        with open(os.path.join(web_src, rel), "rb") as f:
            sources[rel] = f.read()

    names = {}  # source name -> served name
    sizes = {}  # served name -> raw bytes
    for rel, data in sources.items():
        if rel.endswith(REWRITTEN) and rel not in (f"{target}.js",):
            data = rewrite(data.decode("utf-8"), names).encode("utf-8")
        if rel == "index.html":
            build = {
                "js": names[f"{target}.js"],
                "wasm": names[f"{target}.wasm"],
                "data": names[f"{target}.data"],
                "sizes": {n: sizes[n] for n in (names[f"{target}.{e}"] for e in ("js", "wasm", "data"))},
            }
            if later is not None:
                build["later"] = {"data": names[f"{target}-later.data"], "sounds": later}
            if checked is not None:
                build["stages"] = checked
            data = data.decode("utf-8").replace("BUILD = null", "BUILD = " + json.dumps(build), 1).encode("utf-8")
        if rel == "sw.js":
            offline = ["./"] + sorted(n for n in names.values() if n not in FIXED)
            version = digest("\n".join(offline).encode("utf-8"))
            data = (
                data.decode("utf-8")
                .replace("FILES = []", "FILES = " + json.dumps(offline), 1)
                .replace("VERSION = 'dev'", f"VERSION = '{version}'", 1)
                .encode("utf-8")
            )
        served = rel if rel in FIXED else hashed_name(rel, data)
        names[rel] = served
        sizes[served] = len(data)
        sources[rel] = data
        os.makedirs(os.path.dirname(os.path.join(out, served)) or out, exist_ok=True)
        with open(os.path.join(out, served), "wb") as f:
            f.write(data)

    totals = [0, 0, 0]
    print(f"{'file':<40} {'raw':>10} {'gzip':>10} {'brotli':>10}")
    for rel, data in sources.items():
        served = names[rel]
        if served == "_headers":
            continue
        gz = gzip.compress(data, 9, mtime=0)
        br = brotli_bytes(data)
        # Pictures are compressed already: a copy that saves under a tenth is not worth a decode.
        for suffix, packed in ((".gz", gz), (".br", br)):
            if len(packed) < 0.9 * len(data):
                with open(os.path.join(out, served + suffix), "wb") as f:
                    f.write(packed)
        gz, br = min(gz, data, key=len), min(br, data, key=len)
        for i, n in enumerate((len(data), len(gz), len(br))):
            totals[i] += n
        print(f"{served:<40} {len(data):>10} {len(gz):>10} {len(br):>10}")
    print(f"{'total':<40} {totals[0]:>10} {totals[1]:>10} {totals[2]:>10}  ({totals[2] / 1048576:.2f} MiB brotli)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
