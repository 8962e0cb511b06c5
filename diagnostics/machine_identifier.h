#pragma once
// The machine identifier of the relay ping: a salted hash that tells machines apart without
// revealing what it was made from.

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace diagnostics {

/// The product's fixed 32-character prefix; it never changes, so identifiers stay stable.
inline constexpr std::string_view kMachineIdPrefix = "NimbraAudioSuite-MachineSalt-v1|";
static_assert(kMachineIdPrefix.size() == 32);

/// The hashed text: the prefix, the machine id when known, then "|%08lX" of the volume serial
/// when known.
std::string machineIdentifierInput(const platform::MachineFacts& facts);

/// 24 lowercase hexadecimal digits: the FNV-1a and the shift-add-xor hashes of the input, each
/// through the SplitMix64 finalizer, as 16 digits of the first and the low 8 of the second.
std::string hashMachineIdentifier(std::string_view input);

/// hashMachineIdentifier(machineIdentifierInput(platform::readMachineFacts())). Any thread.
std::string machineIdentifier();

}  // namespace diagnostics
