#pragma once
// Verifying the updater: the exact bytes that will run are copied into a private staging folder
// and checked there against the maker's signature (platform/program_trust.h says how).

#include <cstddef>
#include <string>

#include "platform/program_trust.h"

namespace NimbraUpdateShield {

/// The largest updater accepted, from disk or from the network.
inline constexpr std::size_t kMaxUpdaterBytes = 64u << 20;

/// The staging folder: NimbraAudio/staging under the application-data folder.
std::string stagingFolder(const std::string& appDataFolder);

/// Copies the updater at `candidate` into `staging` (created for the user only; copies staged by
/// earlier runs are removed first), verifies the copy as coming from `maker` (with the detached
/// signature beside the candidate, where the system has one: `candidate` + ".sig" on Linux), and
/// returns the copy's path, executable by the user only. Empty when anything fails: a missing or
/// oversized file, a missing or wrong signature, a staging folder that cannot be made private. A
/// copy that fails is removed.
std::string stageVerifiedUpdater(const std::string& candidate, const std::string& staging,
                                 const platform::MakerIdentity& maker);

}  // namespace NimbraUpdateShield
