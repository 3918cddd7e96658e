#!/usr/bin/python3
"""Synthesises the game's sound clips and its music loop into assets/Sounds/ as Ogg Vorbis files.

Each clip is built in numpy from seeded noise, oscillators, resonant filters and a convolution
reverb, mastered to the same loudness (LOUDNESS_LUFS, soft-limited under PEAK_CEILING) at 44.1 kHz
mono, written as 16-bit PCM and encoded with oggenc (vorbis-tools) under a fixed stream serial, so
a run gives the same bytes every time:

    /usr/bin/python3 app/tools/sfxgen/sfxgen.py            # rewrites assets/Sounds/*.ogg
    /usr/bin/python3 app/tools/sfxgen/sfxgen.py --check    # exit 1 if a committed clip is stale
    /usr/bin/python3 app/tools/sfxgen/sfxgen.py --out DIR  # writes elsewhere

Every effect keeps at least MIN_SHARE_ABOVE_400 of its energy above 400 Hz, so a phone speaker
plays it; the tool refuses to write one that does not. Needs python3-numpy, python3-scipy and
vorbis-tools (scripts/setup installs them).
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

RATE = 44100
LOUDNESS_LUFS = -16.0
PEAK_CEILING = 10 ** (-2.0 / 20)  # -2 dBFS: room for the lossy coding to overshoot
MIN_SHARE_ABOVE_400 = 0.5
EFFECT_QUALITY = 3  # oggenc -q: about 80 kbit/s mono
MUSIC_QUALITY = 0  # about 50 kbit/s: the loop sits under the effects, and every kilobyte is load time on a phone

# ---------------------------------------------------------------- building blocks


def frames(seconds):
    return int(round(seconds * RATE))


def times(seconds):
    return np.arange(frames(seconds)) / RATE


def silence(seconds):
    return np.zeros(frames(seconds))


def place(dst, src, at, gain=1.0):
    """Adds `src` into `dst` starting `at` seconds in (clipped to `dst`)."""
    i = frames(at)
    if i >= len(dst):
        return dst
    n = min(len(src), len(dst) - i)
    dst[i:i + n] += gain * src[:n]
    return dst


def envelope(seconds, attack, decay, hold=0.0):
    """Linear attack, a hold, then an exponential decay with time constant `decay`."""
    t = times(seconds)
    e = np.where(t < attack, t / max(attack, 1e-9), 1.0)
    after = t - attack - hold
    return e * np.where(after > 0, np.exp(-np.maximum(after, 0) / decay), 1.0)


def fade_out(x, seconds):
    """Takes the last `seconds` of `x` smoothly to silence (a raised-cosine tail)."""
    n = min(frames(seconds), len(x))
    x = x.copy()
    x[len(x) - n:] *= 0.5 * (1 + np.cos(np.linspace(0, np.pi, n)))
    return x


def sos_band(lo, hi, order=2):
    return signal.butter(order, [lo, hi], btype="band", fs=RATE, output="sos")


def bandpass(x, lo, hi, order=2):
    return signal.sosfilt(sos_band(lo, hi, order), x)


def highpass(x, f, order=2):
    return signal.sosfilt(signal.butter(order, f, btype="high", fs=RATE, output="sos"), x)


def lowpass(x, f, order=2):
    return signal.sosfilt(signal.butter(order, f, btype="low", fs=RATE, output="sos"), x)


def resonator(x, f, q):
    """A two-pole resonance (a struck mode, a vocal formant) at `f` Hz with quality `q`."""
    b, a = signal.iirpeak(f, q, fs=RATE)
    return signal.lfilter(b, a, x)


def osc(freq, shape="sine", phase0=0.0):
    """An oscillator following the frequency curve `freq` (Hz per sample)."""
    phase = phase0 + 2 * np.pi * np.cumsum(freq) / RATE
    if shape == "sine":
        return np.sin(phase)
    cycles = phase / (2 * np.pi)
    saw = 2 * (cycles - np.floor(cycles + 0.5))
    if shape == "saw":
        return saw
    if shape == "square":
        return np.sign(np.sin(phase))
    if shape == "triangle":
        return 2 * np.abs(saw) - 1
    raise ValueError(shape)


def glide(seconds, start, end, curve=1.0):
    """A frequency curve from `start` to `end` Hz, exponential in pitch."""
    u = np.linspace(0, 1, frames(seconds)) ** curve
    return start * (end / start) ** u


def reverb(x, rng, seconds=0.8, mix=0.25, damp=4000.0, predelay=0.012):
    """A convolution reverb from a decaying, darkening noise burst."""
    ir = rng.standard_normal(frames(seconds)) * np.exp(-times(seconds) / (seconds / 6.9))
    ir = lowpass(ir, damp, 1)
    ir = np.concatenate([np.zeros(frames(predelay)), ir])
    ir /= np.sqrt(np.sum(ir ** 2))
    wet = signal.fftconvolve(x, ir)[:len(x)]
    return x + mix * wet


def grains(seconds, rng, count, lo, hi, span, decay=0.003, density_decay=None, q=6.0):
    """`count` short resonant ticks between `lo` and `hi` Hz, spread over `span` seconds (more
    at the start when `density_decay` is set): crumbs, splinters, crackle."""
    out = silence(seconds)
    tick_len = 0.03
    for _ in range(count):
        at = rng.exponential(density_decay) if density_decay else rng.uniform(0, span)
        if at > span:
            continue
        f = math.exp(rng.uniform(math.log(lo), math.log(hi)))
        burst = rng.standard_normal(frames(tick_len)) * envelope(tick_len, 0.0003, decay * rng.uniform(0.5, 1.5))
        tick = resonator(burst, min(f, RATE * 0.45), q)
        level = rng.uniform(0.3, 1.0) * (math.exp(-at / span * 1.5) if density_decay else 1.0)
        place(out, tick / (np.max(np.abs(tick)) + 1e-9), at, level)
    return out


def noise(seconds, rng):
    return rng.standard_normal(frames(seconds))


def periodic_noise(seconds, rng, lo, hi):
    """Band-limited noise that loops seamlessly over its own length (made in the frequency domain)."""
    n = frames(seconds)
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    mag = np.where((freqs >= lo) & (freqs <= hi), 1.0, 0.0)
    # Soft band edges: a raised-cosine roll-off of a third of an octave either side.
    for edge, sign in ((lo, -1), (hi, 1)):
        band = (freqs > edge * 2 ** (-1 / 3)) & (freqs < edge * 2 ** (1 / 3))
        octs = np.log2(np.maximum(freqs[band], 1e-9) / edge) * 3 * sign
        mag[band] = np.maximum(mag[band], 0.5 * (1 - np.sin(np.clip(octs, -1, 1) * np.pi / 2)))
    spectrum = mag * np.exp(2j * np.pi * rng.uniform(size=len(freqs)))
    x = np.fft.irfft(spectrum, n)
    return x / (np.std(x) + 1e-12)


def crack(seconds, rng, lo=1200, decay=0.006):
    """A broadband snap: the leading edge of a shot or a break."""
    return highpass(noise(seconds, rng), lo, 2) * envelope(seconds, 0.0002, decay)


def thump(seconds, start, end, decay, sweep=0.04):
    """A pitched low knock whose pitch falls from `start` to `end` Hz."""
    f = end + (start - end) * np.exp(-times(seconds) / sweep)
    return osc(f) * envelope(seconds, 0.001, decay)


def voice(seconds, rng, f0_start, f0_end, formants, breath=0.15, vibrato=5.5, depth=0.02):
    """A throat sound: a jittered glottal saw through vocal formants. `formants` lists
    (start Hz, end Hz, q, gain); each formant glides over the sound."""
    t = times(seconds)
    f0 = glide(seconds, f0_start, f0_end, 0.7)
    f0 = f0 * (1 + depth * np.sin(2 * np.pi * vibrato * t) + 0.01 * lowpass(noise(seconds, rng), 30, 1))
    src = osc(f0, "saw") + breath * noise(seconds, rng)
    src = highpass(src, 250, 2)  # the throat's energy sits in the formants, not the fundamental
    out = np.zeros_like(src)
    # Formants glide: filter in short overlapping pieces with interpolated centres.
    piece = frames(0.02)
    window = np.hanning(2 * piece)
    for i in range(0, len(src), piece):
        u = i / max(len(src) - 1, 1)
        seg = src[max(0, i - piece):i + piece]
        acc = np.zeros_like(seg)
        for f_a, f_b, q, g in formants:
            acc += g * resonator(seg, f_a + (f_b - f_a) * u, q)
        w = window[:len(seg)] if i >= piece else window[piece - i:piece - i + len(seg)]
        out[max(0, i - piece):max(0, i - piece) + len(seg)] += acc * w[:len(seg)]
    return out


def note_freq(name):
    """'A4' -> 440 Hz; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


