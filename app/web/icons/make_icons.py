#!/usr/bin/env python3
"""Renders the page's icons from the game's own tall giant (the generated one in assets/).

Usage: make_icons.py [--check] [GAME_EXECUTABLE]   (default build/release/app/tallorder)

Each icon is one offscreen frame of IconScene.json (the giant facing a camera at head height,
in the stage's sky colour) drawn by the game at the icon's size: a window under Xvfb when there
is no display. The maskable icon stands the camera further back, so the face stays inside the
centre circle a launcher keeps. The pictures go to web/icons/ with SOURCES.json, the hash of what
they are drawn from; --check only says whether that hash is still the current one (exit 1 when the
giant or the scene changed and the icons must be drawn again).
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(ROOT, "web", "icons")
# (file, size in px, camera distance in front of the face)
ICONS = [("favicon-64.png", 64, 6.5), ("icon-192.png", 192, 6.5), ("icon-512.png", 512, 6.5),
         ("icon-maskable-512.png", 512, 9.0)]
# What the pictures depend on: the scene, the giant and its materials, this script.
INPUTS = ["app/web/icons/IconScene.json", "app/web/icons/make_icons.py", "assets/Prefabs/Enemies/TallGiant.json"]


def inputs_hash():
    files = INPUTS + sorted(os.path.join("assets/Materials", f) for f in os.listdir(os.path.join(ROOT, "assets/Materials"))
                            if f.startswith("Giant") and f.endswith(".json"))
    h = hashlib.sha256()
    for rel in files:
        with open(os.path.join(ROOT, rel), "rb") as f:
            h.update(rel.encode() + b"\0" + f.read() + b"\0")
    return h.hexdigest()


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    stamp_path = os.path.join(OUT, "SOURCES.json")
    current = inputs_hash()
    if check:
        try:
            with open(stamp_path) as f:
                stamp = json.load(f)["inputs_sha256"]
        except (OSError, ValueError, KeyError) as e:
            print(f"icons: {stamp_path}: no inputs_sha256 ({e})", file=sys.stderr)
            return 1
        if stamp != current:
            print("icons: web/icons/ is older than the giant or the icon scene: run app/web/icons/make_icons.py",
                  file=sys.stderr)
            return 1
        return 0
    game = args[0] if args else os.path.join(ROOT, "build", "release", "app", "tallorder")
    with open(os.path.join(HERE, "IconScene.json")) as f:
        scene = json.load(f)
    with tempfile.TemporaryDirectory() as tmp:
        # The scene must lie inside the resource root: a copy of assets/ with the scene beside it.
        assets = os.path.join(tmp, "assets")
        shutil.copytree(os.path.join(ROOT, "assets"), assets)
        os.makedirs(os.path.join(assets, "Icon"))
        os.makedirs(OUT, exist_ok=True)
        for name, size, distance in ICONS:
            camera = next(o for o in scene["objects"] if o["name"] == "Camera")
            camera["position"][2] = -distance
            with open(os.path.join(assets, "Icon", "IconScene.json"), "w") as f:
                json.dump(scene, f)
            cmd = [game, "--assets", assets, "--scene", "Icon/IconScene", "--window", f"{size}x{size}",
                   "--screenshot", os.path.join(OUT, name), "--at-frame", "30"]
            if not os.environ.get("DISPLAY"):
                cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1280x24"] + cmd
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
            print(f"icons: {name} ({size}x{size})")
    with open(stamp_path, "w") as f:
        json.dump({"inputs_sha256": current, "drawn_by": "app/web/icons/make_icons.py"}, f, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
