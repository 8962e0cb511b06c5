// The host tool's own WAV reader and writer (the Windows build has no libsndfile).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/wav_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low `count` bytes of the value, lowest first, as RIFF stores its numbers: put(b,
// 0x1234, 2) appends 0x34, then 0x12. `count` may be at most 4, because shifting a 32-bit value by
// 32 or more is undefined.
void put(Bytes& b, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) b.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void tag(Bytes& b, const char* text) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(text[i]));
}

// A WAV file with the given format chunk fields and sample bytes.
Bytes wav(uint16_t formatTag, uint16_t channels, uint16_t bits, const Bytes& samples, bool extensible = false) {
    Bytes b;
    tag(b, "RIFF");
    put(b, 0, 4);  // readers must not rely on the RIFF size
    tag(b, "WAVE");
    tag(b, "LIST");  // a chunk to skip, of odd size with its pad byte
    put(b, 3, 4);
    // Three letters and a zero top byte: the size above counts 3, the fourth is the pad. A reader
    // that steps on by 3 alone lands one byte before "fmt ".
    put(b, 'a' | ('b' << 8) | ('c' << 16), 4);
    tag(b, "fmt ");
    // 40 is the plain 16 bytes, a 2-byte extension size and 22 bytes of extension. In that form
    // the outer tag is 0xFFFE and the real format tag moves into the sub-format field.
    put(b, extensible ? 40 : 16, 4);
    put(b, extensible ? 0xFFFE : formatTag, 2);
    put(b, channels, 2);
    put(b, 44100, 4);
    put(b, 44100u * channels * bits / 8, 4);
    put(b, channels * bits / 8, 2);
    put(b, bits, 2);
    if (extensible) {
        // The 22 bytes that follow: 2 for the valid bits, 4 for the speaker mask (3 is front left
        // and front right) and 16 for the sub-format.
        put(b, 22, 2);
        put(b, bits, 2);
        put(b, 3, 4);
        put(b, formatTag, 2);
        for (int i = 0; i < 7; ++i) put(b, 0, 2);  // the rest of the sub-format GUID
    }
    tag(b, "data");
    put(b, static_cast<uint32_t>(samples.size()), 4);
    for (const unsigned char byte : samples) b.push_back(byte);
    return b;
}

// Gives each test an empty folder and removes it afterwards. The process id in its name keeps test
// programs that run at the same time apart.
class WavFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("nimbraverb-wav-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The temporary stream closes at the end of its statement, so the bytes are in the file before
    // the path is returned. Each call overwrites the same in.wav, so a case has to be read before
    // the next is written.
    std::string write(const Bytes& bytes) {
        const std::string path = (folder / "in.wav").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::filesystem::path folder;
};

// Each file holds one frame whose values are exact in a float, so plain equality works. 16-bit
// 0xC000 is -16384 / 32768 = -0.5, copied to both sides for mono; 8-bit is unsigned around 128, so
// 192 gives 64 / 128 = 0.5; 24-bit 0x400000 / 0x800000 is 0.5. Of three channels the first two are
// kept.
TEST_F(WavFiles, EveryFormatReadsAsLibsndfileScalesIt) {
    float half = 0.5f;
    uint32_t halfBits;
    std::memcpy(&halfBits, &half, 4);
    Bytes floatStereo;
    put(floatStereo, halfBits, 4);
    put(floatStereo, 0xBF800000u, 4);  // -1.0f
    struct Case {
        const char* name;
        Bytes file;
        float left;
        float right;
    };
    const Case cases[] = {
        {"pcm16 mono doubled", wav(1, 1, 16, {0x00, 0xC0}), -0.5f, -0.5f},
        {"pcm8", wav(1, 2, 8, {192, 64}), 0.5f, -0.5f},
        {"pcm24", wav(1, 2, 24, {0, 0, 0x40, 0, 0, 0x80}), 0.5f, -1.0f},
        {"pcm24 extensible", wav(1, 2, 24, {0, 0, 0x40, 0, 0, 0x80}, true), 0.5f, -1.0f},
        {"pcm32", wav(1, 2, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}), 0.5f, -0.5f},
        {"float32", wav(3, 2, 32, floatStereo), 0.5f, -1.0f},
        {"float64 of three channels", wav(3, 3, 64, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF,
                                                    0, 0, 0, 0, 0, 0, 0, 0}), 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        host::StereoAudio audio;
        std::string error;
        ASSERT_TRUE(host::readAudioFile(write(c.file), audio, error)) << c.name << ": " << error;
        // Must stop the test on failure, since the checks below index the first sample.
        ASSERT_EQ(audio.frames(), 1u) << c.name;
        EXPECT_EQ(audio.sampleRate, 44100) << c.name;
        EXPECT_EQ(audio.left[0], c.left) << c.name;
        EXPECT_EQ(audio.right[0], c.right) << c.name;
    }
}

TEST_F(WavFiles, BadFilesAreRefusedWithAReason) {
    // With no samples the data chunk is just its 8-byte header at the very end, so cutting 8 bytes
    // leaves a file that stops after the format chunk.
    Bytes noData = wav(1, 2, 16, {});
    noData.resize(noData.size() - 8);  // drop the data chunk's header
    const std::pair<const char*, Bytes> cases[] = {
        {"not a WAV file", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no audio in it", noData},
        {"unsupported sample format", wav(1, 2, 12, {0, 0, 0})},
        {"unsupported sample format", wav(2, 2, 16, {0, 0, 0, 0})},  // ADPCM
    };
    for (const auto& [reason, bytes] : cases) {
        host::StereoAudio audio;
        std::string error;
        EXPECT_FALSE(host::readAudioFile(write(bytes), audio, error)) << reason;
        // The reason only has to occur somewhere in the message, which may say more around it.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    host::StereoAudio audio;
    std::string error;
    EXPECT_FALSE(host::readAudioFile((folder / "absent.wav").string(), audio, error));
}

TEST_F(WavFiles, WritingGives24BitPcmThatReadsBackClippedNotWrapped) {
    host::StereoAudio audio;
    audio.sampleRate = 96000;
    audio.left = {0.5f, 1.5f, -3.0f, 0.25f};
    audio.right = {-0.5f, 0.0f, 1.0f, -1.0f};
    const std::string path = (folder / "out.wav").string();
    std::string error;
    ASSERT_TRUE(host::writeWavFile(path, audio, error)) << error;
    // 44 header bytes (12 for RIFF and WAVE, 24 for the format chunk, 8 for the data header), then
    // 4 frames of two 3-byte samples: 68 in all.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 4 * 6);
    host::StereoAudio back;
    ASSERT_TRUE(host::readAudioFile(path, back, error)) << error;
    EXPECT_EQ(back.sampleRate, 96000);
    const float top = 8388607.0f / 8388608.0f;
    // The values fit a scale of 8388607, rounding, then a clamp to the 24-bit range: 0.5 gives
    // 4194303.5, stored as 4194304; 1.5 stops at 8388607; -3.0 stops at -8388608, which reads as
    // -1.0. An input of exactly -1.0 becomes -8388607, hence -top on the right.
    EXPECT_EQ(back.left, (std::vector<float>{4194304.0f / 8388608.0f, top, -1.0f, 2097152.0f / 8388608.0f}));
    EXPECT_EQ(back.right, (std::vector<float>{-4194304.0f / 8388608.0f, 0.0f, top, -top}));
    EXPECT_FALSE(host::writeWavFile((folder / "missing" / "out.wav").string(), audio, error));
}

}  // namespace
