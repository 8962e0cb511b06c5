#include "diagnostics/machine_identifier.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using diagnostics::hashMachineIdentifier;
using diagnostics::machineIdentifierInput;

TEST(MachineIdentifier, InputIsThePrefixThenWhatIsKnown) {
    EXPECT_EQ(machineIdentifierInput({}), "NimbraAudioSuite-MachineSalt-v1|");
    EXPECT_EQ(machineIdentifierInput({"0123abcd", 0xBEEF}), "NimbraAudioSuite-MachineSalt-v1|0123abcd|0000BEEF");
    EXPECT_EQ(machineIdentifierInput({"", 0xCAFEF00Du}), "NimbraAudioSuite-MachineSalt-v1||CAFEF00D");
}

TEST(MachineIdentifier, HashesMatchTheirDefinition) {
    // Reference values worked out independently of this code from the definition.
    EXPECT_EQ(hashMachineIdentifier("NimbraAudioSuite-MachineSalt-v1|"), "1204f32a1221d00903d8330c");
    EXPECT_EQ(hashMachineIdentifier("NimbraAudioSuite-MachineSalt-v1|0123456789abcdef0123456789abcdef|0000BEEF"),
              "ed9f52c5480bfa850092c25f");
}

TEST(MachineIdentifier, IsTwentyFourLowercaseHexDigitsAndStable) {
    const std::string id = diagnostics::machineIdentifier();
    ASSERT_EQ(id.size(), 24u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << id;
    EXPECT_EQ(diagnostics::machineIdentifier(), id);
    const platform::MachineFacts facts = platform::readMachineFacts();
    EXPECT_LE(facts.machineId.size(), 127u);
    EXPECT_EQ(facts.machineId.find('\n'), std::string::npos);
}

}  // namespace