# ---------------------------------------------------------------- the effects


def shoot(rng):
    """The rifle: the trigger's click, the muzzle's crack and body, the range's tail."""
    length = 1.1
    out = silence(length)
    click = resonator(noise(0.02, rng) * envelope(0.02, 0.0001, 0.0015), 3400, 8) * 0.7
    click += resonator(noise(0.02, rng) * envelope(0.02, 0.0001, 0.001), 6200, 6) * 0.4
    place(out, click, 0.0, 1.0)
    place(out, crack(0.2, rng, 900, 0.012), 0.012, 1.6)
    body = bandpass(noise(0.3, rng), 250, 2400) * envelope(0.3, 0.0005, 0.035)
    place(out, body, 0.012, 1.4)
    place(out, thump(0.3, 160, 55, 0.05), 0.012, 0.35)
    tail = bandpass(noise(1.0, rng), 350, 3200) * envelope(1.0, 0.01, 0.22)
    place(out, tail, 0.02, 0.22)
    out = np.tanh(out * 1.5)
    return reverb(out, rng, 1.0, 0.35, 3000, 0.03)


def hit(rng):
    """A bullet striking home: a snap, a slap of flesh, a short thud and a few crumbs."""
    length = 0.5
    out = silence(length)
    place(out, crack(0.1, rng, 1800, 0.004), 0.0, 1.2)
    slap = bandpass(noise(0.2, rng), 500, 3000) * envelope(0.2, 0.0005, 0.03)
    place(out, slap, 0.002, 1.2)
    place(out, thump(0.3, 220, 90, 0.05), 0.002, 0.4)
    place(out, grains(0.3, rng, 10, 1500, 5000, 0.15, 0.003, 0.04), 0.01, 0.25)
    return reverb(out, rng, 0.5, 0.15)


