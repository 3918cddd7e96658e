#!/usr/bin/env python3
"""Synthesises the combat's sound effects into assets/Sounds/ as small mono 16-bit WAV files.

Every sound is built from a few oscillators and a seeded noise source, so the output is the same
on every run: `python3 app/tools/sfxgen/sfxgen.py [OUT_DIR]`.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(t, attack, decay):
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def render(length, voice, seed):
    rnd = random.Random(seed)
    out = []
    phase = 0.0
    noise_state = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        freq, tone, noise, amp, smooth = voice(t)
        phase += 2 * math.pi * freq / RATE
        # Low-passed noise: `smooth` near 1 is a rumble, near 0 a hiss.
        noise_state = noise_state * smooth + rnd.uniform(-1, 1) * (1 - smooth)
        s = amp * (tone * math.sin(phase) + noise * noise_state * (3 if smooth > 0.5 else 1))
        out.append(max(-1.0, min(1.0, s)))
    return out


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32000)) for s in samples))


def shoot(t):
    return 180 - 120 * t, 0.3, 0.9, 0.9 * envelope(t, 0.002, 0.06), 0.3


def hit(t):
    return 90 - 40 * t, 0.6, 0.6, 0.8 * envelope(t, 0.003, 0.08), 0.7


def tall_death(base):
    def voice(t):
        return base * (1 - 0.45 * t) + 6 * math.sin(t * 30), 0.7, 0.25, 0.7 * envelope(t, 0.05, 0.35), 0.85
    return voice


def small_death(base):
    def voice(t):
        return base * (1 - 0.6 * t) + 20 * math.sin(t * 55), 0.8, 0.1, 0.6 * envelope(t, 0.01, 0.12), 0.5
    return voice


def head_shot(t):
    f = 880 if t < 0.08 else 1320
    return f, 0.7, 0.15, 0.6 * envelope(t, 0.002, 0.15), 0.2


def player_damaged(t):
    return 140 + 30 * math.sin(t * 90), 0.5, 0.5, 0.8 * envelope(t, 0.005, 0.12), 0.9


SOUNDS = {
    "Shoot": (0.25, shoot),
    "Hit": (0.3, hit),
    "TallDeath1": (0.9, tall_death(110)),
    "TallDeath2": (0.9, tall_death(95)),
    "TallDeath3": (1.0, tall_death(80)),
    "SmallDeath1": (0.4, small_death(420)),
    "SmallDeath2": (0.4, small_death(360)),
    "SmallDeath3": (0.45, small_death(300)),
    "HeadShot": (0.35, head_shot),
    "PlayerDamaged": (0.4, player_damaged),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "..", "assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    for seed, (name, (length, voice)) in enumerate(sorted(SOUNDS.items())):
        write(os.path.join(out_dir, name + ".wav"), render(length, voice, seed))


if __name__ == "__main__":
    main()
