/*
 * Builds real PNG and WAV file bytes in memory for tests. EncodePng asks paint for every pixel row
 * by row, deflates the scanlines with zlib and frames them as IHDR, IDAT and IEND chunks; PutChunk
 * gives each chunk a big-endian length and a CRC-32. EncodeWavTone writes a 44-byte RIFF header of
 * little-endian fields, then one 16-bit sample per tick of a sine tone under a half-sine envelope.
 */
#include "media_files.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

void PutBigEndian32(std::string* out, uint32_t value) {
    // Most significant byte first: 0x0000010A becomes the bytes 00 00 01 0A.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

void PutLittleEndian(std::string* out, uint32_t value, int bytes) {
    // Least significant byte first, keeping only the low `bytes` bytes: 16000 with bytes 2 becomes
    // 80 3E.
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

void PutChunk(std::string* png, const char* type, const std::string& data) {
    PutBigEndian32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png->append(body);
    // The CRC covers the type and data but not the length field, as PNG chunks require.
    PutBigEndian32(png, static_cast<uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::string EncodePng(int width, int height, const std::function<Rgb(int x, int y)>& paint) {
    std::string raw;
    // Each row is one filter byte plus three bytes per pixel, so a width of 4 gives 13 bytes per
    // row.
    raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgb pixel = paint(x, y);
            raw.push_back(static_cast<char>(pixel.r));
            raw.push_back(static_cast<char>(pixel.g));
            raw.push_back(static_cast<char>(pixel.b));
        }
    }
    // compressBound is the worst case; compress2 lowers packedSize to the real length, which the
    // IDAT slice below relies on.
    uLongf packedSize = compressBound(raw.size());
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  raw.size(), 6) != Z_OK) {
        throw std::runtime_error("PNG compression failed");
    }
    std::string header;
    PutBigEndian32(&header, static_cast<uint32_t>(width));
    PutBigEndian32(&header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", std::string(packed.begin(), packed.begin() + packedSize));
    PutChunk(&png, "IEND", "");
    return png;
}

std::string EncodeWavTone(double seconds, double frequency, int sampleRate) {
    // Truncates: 0.5 s at 16000 Hz gives 8000 samples. Zero samples leaves the loop empty, so the
    // division by samples never runs.
    const uint32_t samples = static_cast<uint32_t>(seconds * sampleRate);
    std::string wav = "RIFF";
    // The RIFF size counts everything after its own field: 36 header bytes plus the data, so 32000
    // data bytes give 32036.
    PutLittleEndian(&wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    PutLittleEndian(&wav, 16, 4);
    PutLittleEndian(&wav, 1, 2);  // PCM
    PutLittleEndian(&wav, 1, 2);  // mono
    PutLittleEndian(&wav, static_cast<uint32_t>(sampleRate), 4);
    // Byte rate is sampleRate times 2 bytes per mono 16-bit frame; the next field, block align, is
    // the same 2 bytes.
    PutLittleEndian(&wav, static_cast<uint32_t>(sampleRate * 2), 4);
    PutLittleEndian(&wav, 2, 2);
    PutLittleEndian(&wav, 16, 2);
    wav += "data";
    PutLittleEndian(&wav, samples * 2, 4);
    const double pi = std::acos(-1.0);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Rises from 0 at the first sample to 1 halfway and falls back toward 0, so the tone
        // starts and ends near silence.
        const double envelope = std::sin(pi * i / samples);
        // A peak of 9000 stays well inside the int16 range of ±32767.
        const double value = 9000 * envelope * std::sin(2 * pi * frequency * t);
        // Going through int16_t keeps the two's-complement pattern of negative values: -1 is
        // written as FF FF.
        PutLittleEndian(&wav, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
    }
    return wav;
}

}  // namespace testsupport
