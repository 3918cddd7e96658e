#!/usr/bin/python3
"""Measures sound clips: length, sample rate, sample peak, integrated loudness and the share of
their energy above 400 Hz (what a phone's speaker can play).

Loudness is the ITU-R BS.1770 integrated loudness (K-weighting, 400 ms blocks overlapping by 75 %,
the absolute gate at -70 LUFS and the relative gate 10 LU below), in LUFS. A clip shorter than one
block is measured as a single block of its own length, so short effects are not read as quieter
than they sound.

    /usr/bin/python3 app/tools/sfxgen/loudness.py assets/Sounds/*.ogg   # prints a Markdown table

Ogg files are decoded with oggdec (vorbis-tools); WAV files are read directly.
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
from scipy import signal

SPEAKER_CUTOFF_HZ = 400.0


def k_weighting(rate):
    """The two K-weighting biquads (a high shelf, then a high pass) for `rate`, as SOS rows."""
    # The filter's analogue prototype, so it holds at any sample rate, not only at 48 kHz.
    g, q, fc = 3.99984385397, 0.7071752369554193, 1681.9744509555319
    a = 10 ** (g / 40)
    w0 = 2 * math.pi * fc / rate
    alpha = math.sin(w0) / (2 * q)
    c = math.cos(w0)
    shelf = [a * ((a + 1) + (a - 1) * c + 2 * math.sqrt(a) * alpha), -2 * a * ((a - 1) + (a + 1) * c),
             a * ((a + 1) + (a - 1) * c - 2 * math.sqrt(a) * alpha), (a + 1) - (a - 1) * c + 2 * math.sqrt(a) * alpha,
             2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - 2 * math.sqrt(a) * alpha]
    q, fc = 0.5003270373253953, 38.13547087613982
    w0 = 2 * math.pi * fc / rate
    alpha = math.sin(w0) / (2 * q)
    c = math.cos(w0)
    high = [(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha]
    rows = []
    for b0, b1, b2, a0, a1, a2 in (shelf, high):
        rows.append([b0 / a0, b1 / a0, b2 / a0, 1.0, a1 / a0, a2 / a0])
    return np.array(rows)


def integrated_lufs(samples, rate):
    """BS.1770 integrated loudness of a mono or (frames, channels) signal; -inf when silent."""
    x = np.asarray(samples, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    y = signal.sosfilt(k_weighting(rate), x, axis=0)
    block = int(round(0.4 * rate))
    step = int(round(0.1 * rate))
    if len(y) <= block:
        powers = np.array([np.sum(np.mean(y ** 2, axis=0))])
    else:
        starts = range(0, len(y) - block + 1, step)
        powers = np.array([np.sum(np.mean(y[s:s + block] ** 2, axis=0)) for s in starts])
    with np.errstate(divide="ignore"):
        loud = -0.691 + 10 * np.log10(powers)
    kept = powers[loud > -70.0]
    if len(kept) == 0:
        return float("-inf")
    relative = -0.691 + 10 * math.log10(np.mean(kept)) - 10.0
    with np.errstate(divide="ignore"):
        kept = kept[-0.691 + 10 * np.log10(kept) > relative]
    return -0.691 + 10 * math.log10(np.mean(kept))


def share_above(samples, rate, cutoff=SPEAKER_CUTOFF_HZ):
    """Share of the signal's energy at frequencies above `cutoff`, in [0, 1]."""
    x = np.asarray(samples, dtype=np.float64)
    if x.ndim == 2:
        x = x.mean(axis=1)
    spectrum = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1.0 / rate)
    total = spectrum.sum()
    return float(spectrum[freqs > cutoff].sum() / total) if total > 0 else 0.0


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError(f"{path}: only 16-bit WAV files are measured")
    x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    return (x if channels == 1 else x.reshape(-1, channels)), rate


def read_clip(path):
    """Samples in [-1, 1] and the sample rate of a WAV or Ogg Vorbis file."""
    if not path.endswith(".ogg"):
        return read_wav(path)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "clip.wav")
        subprocess.run(["oggdec", "--quiet", "--output", out, path], check=True)
        return read_wav(out)


def measure(samples, rate):
    x = np.asarray(samples, dtype=np.float64)
    peak = float(np.max(np.abs(x))) if x.size else 0.0
    return {
        "seconds": len(x) / rate,
        "rate": rate,
        "peak_dbfs": 20 * math.log10(peak) if peak > 0 else float("-inf"),
        "lufs": integrated_lufs(x, rate),
        "above_400": share_above(x, rate),
    }


def main(paths):
    print("| clip | length (s) | rate (Hz) | peak (dBFS) | loudness (LUFS) | energy above 400 Hz |")
    print("|---|---:|---:|---:|---:|---:|")
    for path in paths:
        m = measure(*read_clip(path))
        name = os.path.splitext(os.path.basename(path))[0]
        print(f"| {name} | {m['seconds']:.2f} | {m['rate']} | {m['peak_dbfs']:.1f} | {m['lufs']:.1f} | "
              f"{100 * m['above_400']:.0f} % |")


if __name__ == "__main__":
    main(sys.argv[1:])
