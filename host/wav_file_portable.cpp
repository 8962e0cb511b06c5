// WAV files without libsndfile (the Windows build has none): RIFF WAVE with PCM of 8 to 32 bits
// or IEEE float of 32 or 64 bits, plain or WAVE_FORMAT_EXTENSIBLE; written as 24-bit PCM. The
// sample scaling is libsndfile's, so both builds read and write the same values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/utf8_path.h"
#include "host/wav_file.h"

namespace host {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so neither alignment nor the machine's byte order matters. The top byte is
// widened first, since shifting it as an int could run into the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The zero defaults matter: a file without a usable "fmt " chunk keeps them, and supported() then
// turns it down.
struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

// One sample, normalized to -1..1 as libsndfile does it (integers divided by 2^(bits-1)).
float sampleAt(const unsigned char* p, const Format& format) {
    // Float samples pass through unscaled, so they can exceed -1..1. Anything but 32 bits is taken
    // as 64, which supported() has ensured.
    if (format.tag == kFormatFloat) {
        if (format.bits == 32) {
            const uint32_t bits = le32(p);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const uint64_t bits = le32(p) | (uint64_t(le32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return static_cast<float>(value);
    }
    switch (format.bits) {
    // 8-bit WAV samples are unsigned around 128: 0 gives -1.0, 128 gives 0 and 255 gives
    // 0.9921875.
    case 8: return static_cast<float>(int(p[0]) - 128) * (1.0f / 128.0f);
    case 16: return static_cast<float>(static_cast<int16_t>(le16(p))) * (1.0f / 32768.0f);
    case 24: {
        // The three bytes go to the top of the word so that their sign lands in bit 31, and the
        // shift back by 8 extends it: FF FF FF becomes 0xFFFFFF00, then -1.
        const int32_t value = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
        return static_cast<float>(value >> 8) * (1.0f / 8388608.0f);
    }
    default: return static_cast<float>(static_cast<double>(static_cast<int32_t>(le32(p))) * (1.0 / 2147483648.0));
    }
}

// Also guards the arithmetic in readAudioFile: at least one channel and 8 bits keep the frame size
// above zero for the division, and the rate cap keeps the cast to int in range.
bool supported(const Format& f) {
    if (f.channels < 1 || f.rate < 1 || f.rate > 1000000) return false;
    if (f.tag == kFormatFloat) return f.bits == 32 || f.bits == 64;
    return f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
}

}  // namespace

bool readAudioFile(const std::string& path, StereoAudio& audio, std::string& error) {
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": no such file";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "cannot read " + path + ": not a WAV file";
        return false;
    }
    Format format;
    const unsigned char* data = nullptr;
    std::size_t dataBytes = 0;
    // Walks the chunks after the 12-byte RIFF header. Decoding waits until the walk ends, so "fmt
    // " and "data" may come in either order, and a later chunk of the same kind replaces an
    // earlier one.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        const std::size_t length = size < available ? size : available;  // a cut file keeps what it has
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && length >= 16) {
            format.tag = le16(&bytes[body]);
            format.channels = le16(&bytes[body + 2]);
            format.rate = le32(&bytes[body + 4]);
            format.bits = le16(&bytes[body + 14]);
            // The extensible form keeps its real format tag at offset 24, hence the 26 bytes
            // needed. In a shorter chunk the tag stays extensible and is rejected below.
            if (format.tag == kFormatExtensible && length >= 26) format.tag = le16(&bytes[body + 24]);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            data = &bytes[body];
            dataBytes = length;
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next header at 26.
        at = body + length + (length & 1);
    }
    if (!supported(format) || data == nullptr) {
        error = "cannot read " + path + ": " + (data ? "unsupported sample format" : "no audio in it");
        return false;
    }
    const std::size_t sampleBytes = format.bits / 8u;
    const std::size_t frameBytes = sampleBytes * format.channels;
    // Rounds down, dropping an incomplete last frame: 20 bytes of 24-bit stereo hold 3 frames of 6
    // bytes, and 2 bytes are ignored.
    const std::size_t frames = dataBytes / frameBytes;
    audio.sampleRate = static_cast<int>(format.rate);
    audio.left.resize(frames);
    audio.right.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* frame = data + i * frameBytes;
        audio.left[i] = sampleAt(frame, format);
        audio.right[i] = sampleAt(frame + (format.channels > 1 ? sampleBytes : 0), format);
    }
    return true;
}

bool writeWavFile(const std::string& path, const StereoAudio& audio, std::string& error) {
    const std::size_t dataBytes = audio.frames() * 2 * 3;
    // The RIFF size field is 32 bits wide and counts 36 header bytes besides the samples, so the
    // sum has to fit.
    if (dataBytes > 0xFFFFFFFFu - 36) {
        error = "cannot write " + path + ": too long for a WAV file";
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    // Emits the low `count` bytes, lowest first. A negative 24-bit sample keeps its two's
    // complement form: -2 is stored as FE FF FF.
    const auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    const auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    put(static_cast<uint32_t>(36 + dataBytes), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(kFormatPcm, 2);
    put(2, 2);
    put(static_cast<uint32_t>(audio.sampleRate), 4);
    // Bytes per second, at 6 bytes per stereo frame: 48000 Hz gives 288000.
    put(static_cast<uint32_t>(audio.sampleRate) * 6u, 4);
    put(6, 2);
    put(24, 2);
    tag("data");
    put(static_cast<uint32_t>(dataBytes), 4);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        for (const float sample : {audio.left[i], audio.right[i]}) {
            // libsndfile's scale, clipped instead of wrapped.
            const float scaled = std::isfinite(sample) ? sample * 8388607.0f : 0.0f;
            // The limits are tested before rounding, so lrintf only sees values in 24-bit range. A
            // sample of 1.0 gives 8388607 and -1.0 gives -8388607; only lower input reaches
            // -8388608.
            const long value = scaled >= 8388607.0f ? 8388607L : scaled <= -8388608.0f ? -8388608L : std::lrintf(scaled);
            put(static_cast<uint32_t>(value), 3);
        }
    }
    // Opened only once all bytes are built, so a refusal for length leaves an existing file
    // untouched.
    std::ofstream out(platform::pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close() because closing flushes the buffer. The stream's error state persists,
    // so this one test also covers a failed open or write.
    if (!out) {
        error = "cannot write " + path + ": the disk refused the audio";
        return false;
    }
    return true;
}

}  // namespace host
