#!/usr/bin/env python3
"""Writes chirp_mono44100_10000frames.mp3, the MP3 the audio tests decode.

10000 frames of a sine sweeping linearly from 200 Hz to 2000 Hz at amplitude 0.5, mono, 44100 Hz,
CBR 64 kbit/s. A sweep rather than a steady tone, so that the tests can tell a decode shifted by the
encoder delay from an aligned one (a steady tone looks the same a whole number of periods later).
Encoded with the LAME library (libmp3lame.so.0, from the Debian package libmp3lame0) through ctypes,
because the `lame` command is not installed on the build machines. The first frame is LAME's Info
tag, which records the encoder delay and padding; a gapless decoder returns exactly the 10000 frames.

Run from anywhere:  python3 tests/data/audio/make_chirp_mp3.py
"""
import ctypes
import math
import pathlib

FRAMES = 10000
RATE = 44100
START_HZ = 200.0
END_HZ = 2000.0
AMPLITUDE = 0.5
MONO = 3  # LAME's MPEG_mode value for mono

out_path = pathlib.Path(__file__).with_name("chirp_mono44100_10000frames.mp3")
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
lame.lame_get_encoder_delay.argtypes = [ctypes.c_void_p]
lame.lame_get_encoder_padding.argtypes = [ctypes.c_void_p]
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



def chirp(i):
    t = i / RATE
    duration = FRAMES / RATE
    return AMPLITUDE * math.sin(2 * math.pi * (START_HZ * t + (END_HZ - START_HZ) * t * t / (2 * duration)))


pcm = (ctypes.c_float * FRAMES)(*[chirp(i) for i in range(FRAMES)])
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
print(f"delay {lame.lame_get_encoder_delay(gf)}, padding {lame.lame_get_encoder_padding(gf)}, "
      f"{len(encoded)} bytes -> {out_path.name}")
lame.lame_close(gf)
out_path.write_bytes(bytes(encoded))
