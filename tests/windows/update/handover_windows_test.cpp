// The updater hand-over on Windows: the candidates' places, Authenticode on the staged copy, the
// start through the shell with the documented arguments, and downloads without a signature file.
#include "update/updater_handover.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/utf8_path.h"
#include "tests/support/http_test_server.h"
#include "tests/update/update_fixture.h"
#include "tests/windows/recorder_fixture.h"
#include "update/updater_location.h"

namespace {

namespace fs = std::filesystem;
using NimbraUpdateShield::HandoverResult;

// Runs the updater hand-over in a private folder tree, with a local HTTP server for downloads and
// the argument recorder in the updater's place. SetUp fills one HandoverContext, tests adjust it
// and pass it to handOverToUpdater, and the result is checked against what the recorder wrote and
// which files remain. A signed and an unsigned build of the recorder, together with the signer
// named in the context, decide whether a start is allowed. The last test needs no fixture and
// checks the path functions alone.
class WindowsHandover : public update_test::PrivateHome {
protected:
    void SetUp() override {
        // The base goes first because root_ and config_, used below, come from it.
        update_test::PrivateHome::SetUp();
        plugins_ = root_ / "plugins";
        fs::create_directories(plugins_);
        // No such DLL is created; the path serves to find the folder beside which an updater may
        // lie.
        context_.modulePath = (plugins_ / "NimbraVerb.dll").string();
        context_.appDataFolder = config_.string();
        context_.currentDirectory = root_.string();
        context_.hostProgram = "C:\\Program Files\\Studio DAW\\daw.exe";
        context_.locations = NimbraUpdateShield::defaultReleaseLocations();
        context_.locations.repositoryUrl = "";  // opens nothing: the tests see the outcome
        context_.locations.updaterUrl = server_.url("/default/NimbraUpdater.exe");
        // The two string literals are joined at compile time, so the test signer's name follows
        // "subject=" directly.
        context_.maker.signer = "subject=" NIMBRA_TEST_SIGNER;
    }
    // The host's path contains spaces, so this comparison also shows that an argument survives the
    // shell start in one piece.
    std::string expectedArguments() const {
        return recorder_fixture::asLines({"--seed-dir", plugins_.string(), "--relaunch", context_.hostProgram});
    }
    // A staging folder that was never made counts as empty, since iterating over a missing folder
    // would throw.
    bool stagingIsEmpty() const {
        const fs::path staging = config_ / "NimbraAudio" / "staging";
        return !fs::exists(staging) || fs::is_empty(staging);
    }

    test_support::HttpTestServer server_;
    recorder_fixture::Recording recording_;
    fs::path plugins_;
    NimbraUpdateShield::HandoverContext context_;
};

TEST_F(WindowsHandover, ASignedUpdaterBesideThePluginStartsFromItsStagedCopy) {
    fs::copy_file(NIMBRA_SIGNED_RECORDER, plugins_ / "NimbraUpdater.exe");
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted);
    EXPECT_EQ(recording_.recorded(), expectedArguments());
    const fs::path staging = config_ / "NimbraAudio" / "staging";
    // The empty braces are the end iterator, so this counts the entries. Exactly one must remain,
    // which also makes it valid to dereference the iterator below.
    ASSERT_EQ(std::distance(fs::directory_iterator(staging), {}), 1);
    EXPECT_EQ(fs::directory_iterator(staging)->path().extension(), ".exe");
}

TEST_F(WindowsHandover, PluginAndApplicationDataFoldersWithNonAsciiNamesStageAndStartTheUpdater) {
    // A profile "Zoë" and a plug-in folder "Räume 音": every path of the hand-over is UTF-8.
    const fs::path appData = root_ / u8"Zo\u00EB-\u90E8\u5C4B" / "AppData";
    const fs::path plugins = root_ / u8"R\u00E4ume \u97F3";
    fs::create_directories(appData);
    fs::create_directories(plugins);
    fs::copy_file(NIMBRA_SIGNED_RECORDER, plugins / "NimbraUpdater.exe");
    // The folders are passed on as UTF-8 by an explicit conversion, because the names hold
    // characters from more than one script.
    context_.modulePath = platform::utf8FromPath(plugins / "NimbraVerb.dll");
    context_.appDataFolder = platform::utf8FromPath(appData);
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted);
    const fs::path staging = appData / "NimbraAudio" / "staging";
    // Checked first, because a directory iterator throws when the folder is missing.
    ASSERT_TRUE(fs::is_directory(staging));
    ASSERT_EQ(std::distance(fs::directory_iterator(staging), {}), 1);
    EXPECT_EQ(fs::directory_iterator(staging)->path().extension(), ".exe");
}

