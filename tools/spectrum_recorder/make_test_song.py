#!/usr/bin/env python3
"""Writes test_song.mp3, the song the build makes a spectrum recording of.

Eight seconds at 120 beats per minute, mono, 44100 Hz, CBR 64 kbit/s: a bass note and a chord of
bright sawtooth-like tones that change every bar, a kick on every beat and a noise hi-hat between
the beats, so that the spectrum bars have something to show across their whole range (about 430 Hz
to 13 kHz). Deterministic: the noise comes from a fixed seed.

Encoded with the LAME library (libmp3lame.so.0, from the Debian package libmp3lame0) through
ctypes, with LAME's Info tag so that a gapless decoder returns exactly the encoded frames.

Run from anywhere:  python3 tools/spectrum_recorder/make_test_song.py
"""
import ctypes
import math
import pathlib
import random

RATE = 44100
SECONDS = 8
FRAMES = RATE * SECONDS
BEAT = RATE // 2  # 120 beats per minute
MONO = 3  # LAME's MPEG_mode value for mono
CHORDS = [(220.0, 277.18, 329.63), (196.0, 246.94, 293.66), (174.61, 220.0, 261.63), (196.0, 246.94, 311.13)]

out_path = pathlib.Path(__file__).with_name("test_song.mp3")
rng = random.Random(11)


def tone(freq, t, harmonics=12):
    return sum(math.sin(2 * math.pi * freq * h * t) / h for h in range(1, harmonics + 1))


def sample(i):
    t = i / RATE
    beat, in_beat = divmod(i, BEAT)
    chord = CHORDS[(beat // 4) % len(CHORDS)]
    envelope = math.exp(-3.0 * in_beat / BEAT)
    value = 0.05 * envelope * sum(tone(f, t) for f in chord)
    value += 0.12 * math.sin(2 * math.pi * chord[0] / 2 * t)
    kick_t = in_beat / RATE
    value += 0.5 * math.exp(-kick_t * 30) * math.sin(2 * math.pi * (50 + 100 * math.exp(-kick_t * 40)) * kick_t)
    hat = in_beat - BEAT // 2
    if 0 <= hat < RATE // 20:
        value += 0.15 * math.exp(-hat / (RATE / 200)) * rng.uniform(-1, 1)
    return max(-1.0, min(1.0, value))


lame = ctypes.CDLL("libmp3lame.so.0")
lame.lame_init.restype = ctypes.c_void_p
lame.lame_get_lametag_frame.restype = ctypes.c_size_t
for fn in ("lame_set_in_samplerate", "lame_set_out_samplerate", "lame_set_num_channels",
           "lame_set_mode", "lame_set_brate", "lame_set_quality", "lame_set_bWriteVbrTag"):
    getattr(lame, fn).argtypes = [ctypes.c_void_p, ctypes.c_int]
lame.lame_init_params.argtypes = [ctypes.c_void_p]
lame.lame_encode_buffer_ieee_float.argtypes = [
    ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_float), ctypes.c_int,
    ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int]
lame.lame_encode_flush.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int]
lame.lame_get_lametag_frame.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_size_t]
lame.lame_close.argtypes = [ctypes.c_void_p]

gf = lame.lame_init()
lame.lame_set_in_samplerate(gf, RATE)
lame.lame_set_out_samplerate(gf, RATE)
lame.lame_set_num_channels(gf, 1)
lame.lame_set_mode(gf, MONO)
lame.lame_set_brate(gf, 64)
lame.lame_set_quality(gf, 2)
lame.lame_set_bWriteVbrTag(gf, 1)
if lame.lame_init_params(gf) < 0:
    raise SystemExit("lame_init_params failed")

pcm = (ctypes.c_float * FRAMES)(*[sample(i) for i in range(FRAMES)])
buffer_size = FRAMES + FRAMES // 4 + 7200
buffer = (ctypes.c_ubyte * buffer_size)()
encoded = bytearray()
n = lame.lame_encode_buffer_ieee_float(gf, pcm, pcm, FRAMES, buffer, buffer_size)
if n < 0:
    raise SystemExit(f"lame_encode_buffer_ieee_float failed: {n}")
encoded += bytes(buffer[:n])
n = lame.lame_encode_flush(gf, buffer, buffer_size)
if n < 0:
    raise SystemExit(f"lame_encode_flush failed: {n}")
encoded += bytes(buffer[:n])

# LAME leaves room for the Info tag in the first frame; fill it in now that the totals are known.
tag = (ctypes.c_ubyte * 4096)()
tag_size = lame.lame_get_lametag_frame(gf, tag, 4096)
if tag_size == 0 or tag_size > len(encoded):
    raise SystemExit("LAME wrote no Info tag")
encoded[:tag_size] = bytes(tag[:tag_size])
lame.lame_close(gf)
out_path.write_bytes(bytes(encoded))
print(f"{len(encoded)} bytes -> {out_path.name}")