def head_shot(rng):
    """A head shot: a harder double crunch and a bright ring that says 'that one counted'."""
    length = 0.9
    out = silence(length)
    place(out, crack(0.1, rng, 1500, 0.006), 0.0, 1.4)
    place(out, crack(0.1, rng, 2000, 0.004), 0.018, 1.0)
    crunch = bandpass(noise(0.3, rng), 700, 4000) * envelope(0.3, 0.0005, 0.04)
    place(out, crunch, 0.003, 1.0)
    t = times(0.8)
    ring = sum(g * np.sin(2 * np.pi * f * t) * np.exp(-t / d)
               for f, g, d in ((1568, 0.5, 0.25), (2352 * 1.003, 0.35, 0.18), (3136 * 0.998, 0.25, 0.12),
                               (4705, 0.12, 0.07)))
    place(out, ring * envelope(0.8, 0.003, 10), 0.03, 0.5)
    return reverb(out, rng, 0.6, 0.2)


def player_damaged(rng):
    """The player is struck (a rock, an arrow, a blow): a heavy thud, a crunch and a grunt."""
    length = 0.7
    out = silence(length)
    place(out, thump(0.4, 140, 55, 0.09), 0.0, 0.45)
    hit_body = bandpass(noise(0.3, rng), 400, 2200) * envelope(0.3, 0.001, 0.05)
    place(out, hit_body, 0.0, 1.3)
    place(out, crack(0.1, rng, 1500, 0.005), 0.0, 0.6)
    grunt = voice(0.28, rng, 190, 125, [(650, 560, 5, 1.0), (1150, 1000, 6, 0.6), (2500, 2400, 8, 0.3)],
                  breath=0.3)
    place(out, fade_out(grunt * envelope(0.28, 0.015, 0.09, 0.06), 0.08), 0.05, 0.9)
    return reverb(out, rng, 0.5, 0.15)


