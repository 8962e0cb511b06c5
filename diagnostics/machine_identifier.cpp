/*
 * Builds one text from the fixed prefix and the machine's facts, runs two different 64-bit hashes
 * over it in a single pass and prints 96 bits of the result. The same facts must give the same
 * text byte for byte, or the machine gets a new identifier.
 */
#include "diagnostics/machine_identifier.h"

#include <cstdint>
#include <cstdio>

namespace diagnostics {

namespace {

uint64_t splitMix64Finalize(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::string machineIdentifierInput(const platform::MachineFacts& facts) {
    std::string input(kMachineIdPrefix);
    input += facts.machineId;
    // A serial of 0x1A2B adds "|00001A2B"; an unknown serial adds nothing, which differs from a
    // serial of zero.
    if (facts.volumeSerial) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "|%08lX", static_cast<unsigned long>(*facts.volumeSerial));
        input += serial;
    }
    return input;
}

std::string hashMachineIdentifier(std::string_view input) {
    uint64_t h1 = 0xCBF29CE484222325ull;
    uint64_t h2 = 0x9E3779B97F4A7C15ull;
    for (const char c : input) {
        // Plain char may be signed, and a byte above 127 would then hash differently from one
        // platform to another.
        const auto byte = static_cast<unsigned char>(c);
        h1 = (h1 ^ byte) * 0x100000001B3ull;
        h2 ^= (h2 << 6) + byte + (h2 >> 2) + 0x9E3779B97F4A7C15ull;
    }
    h1 = splitMix64Finalize(h1);
    h2 = splitMix64Finalize(h2);
    char text[32];
    // The mask keeps the second part at 8 digits where unsigned long has 64 bits.
    std::snprintf(text, sizeof text, "%016llx%08lx", static_cast<unsigned long long>(h1),
                  static_cast<unsigned long>(h2 & 0xFFFFFFFFu));
    return text;
}

std::string machineIdentifier() { return hashMachineIdentifier(machineIdentifierInput(platform::readMachineFacts())); }

}  // namespace diagnostics
