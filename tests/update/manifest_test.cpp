/*
 * Checks the manifest code in three steps: finding one member's value in JSON text, reading a
 * product's entry, and deciding whether a release is newer than the installed one. The inputs are
 * literals in the tests, so no file or network is involved. The scanner answers with an empty
 * string when it finds nothing, while the parser gives no entry at all.
 */
#include "update/manifest.h"

#include <gtest/gtest.h>

namespace {

using NimbraUpdateShield::findMemberValue;
using NimbraUpdateShield::isNewerRelease;
using NimbraUpdateShield::MemberKind;
using NimbraUpdateShield::parseManifest;

// Puts a product before the entry and a member after it whose string holds a brace, so a reader
// that counts braces inside strings would lose its place.
std::string manifestWith(const std::string& entry) {
    return "{ \"schema\": 2, \"plugins\": {\n  \"Other\": {\"version\": \"1.0\"},\n  \"NimbraVerb\": " + entry +
           "\n }, \"tail\": [1, {\"x\": \"}\"}] }";
}

TEST(MemberScanner, FindsDirectMembersOfEachKind) {
    // The values hold commas, brackets and an escaped quote inside strings, none of which may end
    // a value early.
    const std::string text = R"( { "a" : "x,}\"y" , "b": {"c": [1, "]"], "d": {}} ,
        "n": 42 , "e": "" } )";
    struct Case {
        const char* key;
        MemberKind kind;
        const char* expected;
    } cases[] = {
        {"a", MemberKind::string, R"(x,}\"y)"},  // raw characters, escapes kept
        {"b", MemberKind::object, R"({"c": [1, "]"], "d": {}})"},
        {"n", MemberKind::raw, "42"},
        {"n", MemberKind::string, ""},  // not a string
        {"b", MemberKind::string, ""},
        {"a", MemberKind::object, ""},
        {"e", MemberKind::string, ""},
        {"c", MemberKind::raw, ""},  // nested members are not direct members
        {"missing", MemberKind::raw, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(findMemberValue(text, c.key, c.kind), c.expected) << c.key;
}

// Text that is broken after the value counts too: {"a": 1 ] gives nothing although the 1 was
// readable.
TEST(MemberScanner, MalformedTextGivesNothing) {
    for (const char* text : {"", "[]", "{", R"({"a" 1})", R"({a: 1})", R"({"a": })", R"({"a": 1 ])",
                             R"({"a": "open)", R"({"x": 1, "a": [1})"}) {
        EXPECT_EQ(findMemberValue(text, "a", MemberKind::raw), "") << text;
    }
}

TEST(ManifestEntry, ReadsTheProductsEntry) {
    const auto entry = parseManifest(
        manifestWith(R"({"version": "v3.7.0", "build": 20270101, "url": "https://x/y", "notes": "Line\nTwo"})"),
        "NimbraVerb");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->version, "v3.7.0");
    EXPECT_EQ(entry->build, 20270101u);
    EXPECT_EQ(entry->url, "https://x/y");
    // Escapes are not decoded: the backslash and the n come back as two characters.
    EXPECT_EQ(entry->notes, "Line\\nTwo");

    // 4294967295 is 2^32 - 1, the largest build accepted; one more is refused in the next test.
    // Notes may be left out and are then empty.
    const auto noNotes = parseManifest(manifestWith(R"({"version": "3.7", "build": 4294967295, "url": "u"})"),
                                       "NimbraVerb");
    ASSERT_TRUE(noNotes);
    EXPECT_EQ(noNotes->build, 4294967295u);
    EXPECT_EQ(noNotes->notes, "");
}

// A build must be unquoted digits from 1 to 4294967295, and version, build and url must all be
// present, with a version that is not empty.
TEST(ManifestEntry, RejectsMalformedValues) {
    for (const char* entry : {
             R"({"version": "3.7", "build": "20270101", "url": "u"})",  // quoted build
             R"({"version": "3.7", "build": 0, "url": "u"})",
             R"({"version": "3.7", "build": 12345678901, "url": "u"})",  // 11 digits
             R"({"version": "3.7", "build": 4294967296, "url": "u"})",
             R"({"version": "3.7", "build": -5, "url": "u"})",
             R"({"version": "3.7", "build": 1.5, "url": "u"})",
             R"({"version": "", "build": 5, "url": "u"})",
             R"({"version": "3.7", "build": 5})",
             R"({"build": 5, "url": "u"})",
         }) {
        EXPECT_FALSE(parseManifest(manifestWith(entry), "NimbraVerb")) << entry;
    }
    // Only direct members of "plugins" are products.
    EXPECT_FALSE(parseManifest(R"({"plugins": {"Suite": {"NimbraVerb": {"version": "9", "build": 9, "url": "u"}}}})",
                               "NimbraVerb"));
}

// Each row is compared with build 20261219, version 3.6.0. A higher build is enough; otherwise
// versions are compared number by number, so 3.10 beats 3.6 although it sorts lower as text. A
// leading space and V are skipped, but the x in x3.9 is not.
TEST(ReleaseComparison, BuildFirstThenVersion) {
    struct Case {
        int32_t latestBuild;
        const char* latestVersion;
        bool newer;
    } cases[] = {
        {20261220, "1.0.0", true},   // one build higher wins whatever the version says
        {20261219, "v3.6.1", true},
        {20261219, "3.5.9", false},
        {20261219, "3.6", false},    // missing component counts as 0
        {20261219, " V3.10", true},
        {20261219, "3.6.0.9", false},  // a fourth component is not read
        {20261218, "3.6.1", true},   // an older build still compares versions
        {20261219, "x3.9", false},
        {20261219, "3.4294967296", true},  // a component past 32 bits does not wrap to 0
        {-1, "3.6.0", false},        // builds past 2^31 compare as negative numbers
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerRelease(20261219, "3.6.0", c.latestBuild, c.latestVersion), c.newer) << c.latestVersion;
}

}  // namespace
