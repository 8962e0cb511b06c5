/*
 * Runs the updater hand-over from end to end inside a private home folder, with a local HTTP
 * server and fake programs on $PATH, then checks its smaller functions alone. A fixture test
 * places or serves an updater script, calls handOverToUpdater with context_ and reads the argument
 * files the fakes leave behind. The started programs run on their own, so a test first waits for a
 * record it expects and only then checks that others are absent. Records from an earlier pass have
 * to be removed first, since a leftover file would end the wait at once.
 */
#include "update/updater_handover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/http_test_server.h"
#include "tests/update/fake_programs.h"
#include "update/maker_key.h"
#include "update/updater_location.h"

namespace {

namespace fs = std::filesystem;
using NimbraUpdateShield::HandoverResult;
using update_test::FakePrograms;
using update_test::TestSigner;

// Text in the shape of a record file: {"a", "b"} gives "a\nb\n", with a newline after the last
// item too.
std::string lines(std::initializer_list<std::string> items) {
    std::string text;
    for (const std::string& item : items) text += item + "\n";
    return text;
}

// Keeps the hand-over within the test: both URLs set in the context point at the loopback address,
// and the maker key is signer_'s public key, so an updater signed by another key must fail
// verification.
class Handover : public update_test::PrivateHome {
protected:
    void SetUp() override {
        update_test::PrivateHome::SetUp();
        // Built after the base SetUp because it writes its programs under root_ and puts their
        // folder first on $PATH.
        fakes_.emplace(root_);
        plugins_ = root_ / "plugins";
        fs::create_directories(plugins_);
        context_.modulePath = (plugins_ / "NimbraVerb.so").string();
        context_.appDataFolder = config_.string();
        context_.developerFolder = developerFolder().string();
        context_.currentDirectory = root_.string();
        context_.hostProgram = "/opt/daw/bin/daw";
        context_.locations = NimbraUpdateShield::defaultReleaseLocations();
        context_.locations.repositoryUrl = "https://127.0.0.1/repository";
        context_.locations.updaterUrl = server_.url("/default/NimbraUpdater");
        context_.maker.publicKey = signer_.publicKey;
    }
    // The folder of modulePath, then hostProgram, in the order the updater must receive them.
    std::string expectedArguments() const {
        return lines({"--seed-dir", plugins_.string(), "--relaunch", "/opt/daw/bin/daw"});
    }

    test_support::HttpTestServer server_;
    std::optional<FakePrograms> fakes_;
    TestSigner signer_;
    fs::path plugins_;
    NimbraUpdateShield::HandoverContext context_;
};

// Answer 126 makes the fake pkexec exit as a dismissed prompt does. The updater's own record can
// then only come from a second start without pkexec, and both starts must carry the same
// arguments.
TEST_F(Handover, StartsTheVerifiedCopyThroughPkexecOrDirectlyWhenRefused) {
    fakes_->installUpdater(plugins_ / "NimbraUpdater", &signer_);
    fakes_->pkexecAnswers("126");
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted);

    // The refused pkexec was asked to run the staged copy, never the candidate itself.
    const std::string pkexec = fakes_->waitForArguments("pkexec");
    // The first recorded argument is the program pkexec was asked to run. The test does not fix
    // its file name, so it takes the path from the record and checks only the folder.
    const std::string staged = pkexec.substr(0, pkexec.find('\n'));
    EXPECT_EQ(fs::path(staged).parent_path(), config_ / "NimbraAudio/staging");
    EXPECT_EQ(pkexec, staged + "\n" + expectedArguments());
    EXPECT_EQ(fakes_->waitForArguments("updater"), expectedArguments());
    // Only the owner may enter the folder where the verified copy waits to be run.
    EXPECT_EQ(fs::status(config_ / "NimbraAudio/staging").permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fakes_->ran("xdg-open"));
}

TEST_F(Handover, AnAcceptedOrMissingPkexecStartsItOnce) {
    // No pkexec.answer is written, so in the first pass the fake pkexec runs the updater itself.
    // The second pass takes the fake away and expects the same arguments.
    for (bool withPkexec : {true, false}) {
        fs::remove(root_ / "updater.args");
        fs::remove(root_ / "pkexec.args");
        if (!withPkexec) fakes_->removePkexec();
        fakes_->installUpdater(plugins_ / "NimbraUpdater", &signer_);
        EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted);
        EXPECT_EQ(fakes_->waitForArguments("updater"), expectedArguments()) << withPkexec;
        EXPECT_EQ(fakes_->ran("pkexec"), withPkexec);
    }
    // Each run removed the copy staged by the one before.
    EXPECT_EQ(std::distance(fs::directory_iterator(config_ / "NimbraAudio/staging"), {}), 1);
}

