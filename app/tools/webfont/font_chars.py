#!/usr/bin/env python3
"""Writes every character the game can show, for the web build's font subset.

Usage: font_chars.py OUT_FILE DIR...  Collects the characters of the text files (.json, .cpp, .h)
under the folders, plus printable ASCII and the punctuation of Japanese labels, into OUT_FILE
(UTF-8). The page ships only these glyphs of the UI face instead of the whole CJK font.
"""
import os
import sys

EXTENSIONS = (".json", ".cpp", ".h")
EXTRA = "".join(chr(c) for c in range(0x20, 0x7F)) + "、。・「」『』（）！？：　ー～…‥％＋－×÷０１２３４５６７８９"


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    chars = set(EXTRA)
    for root in sys.argv[2:]:
        for dirpath, _, files in os.walk(root):
            for name in files:
                if not name.endswith(EXTENSIONS):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if c.isprintable() and ord(c) >= 0x20)
    text = "".join(sorted(chars))
    tmp = sys.argv[1] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    # Only touch the output when the set changed, so the font is not rebuilt for nothing.
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            if f.read() == text:
                os.remove(tmp)
                return 0
    except OSError:
        pass
    os.replace(tmp, sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