def tall_death(f0, end, vowel_shift, seed_length):
    """A giant's dying groan, then the body meeting the ground."""
    def make(rng):
        length = seed_length
        out = silence(length)
        groan_len = length - 0.45
        formants = [(760, 520 * vowel_shift, 6, 1.0), (1250, 880 * vowel_shift, 7, 0.55), (2500, 2300, 9, 0.25),
                    (3300, 3100, 10, 0.12)]
        groan = voice(groan_len, rng, f0, end, formants, breath=0.25, vibrato=4.5, depth=0.03)
        groan = fade_out(groan * envelope(groan_len, 0.08, groan_len * 0.3, groan_len * 0.35), 0.25)
        place(out, groan, 0.0, 1.0)
        fall = length - 0.42
        place(out, thump(0.4, 110, 45, 0.1), fall, 0.5)
        place(out, bandpass(noise(0.4, rng), 300, 1800) * envelope(0.4, 0.002, 0.07), fall, 0.9)
        place(out, grains(0.4, rng, 14, 800, 3500, 0.25, 0.004, 0.08), fall + 0.01, 0.3)
        return reverb(out, rng, 1.0, 0.25, 3500)
    return make


def small_death(f0, end, seconds):
    """A small enemy's cry as it drops."""
    def make(rng):
        out = silence(seconds)
        cry_len = seconds - 0.1
        formants = [(900, 700, 6, 1.0), (1500, 1150, 7, 0.6), (2900, 2600, 9, 0.3)]
        cry = voice(cry_len, rng, f0, end, formants, breath=0.2, vibrato=7, depth=0.03)
        place(out, fade_out(cry * envelope(cry_len, 0.01, cry_len * 0.3, cry_len * 0.3), 0.12), 0.0, 1.0)
        place(out, bandpass(noise(0.15, rng), 500, 2500) * envelope(0.15, 0.001, 0.03), cry_len - 0.05, 0.35)
        return reverb(out, rng, 0.6, 0.18)
    return make


def explosion(rng):
    """A barrel going up: a snap, a roar that rolls off, crackle and falling debris."""
    length = 2.6
    out = silence(length)
    place(out, crack(0.2, rng, 600, 0.02), 0.0, 1.5)
    roar = bandpass(noise(1.8, rng), 400, 3500) * envelope(1.8, 0.006, 0.35)
    place(out, roar, 0.0, 1.2)
    boom = lowpass(noise(1.5, rng), 180, 2) * envelope(1.5, 0.004, 0.35) * 3
    place(out, boom + thump(1.5, 90, 38, 0.4) * 0.8, 0.0, 0.8)
    place(out, grains(2.0, rng, 160, 900, 6500, 1.6, 0.002, 0.5), 0.02, 0.7)
    place(out, grains(1.2, rng, 22, 1200, 4500, 1.0, 0.005), 0.7, 0.35)  # debris landing
    out = np.tanh(out * 1.3)
    return reverb(out, rng, 1.6, 0.4, 2800, 0.04)


def rock_break(rng):
    """A rock shot apart: a crack, a gritty crunch and the crumbs scattering."""
    length = 0.9
    out = silence(length)
    place(out, crack(0.1, rng, 900, 0.008), 0.0, 1.4)
    crunch = bandpass(noise(0.4, rng), 600, 3800) * envelope(0.4, 0.001, 0.07)
    place(out, crunch, 0.0, 1.0)
    place(out, thump(0.3, 180, 80, 0.05), 0.0, 0.3)
    place(out, grains(0.8, rng, 60, 900, 5500, 0.7, 0.003, 0.15), 0.01, 0.8)
    return reverb(out, rng, 0.6, 0.2)