// Each case has to end at the repository page, with neither pkexec nor the updater started.
TEST_F(Handover, UnsignedOrWronglySignedUpdatersNeverRun) {
    const TestSigner stranger;
    struct Case {
        const char* name;
        const TestSigner* signer;
        bool tamper;
    } cases[] = {{"unsigned", nullptr, false}, {"other key", &stranger, false}, {"changed after signing", &signer_, true}};
    for (const Case& c : cases) {
        fs::remove(root_ / "xdg-open.args");
        // installUpdater leaves an old .sig in place when the signer is null, so it is removed
        // here to keep the unsigned case unsigned in whatever order the cases stand.
        fs::remove(plugins_ / "NimbraUpdater.sig");
        fakes_->installUpdater(plugins_ / "NimbraUpdater", c.signer);
        // The .sig still covers the script without this line, so the signature no longer matches
        // the file.
        if (c.tamper) std::ofstream(plugins_ / "NimbraUpdater", std::ios::app) << "echo extra\n";
        EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::repositoryOpened) << c.name;
        EXPECT_EQ(fakes_->waitForArguments("xdg-open"), "https://127.0.0.1/repository\n") << c.name;
        EXPECT_FALSE(fakes_->ran("pkexec")) << c.name;
        EXPECT_FALSE(fakes_->ran("updater")) << c.name;
        EXPECT_TRUE(fs::exists(plugins_ / "NimbraUpdater")) << "a candidate found on disk is left alone";
        const fs::path staging = config_ / "NimbraAudio/staging";
        // Both outcomes pass: staging was not created, or it was left without a copy in it.
        EXPECT_TRUE(!fs::exists(staging) || fs::is_empty(staging)) << c.name;
    }
}

// The unsigned updater in the dev folder is a trap: choosing it would end at the repository page
// instead of updaterStarted. The folder name is matched without regard to case. Passing it over
// affects only the search, as the dev folder is still the one given as --seed-dir.
TEST_F(Handover, ADevFolderIsPassedOverForTheNextCandidate) {
    for (const char* dev : {"dev", "DeV"}) {
        fs::remove(root_ / "updater.args");
        fs::remove(root_ / "pkexec.args");
        const fs::path devFolder = root_ / dev;
        fakes_->installUpdater(devFolder / "NimbraUpdater", nullptr);  // would fail if chosen
        fakes_->installUpdater(developerFolder() / "NimbraUpdater", &signer_);
        context_.modulePath = (devFolder / "NimbraVerb.so").string();
        EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted) << dev;
        EXPECT_EQ(fakes_->waitForArguments("updater"),
                  lines({"--seed-dir", devFolder.string(), "--relaunch", "/opt/daw/bin/daw"}));
    }
}

// With no updater on disk, the override's address is tried first and then updaterUrl. The
// downloaded program is kept under the application-data folder with its bytes unchanged.
TEST_F(Handover, DownloadsTheUpdaterWhenNoneIsFound) {
    const std::string script = update_test::recordingScript(root_ / "updater.args");
    // The override's copy is missing; the updater URL has it.
    context_.releaseOverride = server_.url("/tunnel");
    server_.respond("/default/NimbraUpdater", test_support::okResponse(script));
    server_.respond("/default/NimbraUpdater.sig", test_support::okResponse(signer_.sign(script)));
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted);
    EXPECT_EQ(fakes_->waitForArguments("updater"), expectedArguments());
    const fs::path target = config_ / "NimbraAudio/NimbraUpdater";
    EXPECT_EQ(update_test::readWhole(target), script);

    const auto requests = server_.requests();
    // ASSERT rather than EXPECT, because the indexing below needs three requests; more are
    // allowed. The order also shows that no signature is fetched for the override's missing
    // program.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/tunnel/precompiled/NimbraUpdater");
    EXPECT_EQ(requests[0].header("User-Agent"), "NimbraAudioSuite/1.0");
    EXPECT_EQ(requests[1].target, "/default/NimbraUpdater");
    EXPECT_EQ(requests[2].target, "/default/NimbraUpdater.sig");
}

