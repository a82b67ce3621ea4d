#!/usr/bin/env python3
"""Writes the game's short sound clips as 16-bit mono WAV files under assets/Sound/ (standard library only).

Every clip is made from a few plain pieces: tones with pitch glides, filtered noise bursts, and envelopes,
seeded so the files come out the same on every run."""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sound")


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))


def n(seconds):
    return int(seconds * RATE)


def env(i, total, attack=0.01, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    left = (total - i) / RATE
    r = min(1.0, left / release) if release > 0 else 1.0
    return a * r


def tone(seconds, f0, f1=None, shape="sine", vol=0.6, attack=0.01, release=0.2):
    f1 = f0 if f1 is None else f1
    total, phase, out = n(seconds), 0.0, []
    for i in range(total):
        f = f0 + (f1 - f0) * i / max(1, total - 1)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
        elif shape == "saw":
            v = (phase / math.pi) % 2 - 1
        elif shape == "tri":
            v = 2 * abs((phase / math.pi) % 2 - 1) - 1
        else:
            v = math.sin(phase)
        out.append(v * vol * env(i, total, attack, release))
    return out


def noise(seconds, vol=0.6, smooth=0.0, attack=0.002, release=0.3, seed=1):
    rng = random.Random(seed)
    total, last, out = n(seconds), 0.0, []
    for i in range(total):
        last = last * smooth + rng.uniform(-1, 1) * (1 - smooth)
        out.append(last * vol * env(i, total, attack, release))
    return out


def mix(*parts, at=None):
    at = at or [0.0] * len(parts)
    length = max(n(a) + len(p) for p, a in zip(parts, at))
    out = [0.0] * length
    for p, a in zip(parts, at):
        o = n(a)
        for i, s in enumerate(p):
            out[o + i] += s
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def notes(freqs, each, shape="square", vol=0.35):
    return seq(*[tone(each, f, shape=shape, vol=vol, release=each * 0.5) for f in freqs])


C5, D5, E5, G5, A5, C6, E6, G6 = 523.3, 587.3, 659.3, 784.0, 880.0, 1046.5, 1318.5, 1568.0

write("Boom", mix(noise(1.1, 0.9, smooth=0.85, release=0.9, seed=2), tone(0.6, 90, 35, vol=0.8, release=0.5)))
write("BoomHit", mix(noise(0.6, 0.9, smooth=0.75, release=0.5, seed=3), tone(0.35, 140, 50, vol=0.6)))
write("Gogogo", seq(*[mix(tone(0.16, 330, 420, "saw", 0.4), noise(0.16, 0.1, 0.5, seed=4)) + [0.0] * n(0.06) for _ in range(3)]))
write("MissionCompleted", notes([C5, E5, G5, C6, G5, C6], 0.12) + tone(0.5, C6, shape="square", vol=0.35, release=0.4))
write("GameoverWin", notes([G5, A5, C6, E6, G6], 0.1) + tone(0.6, C6 * 2, shape="tri", vol=0.4, release=0.5))
write("Perfect", notes([E6, G6], 0.08, "tri") + tone(0.3, C6 * 2, shape="tri", vol=0.4))
write("ReadyToFire", seq(tone(0.08, 880, shape="square", vol=0.3), [0.0] * n(0.05), tone(0.12, 1320, shape="square", vol=0.3)))
write("bomberfly", mix(tone(2.0, 95, 80, "saw", 0.35, attack=0.4, release=0.8), noise(2.0, 0.2, 0.93, attack=0.4, release=0.8, seed=5)))
write("fighterfly", mix(tone(1.5, 700, 300, "saw", 0.25, attack=0.1, release=0.6), noise(1.5, 0.35, 0.6, attack=0.1, release=0.7, seed=6)))
write("bomberbombing", seq(*[mix(tone(0.18, 900, 300, "sine", 0.3), noise(0.18, 0.3, 0.8, seed=7 + k)) for k in range(4)]))
write("rocket", mix(noise(1.0, 0.6, 0.5, attack=0.02, release=0.5, seed=11), tone(1.0, 200, 600, "saw", 0.2)))
write("button", tone(0.06, 1200, 900, "tri", 0.5, attack=0.002, release=0.04))
write("buildcp", notes([C5, G5, C6], 0.09, "tri", 0.45))
write("buildGold", seq(*[tone(0.07, 1500 + 120 * k, shape="tri", vol=0.3, release=0.05) for k in range(6)]))
write("upgrade", seq(tone(0.35, 400, 1200, "square", 0.25, release=0.1), tone(0.2, 1200, shape="tri", vol=0.4)))
write("npc", mix(noise(0.3, 0.7, 0.7, release=0.25, seed=12), tone(0.2, 220, 110, vol=0.4)))
write("tank", mix(noise(0.7, 0.9, 0.9, release=0.6, seed=13), tone(0.5, 70, 30, "saw", 0.6)))
write("di", tone(0.12, 1760, shape="sine", vol=0.5, release=0.08))
write("huadong", seq(*[tone(0.04, 600 + 80 * k, shape="tri", vol=0.3, release=0.03) for k in range(8)]))
# Background music: a gentle loop of whole bars, so it repeats without a seam.
bar = []
for root in (220.0, 174.6, 196.0, 164.8):
    chord = mix(tone(1.0, root, shape="tri", vol=0.18, attack=0.05, release=0.3),
                tone(1.0, root * 1.5, shape="tri", vol=0.12, attack=0.05, release=0.3),
                tone(1.0, root * 2, shape="sine", vol=0.1, attack=0.05, release=0.3))
    bar.extend(chord[:n(1.0)])
write("bgm", bar * 2)
print("sounds written to", os.path.normpath(OUT))