def impact_wood(rng):
    """A bullet into wood: the knock of the grain's modes and a splinter."""
    length = 0.5
    out = silence(length)
    burst = noise(0.3, rng) * envelope(0.3, 0.0003, 0.004)
    modes = sum(g * resonator(burst, f, q) for f, g, q in ((430, 0.6, 14), (960, 1.0, 18), (1720, 0.7, 20),
                                                            (2650, 0.4, 22)))
    place(out, modes * envelope(0.3, 0.0005, 0.07), 0.0, 1.0)
    place(out, crack(0.1, rng, 2000, 0.003), 0.0, 0.5)
    place(out, grains(0.3, rng, 12, 1500, 4500, 0.12, 0.002, 0.04), 0.005, 0.35)
    return reverb(out, rng, 0.4, 0.15)


def impact_metal(rng):
    """A bullet on a steel drum: a clank with the drum's inharmonic ring."""
    length = 1.0
    out = silence(length)
    t = times(0.9)
    ring = sum(g * np.sin(2 * np.pi * f * t + p) * np.exp(-t / d)
               for f, g, d, p in ((587, 0.7, 0.35, 0.3), (1293, 0.6, 0.28, 1.1), (2141, 0.45, 0.2, 2.0),
                                  (3177, 0.3, 0.14, 0.7), (4410, 0.2, 0.09, 2.6)))
    place(out, ring * envelope(0.9, 0.001, 10), 0.0, 0.7)
    place(out, crack(0.1, rng, 2500, 0.004), 0.0, 1.0)
    place(out, bandpass(noise(0.2, rng), 800, 5000) * envelope(0.2, 0.0005, 0.02), 0.0, 0.7)
    return reverb(out, rng, 0.7, 0.2)


def impact_stone(rng):
    """A bullet into stone, brick or hard ground: a dull crack and a spray of grit."""
    length = 0.5
    out = silence(length)
    place(out, crack(0.1, rng, 1000, 0.006), 0.0, 1.2)
    place(out, bandpass(noise(0.3, rng), 450, 2800) * envelope(0.3, 0.001, 0.035), 0.0, 1.0)
    place(out, thump(0.2, 200, 90, 0.03), 0.0, 0.25)
    place(out, grains(0.4, rng, 25, 1200, 6000, 0.3, 0.002, 0.08), 0.004, 0.5)
    return reverb(out, rng, 0.4, 0.15)