// The download itself succeeds and is signed, but by a key the context does not hold, so the
// program and its signature must both be gone afterwards.
TEST_F(Handover, ADownloadThatFailsVerificationIsDeleted) {
    const std::string script = update_test::recordingScript(root_ / "updater.args");
    const TestSigner stranger;
    context_.releaseOverride = server_.url("/tunnel");
    server_.respond("/tunnel/precompiled/NimbraUpdater", test_support::okResponse(script));
    server_.respond("/tunnel/precompiled/NimbraUpdater.sig", test_support::okResponse(stranger.sign(script)));
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::repositoryOpened);
    EXPECT_EQ(fakes_->waitForArguments("xdg-open"), "https://127.0.0.1/repository\n");
    EXPECT_FALSE(fs::exists(config_ / "NimbraAudio/NimbraUpdater"));
    EXPECT_FALSE(fs::exists(config_ / "NimbraAudio/NimbraUpdater.sig"));
    EXPECT_FALSE(fakes_->ran("updater"));

    // A body of 1024 bytes or less is no program either.
    fs::remove(root_ / "xdg-open.args");
    // 1024 is the largest size still refused; recordingScript pads its scripts past 1100 bytes, so
    // those get through.
    const std::string small(1024, '#');
    server_.respond("/tunnel/precompiled/NimbraUpdater", test_support::okResponse(small));
    server_.respond("/default/NimbraUpdater", test_support::okResponse(small));
    EXPECT_FALSE(NimbraUpdateShield::downloadUpdater(server_.url("/tunnel/precompiled/NimbraUpdater"),
                                                     (root_ / "small").string(), nullptr));
}

TEST(HandoverPieces, CandidatesArgumentsAndWebPages) {
    using NimbraUpdateShield::updaterCandidates;
    // The order counts as well: beside the module, the system vst folder, the developer folder,
    // the current directory, and the system vst3 folder last.
    EXPECT_EQ(updaterCandidates({"/home/u/.vst/NimbraVerb.so", "/home/u/QuarryScratch", "/cwd"}),
              (std::vector<std::string>{"/home/u/.vst/NimbraUpdater", "/usr/lib/vst/NimbraUpdater",
                                        "/home/u/QuarryScratch/NimbraUpdater", "/cwd/NimbraUpdater",
                                        "/usr/lib/vst3/NimbraUpdater"}));
    // Empty folders add no candidate and DEV is passed over, which leaves the two system folders.
    EXPECT_EQ(updaterCandidates({"/x/DEV/NimbraVerb.so", "", ""}),
              (std::vector<std::string>{"/usr/lib/vst/NimbraUpdater", "/usr/lib/vst3/NimbraUpdater"}));
    // The whole folder name has to match: devices only begins with dev, so it stays a candidate.
    EXPECT_EQ(updaterCandidates({"/x/devices/NimbraVerb.so", "", ""}).front(), "/x/devices/NimbraUpdater");
    // A path without a slash comes back whole, not as an empty folder.
    EXPECT_EQ(NimbraUpdateShield::pluginFolder("NimbraVerb.so"), "NimbraVerb.so");
    // An empty value drops its option as well, so the updater is not handed a flag with nothing
    // after it.
    EXPECT_EQ(NimbraUpdateShield::updaterArguments("", "/usr/bin/daw"),
              (std::vector<std::string>{"--relaunch", "/usr/bin/daw"}));
    EXPECT_EQ(NimbraUpdateShield::updaterArguments("/p", ""), (std::vector<std::string>{"--seed-dir", "/p"}));
    // Only web addresses reach xdg-open (no files, no options).
    for (const char* text : {"--help", "/etc/passwd", "file:///etc/passwd", ""})
        EXPECT_FALSE(NimbraUpdateShield::openWebPage(text)) << text;
}

}  // namespace

namespace {

// Two digits make a byte, so 64 digits fill indexes 0 to 31. The accepted text mixes lower and
// upper case.
TEST(MakerKey, OnlySixtyFourHexDigitsMakeAKey) {
    const auto key = NimbraUpdateShield::parsePublicKey(
        "b7434a08aa00a760f3ffa7286291ac6ae1b8e8da16d7253550dc8e846171FA86");
    ASSERT_TRUE(key);
    EXPECT_EQ((*key)[0], 0xb7);
    EXPECT_EQ((*key)[31], 0x86);
    // Refused are an empty text, one too short, one of the right length with a g in it, and one
    // with two digits too many.
    for (const char* text : {"", "b7434a08", "g7434a08aa00a760f3ffa7286291ac6ae1b8e8da16d7253550dc8e846171fa86",
                             "b7434a08aa00a760f3ffa7286291ac6ae1b8e8da16d7253550dc8e846171fa8600"})
        EXPECT_FALSE(NimbraUpdateShield::parsePublicKey(text)) << text;
}

}  // namespace
