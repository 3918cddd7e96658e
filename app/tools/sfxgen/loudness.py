#!/usr/bin/python3
"""Measures sound clips: length, sample rate, sample peak, integrated loudness and the share of
their energy above 400 Hz (what a phone's speaker can play).

Loudness is the ITU-R BS.1770 integrated loudness (K-weighting, 400 ms blocks overlapping by 75 %,
the absolute gate at -70 LUFS and the relative gate 10 LU below), in LUFS. A clip shorter than one
block is measured as a single block of its own length, so short effects are not read as quieter
than they sound.

    /usr/bin/python3 app/tools/sfxgen/loudness.py assets/Sounds/*.ogg   # prints a Markdown table
    /usr/bin/python3 app/tools/sfxgen/loudness.py --self-test           # checks the meter itself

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
    """The two K-weighting biquads (a high shelf, then a high pass) for `rate`, as SOS rows.

    Designed from the filters' analogue prototypes (the parameters that give BS.1770's 48 kHz
    coefficients exactly), so they hold at 44.1 kHz too."""
    g, q, fc = 3.999843853973347, 0.7071752369554196, 1681.974450955533
    k = math.tan(math.pi * fc / rate)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 1.0,
             2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    q, fc = 0.5003270373238773, 38.13547087602444
    k = math.tan(math.pi * fc / rate)
    a0 = 1 + k / q + k * k
    high = [1.0, -2.0, 1.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return np.array([shelf, high])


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


def self_test():
    """Checks the meter against BS.1770's reference (a 997 Hz sine at full scale reads -3.01 LUFS)
    and the share above 400 Hz against pure tones. Returns the failures."""
    failures = []
    for rate in (44100, 48000):
        t = np.arange(3 * rate) / rate
        cases = [("997 Hz at 0 dBFS", np.sin(2 * np.pi * 997 * t), -3.01),
                 ("997 Hz at -20 dBFS", 0.1 * np.sin(2 * np.pi * 997 * t), -23.01),
                 ("997 Hz for 0.2 s", np.sin(2 * np.pi * 997 * t[:rate // 5]), -3.01)]
        for what, x, want in cases:
            got = integrated_lufs(x, rate)
            if abs(got - want) > 0.05:
                failures.append(f"{what} at {rate} Hz reads {got:.2f} LUFS, not {want:.2f}")
        if integrated_lufs(np.zeros(rate), rate) != float("-inf"):
            failures.append(f"silence at {rate} Hz is not -inf LUFS")
        for f, want in ((100, 0.0), (1000, 1.0)):
            got = share_above(np.sin(2 * np.pi * f * t), rate)
            if abs(got - want) > 0.01:
                failures.append(f"a {f} Hz tone at {rate} Hz has {got:.2f} of its energy above 400 Hz, not {want}")
    return failures


def main(paths):
    if paths == ["--self-test"]:
        failures = self_test()
        for f in failures:
            print("loudness: " + f, file=sys.stderr)
        print("loudness: the meter reads the reference tones" if not failures else "loudness: FAILED")
        return 1 if failures else 0
    print("| clip | length (s) | rate (Hz) | peak (dBFS) | loudness (LUFS) | energy above 400 Hz |")
    print("|---|---:|---:|---:|---:|---:|")
    for path in paths:
        m = measure(*read_clip(path))
        name = os.path.splitext(os.path.basename(path))[0]
        print(f"| {name} | {m['seconds']:.2f} | {m['rate']} | {m['peak_dbfs']:.1f} | {m['lufs']:.1f} | "
              f"{100 * m['above_400']:.0f} % |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