def cut(rng):
    """A limb coming off: a fast swish, a wet tear, a bone's snap."""
    length = 0.7
    out = silence(length)
    swish_len = 0.12
    swish = noise(swish_len, rng)
    pieces = []
    for i, f in enumerate(np.geomspace(4500, 900, 6)):
        seg = bandpass(swish, f * 0.7, f * 1.4)[i * len(swish) // 6:(i + 1) * len(swish) // 6]
        pieces.append(seg)
    swish = np.concatenate(pieces) * envelope(swish_len, 0.04, 0.04)
    place(out, swish, 0.0, 0.6)
    wet = bandpass(noise(0.35, rng), 350, 2500) * envelope(0.35, 0.002, 0.07)
    wet *= 0.6 + 0.4 * np.abs(lowpass(noise(0.35, rng), 40, 1)) * 3
    place(out, wet, 0.05, 1.2)
    place(out, crack(0.1, rng, 1600, 0.004), 0.06, 0.9)
    place(out, grains(0.4, rng, 14, 500, 2500, 0.2, 0.006, 0.08, q=3), 0.07, 0.4)
    return reverb(out, rng, 0.5, 0.15)


def rock_flight(rng):
    """A loop: the rush of a tumbling rock through the air (loudness follows its speed in game)."""
    length = 1.2
    t = times(length)
    rush = periodic_noise(length, rng, 420, 2200)
    tumble = 0.45 + 0.55 * np.sin(2.5 * np.pi * t) ** 2  # whirs 5 times a second, 6 times in the loop
    low = periodic_noise(length, rng, 150, 420) * 0.35
    return rush * tumble + low


def arrow_flight(rng):
    """A loop: an arrow's whistle and the flutter of its fletching."""
    length = 0.8
    t = times(length)
    whistle = periodic_noise(length, rng, 1700, 3200)
    air = periodic_noise(length, rng, 600, 1700) * 0.5
    flutter = 0.75 + 0.25 * np.sin(2 * np.pi * 15 * t)  # 12 flutters in the loop's length
    return (whistle + air) * flutter


def pluck(freq, seconds, rng, bright=3000.0, decay=0.35):
    """A plucked, slightly detuned string-synth note."""
    f = np.full(frames(seconds), freq)
    tone = osc(f, "saw") + 0.6 * osc(f * 1.004, "saw", 1.0) + 0.3 * osc(f * 2, "triangle", 0.5)
    return lowpass(tone, bright, 2) * envelope(seconds, 0.004, decay)


def clear_sting(rng):
    """Stage cleared: a bright rising arpeggio landing on a held major chord with sparkle."""
    length = 2.0
    out = silence(length)
    for i, n in enumerate(("C5", "E5", "G5", "C6")):
        place(out, pluck(note_freq(n), 0.5, rng, 5000, 0.12), i * 0.09, 0.8)
    for n in ("C5", "E5", "G5", "C6", "E6"):
        place(out, pluck(note_freq(n), 1.6, rng, 3500, 0.5), 0.38, 0.45)
    t = times(1.4)
    sparkle = sum(np.sin(2 * np.pi * note_freq(n) * t) * np.exp(-t / 0.4) for n in ("G6", "C7", "E7"))
    place(out, sparkle * envelope(1.4, 0.002, 10), 0.38, 0.15)
    out = highpass(out, 300, 2)
    return reverb(out, rng, 1.4, 0.35, 6000)


def fail_sting(rng):
    """Stage failed: a descending, muted horn line that sags at its end."""
    length = 2.0
    out = silence(length)
    notes = (("C5", 0.0, 0.3), ("B4", 0.32, 0.3), ("A#4", 0.64, 0.3), ("A4", 0.96, 0.95))
    for name, at, dur in notes:
        f = np.full(frames(dur), note_freq(name))
        if dur > 0.5:
            tt = times(dur)
            f = f * (1 + 0.012 * np.sin(2 * np.pi * 5.5 * tt) * np.minimum(tt / 0.3, 1)) * glide(dur, 1, 0.97, 3)
        tone = osc(f, "saw") + 0.5 * osc(f * 1.003, "saw", 0.7)
        wah = np.linspace(0, 1, len(tone))
        shaped = np.zeros_like(tone)
        block = frames(0.01)
        for i in range(0, len(tone), block):  # a cup mute opening and closing
            cutoff = 700 + 1600 * math.sin(math.pi * min(wah[i] * 1.6, 1.0))
            shaped[i:i + block] = lowpass(tone[max(0, i - block):i + block], cutoff, 2)[-len(tone[i:i + block]):]
        place(out, fade_out(shaped * envelope(dur, 0.03, dur * 0.6, dur * 0.4), 0.06), at, 0.7)
    out = highpass(out, 450, 2)
    return reverb(out, rng, 1.2, 0.3, 4000)


# ---------------------------------------------------------------- the music

BPM = 120
BARS = 16  # 32 s at 120 beats a minute, 4 beats a bar


def music(rng):
    """A 32-second loop: drums, bass, pads and a lead, its tail wrapped to its start so it loops."""
    beat = 60.0 / BPM
    bar = 4 * beat
    loop = BARS * bar
    out = np.zeros(frames(loop + 3.0))
    chords = [("A3", "C4", "E4"), ("F3", "A3", "C4"), ("C4", "E4", "G4"), ("G3", "B3", "D4")]
    roots = ["A2", "F2", "C3", "G2"]
    kick = thump(0.4, 130, 48, 0.14) + 0.4 * crack(0.4, rng, 3000, 0.002)
    snare = bandpass(noise(0.3, rng), 900, 6000) * envelope(0.3, 0.001, 0.07) + 0.5 * thump(0.3, 240, 180, 0.04)
    hat = highpass(noise(0.1, rng), 7000, 2) * envelope(0.1, 0.0005, 0.012)
    open_hat = highpass(noise(0.3, rng), 6500, 2) * envelope(0.3, 0.001, 0.08)
    melody = ["E5", "D5", "C5", "D5", "E5", "G5", "E5", "D5", "C5", "A4", "C5", "D5", "E5", "D5", "C5", "A4"]
    for b in range(BARS):
        start = b * bar
        chord = chords[(b // 2) % 4]
        root = roots[(b // 2) % 4]
        intro = b < 2
        for k in range(4):
            place(out, kick, start + k * beat, 0.0 if intro and k % 2 else 0.9)
            if k % 2 == 1:
                place(out, snare, start + k * beat, 0.0 if intro else 0.55)
        for e in range(8):
            place(out, hat if e % 2 == 0 else open_hat, start + e * beat / 2, 0.12 if e % 2 == 0 else 0.08)
        # Bass: eighth notes on the root, an octave jump on the last of each bar.
        for e in range(8):
            f = note_freq(root) * (2 if e == 7 else 1)
            bass = lowpass(osc(np.full(frames(beat / 2), f), "saw"), 900, 2) * envelope(beat / 2, 0.003, 0.12)
            place(out, bass, start + e * beat / 2, 0.45)
        # Pads: the chord held over the bar, slow attack.
        pad_len = bar + 0.3
        pad = sum(lowpass(osc(np.full(frames(pad_len), note_freq(n) * d), "saw", p), 1800, 2)
                  for n in chord for d, p in ((1.0, 0.0), (1.005, 1.3)))
        place(out, pad * envelope(pad_len, 0.4, 0.3, bar - 0.5), start, 0.08)
        # Arpeggio: sixteenths over the chord, an octave up.
        for s in range(16):
            n = chord[s % 3]
            f = note_freq(n) * 2
            place(out, pluck(f, 0.2, rng, 4000, 0.06), start + s * beat / 4, 0.12 if b >= 4 else 0.0)
        # Lead: one note a beat in the second half of the loop.
        if b >= 8:
            for k in range(4):
                n = melody[((b - 8) * 4 + k) % len(melody)]
                place(out, pluck(note_freq(n), beat * 0.95, rng, 3500, 0.25), start + k * beat, 0.3)
    # Whatever rings past the loop's end sounds again at its start.
    n = frames(loop)
    tail = out[n:]
    out = out[:n].copy()
    out[:len(tail)] += tail
    return reverb_loop(out, rng)


def reverb_loop(x, rng, seconds=1.2, mix=0.2):
    """A reverb that wraps around the loop (circular convolution), so the loop stays seamless."""
    ir = rng.standard_normal(frames(seconds)) * np.exp(-times(seconds) / (seconds / 6.9))
    ir = lowpass(ir, 3500, 1)
    ir /= np.sqrt(np.sum(ir ** 2))
    full = np.zeros(len(x))
    full[:len(ir)] = ir
    wet = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(full), len(x))
    return x + mix * wet


# ---------------------------------------------------------------- the set

# name -> (maker, effect?, loop?). Effects must keep MIN_SHARE_ABOVE_400 above 400 Hz.
CLIPS = {
    "Shoot": (shoot, True),
    "Hit": (hit, True),
    "HeadShot": (head_shot, True),
    "PlayerDamaged": (player_damaged, True),
    "TallDeath1": (tall_death(120, 72, 1.0, 1.5), True),
    "TallDeath2": (tall_death(105, 65, 0.92, 1.6), True),
    "TallDeath3": (tall_death(135, 80, 1.08, 1.4), True),
    "SmallDeath1": (small_death(340, 210, 0.55), True),
    "SmallDeath2": (small_death(300, 190, 0.6), True),
    "SmallDeath3": (small_death(380, 240, 0.5), True),
    "Explosion": (explosion, True),
    "RockBreak": (rock_break, True),
    "ImpactWood": (impact_wood, True),
    "ImpactMetal": (impact_metal, True),
    "ImpactStone": (impact_stone, True),
    "Cut": (cut, True),
    "RockFlight": (rock_flight, True),
    "ArrowFlight": (arrow_flight, True),
    "StageClear": (clear_sting, True),
    "StageFail": (fail_sting, True),
    "Music": (music, False),
}
LOOPS = {"RockFlight", "ArrowFlight", "Music"}


def soft_limit(x, ceiling):
    """Leaves the signal alone below 60 % of `ceiling` and bends peaks smoothly under it."""
    knee = 0.6 * ceiling
    mag = np.abs(x)
    over = mag > knee
    out = x.copy()
    out[over] = np.sign(x[over]) * (knee + (ceiling - knee) * np.tanh((mag[over] - knee) / (ceiling - knee)))
    return out


def master(x, loop):
    """DC and rumble off, loudness to LOUDNESS_LUFS, peaks under PEAK_CEILING, and a fade at each end
    of a one-shot so it starts and stops without a click (a fraction of a millisecond at the start,
    short enough to keep the attack of a click or a crack)."""
    x = highpass(x, 40, 2) if not loop else x - np.mean(x)
    for _ in range(10):
        gain = 10 ** ((LOUDNESS_LUFS - loudness.integrated_lufs(x, RATE)) / 20)
        x = soft_limit(x * gain, PEAK_CEILING)
    if not loop:
        fade = frames(0.0003)
        x[:fade] *= np.linspace(0, 1, fade)
        end = frames(0.03)
        x[-end:] *= np.linspace(1, 0, end)
    return x


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav, ogg, name, quality):
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "--quiet", "-q", str(quality), "--serial", str(serial), "-o", ogg, wav], check=True)


def render(name):
    maker, effect = CLIPS[name]
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    x = master(maker(rng), name in LOOPS)
    if effect:
        share = loudness.share_above(x, RATE)
        if share < MIN_SHARE_ABOVE_400:
            raise SystemExit(f"sfxgen: {name} has {share:.0%} of its energy above 400 Hz; a phone speaker needs "
                             f"at least {MIN_SHARE_ABOVE_400:.0%}")
    return x


def build(out_dir, names):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, render(name))
            encode(wav, os.path.join(out_dir, name + ".ogg"), name, EFFECT_QUALITY if CLIPS[name][1] else MUSIC_QUALITY)


