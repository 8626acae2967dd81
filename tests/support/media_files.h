#ifndef QUILLMARK_TESTS_SUPPORT_MEDIA_FILES_H
#define QUILLMARK_TESTS_SUPPORT_MEDIA_FILES_H

#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

struct Rgb {
    uint8_t r, g, b;
};

// A real PNG file (8-bit RGB) whose pixels come from paint(x, y).
std::string EncodePng(int width, int height, const std::function<Rgb(int x, int y)>& paint);

// A real WAV file (16-bit mono PCM) of a soft tone that rises and falls.
std::string EncodeWavTone(double seconds, double frequency, int sampleRate = 16000);

}  // namespace testsupport

#endif
