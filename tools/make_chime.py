#!/usr/bin/env python3
"""Synthesises the reminder chime: two soft bell partials (E6 and B6) with a
quick attack and an exponential decay, 0.8 s, then encodes it as a small MP3.

Run from the repository root: python3 tools/make_chime.py
Needs gstreamer1.0-tools and gstreamer1.0-plugins-good (lamemp3enc)."""

import math
import struct
import subprocess
import tempfile
import wave
from pathlib import Path

RATE = 22050
LENGTH = 0.8
OUT = Path("assets/sound/notification-sound.mp3")


def sample(t):
    attack = min(1.0, t / 0.01)
    decay = math.exp(-t * 5.0)
    tone = (0.6 * math.sin(2 * math.pi * 1318.5 * t)
            + 0.3 * math.sin(2 * math.pi * 1975.5 * t)
            + 0.1 * math.sin(2 * math.pi * 2637.0 * t) * math.exp(-t * 9.0))
    return 0.35 * attack * decay * tone  # soft: peaks well below full scale


def main():
    frames = b"".join(struct.pack("<h", int(32767 * sample(i / RATE)))
                      for i in range(int(RATE * LENGTH)))
    with tempfile.TemporaryDirectory() as folder:
        wav = Path(folder) / "chime.wav"
        with wave.open(str(wav), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(frames)
        OUT.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={wav}", "!", "wavparse", "!",
                        "audioconvert", "!", "lamemp3enc", "target=bitrate", "bitrate=48", "cbr=true",
                        "!", "filesink", f"location={OUT}"], check=True)
    print(f"{OUT}: {OUT.stat().st_size} bytes")


if __name__ == "__main__":
    main()
