/*
 * Encodes a captured frame as a complete bitmap in memory, then hands it to the file layer in one
 * call. encodeBmp24 trusts the frame's dimensions, so captureScreenshot checks them against the
 * pixel count first.
 */
#include "diagnostics/screenshot_bmp.h"

#include "platform/files.h"

namespace diagnostics {

namespace {

constexpr uint32_t kHeadersSize = 54;

// Stores the low byte first, as the format requires, whatever the machine's byte order: 0x1234
// becomes 34 12.
void put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

}  // namespace

std::vector<uint8_t> encodeBmp24(const platform::FramePixels& frame) {
    const auto width = static_cast<uint32_t>(frame.width);
    const auto height = static_cast<uint32_t>(frame.height);
    // Rounds a row up to whole 32-bit units: 5 pixels are 120 bits, (120 + 31) / 32 is 4 units, so
    // 16 bytes for 15 bytes of colour.
    const uint32_t stride = (width * 24 + 31) / 32 * 4;
    const uint32_t imageSize = height * stride;
    // The zero fill also supplies the row padding and the header fields that are not set below.
    std::vector<uint8_t> file(kHeadersSize + imageSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, kHeadersSize + imageSize);
    put32(file, 10, kHeadersSize);
    put32(file, 14, 40);
    put32(file, 18, width);
    put32(file, 22, height);  // positive: the rows are stored bottom-up
    put16(file, 26, 1);
    put16(file, 28, 24);
    put32(file, 34, imageSize);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = file.data() + kHeadersSize + static_cast<std::size_t>(height - 1 - y) * stride;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t rgb = frame.at(static_cast<int>(x), static_cast<int>(y));
            row[3 * x] = static_cast<uint8_t>(rgb);
            row[3 * x + 1] = static_cast<uint8_t>(rgb >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(rgb >> 16);
        }
    }
    return file;
}

bool captureScreenshot(const platform::FramePixels& frame, const std::string& path) {
    // The signs are tested first, since a negative dimension would turn into a huge size in the
    // cast.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
        return false;
    }
    const std::vector<uint8_t> file = encodeBmp24(frame);
    return platform::replaceFile(path.c_str(), file.data(), file.size());
}

}  // namespace diagnostics
