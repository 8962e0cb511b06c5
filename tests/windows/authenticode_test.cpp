// The updater's trust on Windows: WinVerifyTrust on the file, and the signer against the maker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/program_trust.h"
#include "platform/windows/authenticode_signer.h"
#include "tests/support/test_environment.h"

namespace {

// Checks which expected-signer strings accept a certificate, then which files on disk are accepted
// under such a string. The first test passes strings and a made-up certificate straight to the
// matcher. The other two copy programs into a temporary folder, ask about each file by path, and
// remove the folder as their last step. Their checks do not abort on failure, so that removal is
// still reached.
TEST(AuthenticodeSigner, MatchesOnlyTheMakersSubjectAndThumbprint) {
    // The thumbprint mixes letter cases, so the spellings below match only if case and colons are
    // ignored. The near miss differs in its last digit alone, 8 for 7.
    const platform::SignerCertificate maker{"Nimbra Audio Engineering", "0123456789abcdef0123456789ABCDEF01234567"};
    struct Case {
        const char* expected;
        bool matches;
    } cases[] = {
        {"subject=Nimbra Audio Engineering", true},
        {"sha1=0123456789ABCDEF0123456789abcdef01234567", true},
        {"sha1=01:23:45:67:89:ab:cd:ef:01:23:45:67:89:ab:cd:ef:01:23:45:67", true},
        {" subject = Nimbra Audio Engineering ; sha1=0123456789abcdef0123456789abcdef01234567 ;", true},
        {"subject=Nimbra Audio Engineering;sha1=0123456789abcdef0123456789abcdef01234568", false},  // both must hold
        {"subject=nimbra audio engineering", false},  // the name exactly
        {"subject=Nimbra Audio", false},
        {"subject=Nimbra Audio Engineering Ltd", false},
        {"sha1=0123456789abcdef", false},  // a shortened thumbprint names nobody
        {"sha1=", false},
        {"subject=", false},
        {"issuer=Nimbra Audio Engineering", false},  // an unknown kind
        {"Nimbra Audio Engineering", false},
        {"", false},
        {";", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::signerMatches(c.expected, maker), c.matches) << c.expected;
    // As plain text the empty subject would equal this certificate's empty name, yet an
    // expectation without a value must match nobody.
    EXPECT_FALSE(platform::signerMatches("subject=", {"", ""}));
}

TEST(AuthenticodeTrust, UnsignedOrMissingProgramsAreNotTheMakers) {
    const std::filesystem::path folder = testing_support::makeTemporaryFolder("nimbra-trust");
    const std::filesystem::path unsigned_ = folder / "NimbraUpdater.exe";
    std::filesystem::copy_file(NIMBRA_ARGUMENT_RECORDER, unsigned_);  // a real program, signed by nobody
    std::ofstream(folder / "text.exe") << "not a program";
    const platform::MakerIdentity maker{{}, "subject=Nimbra Audio Engineering"};
    // Three separate ways to fail: a program without a signature, a file that is no program, and a
    // path where nothing was created.
    for (const std::filesystem::path& path : {unsigned_, folder / "text.exe", folder / "missing.exe"})
        EXPECT_FALSE(platform::isFromMaker(path.string(), {}, {}, maker)) << path;
    EXPECT_EQ(platform::detachedSignatureSuffix(), "");
    std::filesystem::remove_all(folder);
}

TEST(AuthenticodeTrust, ASignedProgramIsTheMakersOnlyUnchangedAndWithTheMakersSigner) {
    const std::filesystem::path folder = testing_support::makeTemporaryFolder("nimbra-trust");
    const std::filesystem::path changed = folder / "changed.exe";
    std::filesystem::copy_file(NIMBRA_SIGNED_RECORDER, changed);
    {
        // Opening for both reading and writing keeps the contents, where writing alone would empty
        // the file. The inner scope closes the stream, so the changed byte is on disk before the
        // file is judged.
        std::fstream bytes(changed, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(1200);  // inside the code, which the signature's hash covers
        bytes.put('\x5a');
    }
    const platform::MakerIdentity maker{{}, "subject=" NIMBRA_TEST_SIGNER};
    EXPECT_TRUE(platform::isFromMaker(NIMBRA_SIGNED_RECORDER, {}, {}, maker));
    // The same intact file with another expected subject: a valid signature alone is not enough.
    EXPECT_FALSE(platform::isFromMaker(NIMBRA_SIGNED_RECORDER, {}, {}, {{}, "subject=Nimbra Audio Engineering"}));
    EXPECT_FALSE(platform::isFromMaker(changed.string(), {}, {}, maker));
    std::filesystem::remove_all(folder);
}

}  // namespace