def check(sounds_dir):
    """Renders the set into a temporary folder and compares it with the committed one."""
    with tempfile.TemporaryDirectory() as tmp:
        build(tmp, sorted(CLIPS))
        stale = []
        for name in sorted(CLIPS):
            committed = os.path.join(sounds_dir, name + ".ogg")
            if not os.path.exists(committed):
                stale.append(f"{name}.ogg is missing")
                continue
            with open(committed, "rb") as a, open(os.path.join(tmp, name + ".ogg"), "rb") as b:
                if a.read() != b.read():
                    stale.append(f"{name}.ogg differs from what the tool makes")
        made = {n + ".ogg" for n in CLIPS}
        for f in sorted(os.listdir(sounds_dir)):
            if f.endswith((".ogg", ".wav")) and f not in made:
                stale.append(f"{f} is not made by the tool")
    if stale:
        print("sfxgen: the committed clips are not current (run app/tools/sfxgen/sfxgen.py):", file=sys.stderr)
        for s in stale:
            print("  " + s, file=sys.stderr)
        return 1
    print(f"sfxgen: all {len(CLIPS)} clips are current")
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "..", "assets", "Sounds"))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=default_out)
    p.add_argument("--check", action="store_true", help="compare the committed clips with a fresh render")
    p.add_argument("names", nargs="*", help="clips to make (all by default)")
    args = p.parse_args()
    if shutil.which("oggenc") is None:
        print("sfxgen: oggenc (vorbis-tools) is not installed; scripts/setup installs it", file=sys.stderr)
        return 77 if args.check else 1
    if args.check:
        return check(args.out)
    build(args.out, args.names or sorted(CLIPS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
