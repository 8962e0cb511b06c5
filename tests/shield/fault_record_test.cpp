/*
 * Checks how shield::formatFaultRecord turns a set of fields into one block of log text in the
 * caller's buffer. The cases cover a complete record, fields left at their defaults, and a buffer
 * that is too small.
 */
#include <gtest/gtest.h>

#include <string>

#include "shield/fault_log.h"

namespace {

// The address is padded to sixteen upper-case digits, so 0x7ff6a1b2c3d4 gains four leading zeros.
// The thread id is not padded and appears twice, 4660 being 0x1234. The returned length leaves out
// the terminator.
TEST(FaultRecord, HasTheSevenItemsInOrder) {
    shield::FaultRecordFields fields;
    fields.timeStamp = "2024-03-05 07:08:09";
    fields.component = "VSTProcessReplacing";
    fields.exceptionText = "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)";
    fields.address = 0x7ff6a1b2c3d4u;
    fields.threadId = 4660;
    char record[1024];
    const std::size_t length = shield::formatFaultRecord(record, sizeof record, fields);
    const std::string expected =
        "[2024-03-05 07:08:09] [NIMBRA HOST SHIELD ACTIVE]\n"
        "  Plugin:    NimbraVerb\n"
        "  Component: VSTProcessReplacing\n"
        "  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)\n"
        "  Address:   0x00007FF6A1B2C3D4\n"
        "  Thread ID: 4660 (0x1234)\n"
        "  Action:    DAW SHIELDED. Auto-bypassed cleanly without host crash.\n"
        "\n";
    EXPECT_EQ(std::string(record), expected);
    EXPECT_EQ(length, expected.size());
}

// Only the exception text is set, so the other expected values come from the defaults of
// FaultRecordFields.
TEST(FaultRecord, MissingComponentIsUnknown) {
    shield::FaultRecordFields fields;
    fields.exceptionText = "UNKNOWN_EXCEPTION";
    char record[1024];
    ASSERT_GT(shield::formatFaultRecord(record, sizeof record, fields), 0u);
    const std::string text(record);
    EXPECT_NE(text.find("  Component: Unknown\n"), std::string::npos);
    EXPECT_NE(text.find("  Address:   0x0000000000000000\n"), std::string::npos);
    EXPECT_NE(text.find("  Thread ID: 0 (0x0)\n"), std::string::npos);
}

// The fixed text alone is longer than 100 bytes. The result is all or nothing: length 0 and an
// empty string, never a cut-off record.
TEST(FaultRecord, TooSmallABufferGivesNothing) {
    shield::FaultRecordFields fields;
    fields.component = "VSTDispatcher";
    char record[100];
    EXPECT_EQ(shield::formatFaultRecord(record, sizeof record, fields), 0u);
    EXPECT_STREQ(record, "");
}

}  // namespace
