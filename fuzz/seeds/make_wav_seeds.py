#!/usr/bin/env python3
# Writes the WAV seeds of wav_fuzz: a few frames in every format the decoder reads.
import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wav_fuzz")
EXTENSIBLE_PCM = bytes.fromhex("0100000000001000800000aa00389b71")
EXTENSIBLE_FLOAT = bytes.fromhex("0300000000001000800000aa00389b71")


def sample_bytes(value, bits, is_float):
    if is_float:
        return struct.pack("<f", value)
    if bits == 8:
        return struct.pack("<B", int(128 + 100 * value))
    scale = {16: 20000, 24: 4000000, 32: 1000000000}[bits]
    return int(scale * value).to_bytes(bits // 8, "little", signed=True)


def write_wav(name, channels, rate, bits, frames, is_float=False, extensible=False):
    block = channels * bits // 8
    data = b"".join(sample_bytes(math.sin(i * 0.3 + c), bits, is_float)
                    for i in range(frames) for c in range(channels))
    tag = 0xFFFE if extensible else (3 if is_float else 1)
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    if extensible:
        fmt += struct.pack("<HHI", 22, bits, 3 if channels == 2 else 4)
        fmt += EXTENSIBLE_FLOAT if is_float else EXTENSIBLE_PCM
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


os.makedirs(HERE, exist_ok=True)
write_wav("mono_u8_8000.wav", 1, 8000, 8, 12)
write_wav("stereo_s16_44100.wav", 2, 44100, 16, 10)
write_wav("mono_s24_48000.wav", 1, 48000, 24, 10)
write_wav("stereo_s32_22050.wav", 2, 22050, 32, 8)
write_wav("mono_float_44100.wav", 1, 44100, 32, 8, is_float=True)
write_wav("stereo_extensible_s16.wav", 2, 44100, 16, 8, extensible=True)
