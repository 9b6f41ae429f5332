"""The demo's sounds, synthesised: a short beep effect and a looping tune
for the background music, 16-bit mono WAV files."""

import math
import os
import struct
import wave

RATE = 22050


def write_wav(path, samples):
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(32767 * s)) for s in samples))
    os.replace(tmp, path)


def tone(frequency, seconds, volume):
    """A sine note with a 10 ms attack and a linear fade to silence."""
    count = int(RATE * seconds)
    attack = RATE // 100
    for i in range(count):
        envelope = min(1.0, i / attack) * (1 - i / count)
        yield volume * envelope * math.sin(2 * math.pi * frequency * i / RATE)


def write_all(out):
    write_wav(os.path.join(out, "beep.wav"), tone(880, 0.2, 0.6))
    # Eight notes of a major arpeggio, a quarter second each.
    notes = [262, 330, 392, 523, 392, 330, 262, 196]
    write_wav(os.path.join(out, "tune.wav"), (s for n in notes for s in tone(n, 0.25, 0.4)))