TEST_F(WindowsHandover, UnsignedChangedOrStrangersUpdatersNeverRun) {
    fs::copy_file(NIMBRA_SIGNED_RECORDER, root_ / "signed.exe");
    fs::copy_file(NIMBRA_ARGUMENT_RECORDER, root_ / "unsigned.exe");
    fs::copy_file(NIMBRA_SIGNED_RECORDER, root_ / "changed.exe");
    {
        // Opening for both input and output keeps the existing contents. One byte is overwritten
        // and the size stays the same, so only the signature check can notice the change.
        std::fstream bytes(root_ / "changed.exe", std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(1200);
        bytes.put('\x5a');
    }
    // One file has no signature, one was altered after signing, and one is properly signed but by
    // somebody other than the expected signer.
    struct Case {
        const char* file;
        const char* signer;
    } cases[] = {{"unsigned.exe", "subject=" NIMBRA_TEST_SIGNER},
                 {"changed.exe", "subject=" NIMBRA_TEST_SIGNER},
                 {"signed.exe", "subject=Nimbra Audio Engineering"}};
    for (const Case& c : cases) {
        fs::remove(plugins_ / "NimbraUpdater.exe");  // mingw's copy_file cannot overwrite
        fs::copy_file(root_ / c.file, plugins_ / "NimbraUpdater.exe");
        context_.maker.signer = c.signer;
        // No download was set up on the server, so once the candidate is refused only the
        // repository page is left. Its address is empty here, so no browser appears.
        EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::repositoryOpened) << c.file;
        EXPECT_TRUE(fs::exists(plugins_ / "NimbraUpdater.exe")) << "a candidate found on disk is left alone";
        // The refused copy must not stay behind in the staging folder.
        EXPECT_TRUE(stagingIsEmpty()) << c.file;
    }
    EXPECT_FALSE(recording_.recordedAnything());
}

TEST_F(WindowsHandover, ADownloadedUpdaterNeedsNoSignatureFileAndIsDeletedWhenUntrusted) {
    server_.respond("/default/NimbraUpdater.exe", test_support::okResponse(testing_support::readWhole(NIMBRA_ARGUMENT_RECORDER)));
    // A download is kept in the application data folder itself, not in the staging folder below
    // it.
    const fs::path target = config_ / "NimbraAudio" / "NimbraUpdater.exe";
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::repositoryOpened);
    // A file the hand-over fetched itself is removed when it is refused, unlike a candidate found
    // on disk.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(recording_.recordedAnything());

    // The same address now answers with the signed program. The second attempt has to fetch it
    // again, because the first download was deleted.
    server_.respond("/default/NimbraUpdater.exe", test_support::okResponse(testing_support::readWhole(NIMBRA_SIGNED_RECORDER)));
    EXPECT_EQ(NimbraUpdateShield::handOverToUpdater(context_), HandoverResult::updaterStarted);
    EXPECT_EQ(recording_.recorded(), expectedArguments());
    EXPECT_TRUE(fs::exists(target));
    // A request for any other address, such as one for a separate signature file, would fail here.
    for (const auto& request : server_.requests()) EXPECT_EQ(request.target, "/default/NimbraUpdater.exe");
}

TEST(WindowsUpdaterPlaces, CandidatesFollowTheWindowsFolders) {
    using NimbraUpdateShield::updaterCandidates;
    // The fields are the plug-in's path, the application data folder and the current folder. The
    // order of the result matters, as the vectors are compared element by element.
    EXPECT_EQ(updaterCandidates({"C:\\Plugins\\NimbraVerb.dll", "d:\\QuarryScratch", "C:\\Work"}),
              (std::vector<std::string>{"C:\\Plugins\\NimbraUpdater.exe", "C:\\Program Files\\VstPlugins\\NimbraUpdater.exe",
                                        "d:\\QuarryScratch\\NimbraUpdater.exe", "C:\\Work\\NimbraUpdater.exe",
                                        "C:\\Program Files\\Common Files\\VST3\\NimbraUpdater.exe"}));
    // A plug-in in a folder named Dev does not offer its own folder, so the list begins with the
    // common plug-in folder.
    EXPECT_EQ(updaterCandidates({"C:\\x\\Dev\\NimbraVerb.dll", "", ""}).front(),
              "C:\\Program Files\\VstPlugins\\NimbraUpdater.exe");
    // Of the five places above, the Dev folder and the two empty ones drop out, which leaves 2.
    // The match ignores case and accepts forward slashes.
    EXPECT_EQ(updaterCandidates({"C:/x/DEV/NimbraVerb.dll", "", ""}).size(), 2u);
    // The folder comes back without a trailing separator and with its slashes as they were given.
    EXPECT_EQ(NimbraUpdateShield::pluginFolder("C:\\Plugins\\NimbraVerb.dll"), "C:\\Plugins");
    EXPECT_EQ(NimbraUpdateShield::pluginFolder("C:/Plugins/NimbraVerb.dll"), "C:/Plugins");
}

}  // namespace
