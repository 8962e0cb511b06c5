/*
 * Runs checkForUpdates against a local HTTP server, then reads the state and values the client
 * holds. A manifest is sought in the developer's file, then at the TunnelUrl from the settings,
 * then at the default release host, and a source without a usable manifest hands over to the next.
 * The default is set up to fail, so a check that gets that far ends in CheckFailed. The later
 * tests cover how the override address, the other release addresses and the module's path are
 * chosen.
 */
#include "update/release_check.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/install_places.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_environment.h"
#include "tests/support/wait_until.h"
#include "tests/update/update_fixture.h"
#include "update/release_locations.h"
#include "update/update_client.h"
#include "update/updater_location.h"

namespace {

using namespace std::chrono_literals;
using NimbraUpdateShield::NimbraUpdateClient;
using NimbraUpdateShield::UpdateState;
using update_test::writeWhole;

// The build goes in unquoted, so 20261220 becomes a JSON number, while a caller that passes its
// own quotes gets a JSON string.
std::string manifest(const std::string& build, const std::string& version = "3.6.0") {
    return R"({"plugins": {"NimbraVerb": {"version": ")" + version + R"(", "build": )" + build +
           R"(, "url": "https://x/NimbraVerb.so", "notes": "Fixes"}}})";
}

class ReleaseCheck : public update_test::PrivateHome {
protected:
    void SetUp() override {
        // Runs first because it fills config_, the folder that writeSettings writes to.
        update_test::PrivateHome::SetUp();
        // The default source is the local server too, so no test reaches a real release host.
        // It is asked over https, which the plain server cannot speak: the default always fails.
        defaultHost_ = "ReleaseHost=127.0.0.1:" + std::to_string(server_.port()) + "\nManifestPath=/default/version_manifest.json\n";
        writeSettings(defaultHost_);
    }
    UpdateState check() {
        NimbraUpdateShield::checkForUpdates(client_, client_.lifeGuard, "NimbraVerb");
        return client_.currentState();
    }

    test_support::HttpTestServer server_;
    std::string defaultHost_;
    NimbraUpdateClient client_;
};

// The installed plug-in is 3.6.0, build 20261219. A higher build wins whatever the version, so
// 20261220 with 1.0 is an update. With equal builds the version decides: v3.6.1 is newer despite
// its leading v, 3.5.9 is older, and 3.6 equals 3.6.0. A build given as a string or as 0 makes the
// manifest unusable.
TEST_F(ReleaseCheck, TheOverrideManifestDecidesTheState) {
    writeSettings(defaultHost_ + "TunnelUrl=" + server_.url("/tunnel") + "\n");
    struct Case {
        std::string body;
        UpdateState expected;
    } cases[] = {
        {manifest("20261220", "1.0"), UpdateState::UpdateAvailable},
        {manifest("20261219", "v3.6.1"), UpdateState::UpdateAvailable},
        {manifest("20261219", "3.5.9"), UpdateState::UpToDate},
        {manifest("20261219", "3.6"), UpdateState::UpToDate},
        {manifest("\"20261220\""), UpdateState::CheckFailed},  // falls to the default, which fails
        {manifest("0"), UpdateState::CheckFailed},
    };
    // One client goes through the cases in order, so the values checked after the loop come from
    // the fourth case, and the two failures after it must not clear them.
    for (const Case& c : cases) {
        server_.respond("/tunnel/version_manifest.json", test_support::okResponse(c.body));
        EXPECT_EQ(check(), c.expected) << c.body;
    }
    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].target.rfind("/tunnel/version_manifest.json?t=", 0), 0u) << requests[0].target;
    EXPECT_EQ(requests[0].header("User-Agent"), "NimbraAudioSuite/1.0");
    EXPECT_EQ(requests[0].header("Cache-Control"), "no-cache");

    const auto snapshot = client_.snapshot();
    EXPECT_EQ(snapshot.latestVersion, "3.6");  // the last usable manifest's values stay
    EXPECT_EQ(snapshot.latestBuild, 20261219);
    EXPECT_EQ(snapshot.downloadUrl, "https://x/NimbraVerb.so");
    EXPECT_EQ(snapshot.releaseNotes, "Fixes");
    const auto badge = client_.badgeView();
    EXPECT_EQ(badge.state, static_cast<int32_t>(UpdateState::CheckFailed));
    EXPECT_EQ(badge.installedVersion, "3.6.0");
    EXPECT_EQ(badge.latestVersion, "3.6");
}

TEST_F(ReleaseCheck, FailedFetchesEndInCheckFailed) {
    writeSettings(defaultHost_ + "TunnelUrl=" + server_.url("/tunnel") + "\n");
    test_support::ScriptedResponse stall = test_support::okResponse(manifest("20261220"));
    // The delayed body is a usable, newer manifest, so a check that sat out the 30 s would report
    // UpdateAvailable. CheckFailed shows that it gave up earlier.
    stall.stallBefore = 30s;
    for (const test_support::ScriptedResponse& response :
         {test_support::statusResponse(304), test_support::statusResponse(404), test_support::okResponse(""), stall}) {
        server_.respond("/tunnel/version_manifest.json", response);
        EXPECT_EQ(check(), UpdateState::CheckFailed) << response.status;
    }
}

TEST_F(ReleaseCheck, TheDevelopersManifestFileComesFirst) {
    writeSettings(defaultHost_ + "TunnelUrl=" + server_.url("/tunnel") + "\n");
    writeWhole(developerFolder() / "version_manifest.json", manifest("20261220"));
    EXPECT_EQ(check(), UpdateState::UpdateAvailable);
    EXPECT_TRUE(server_.requests().empty());

    // An unusable developer file is passed over silently.
    writeWhole(developerFolder() / "version_manifest.json", "{}");
    // Equal build and lower version give UpToDate, which differs from the first result and so
    // cannot be left over from it.
    server_.respond("/tunnel/version_manifest.json", test_support::okResponse(manifest("20261219", "3.5")));
    EXPECT_EQ(check(), UpdateState::UpToDate);
}

TEST_F(ReleaseCheck, SyncingStagedAndTornDownClientsAreLeftAlone) {
    // In either state the check returns without a request and leaves the state alone, so a sync
    // under way or a staged update is not overwritten by a fresh result.
    for (UpdateState state : {UpdateState::Syncing, UpdateState::Staged}) {
        client_.state = static_cast<int32_t>(state);
        EXPECT_EQ(check(), state);
    }
    client_.state = 0;
    // Copied while the client is live, so both calls below get that guard whatever tearDown does
    // to the member.
    auto guard = client_.lifeGuard;
    client_.tearDown();
    NimbraUpdateShield::checkForUpdates(client_, guard, "NimbraVerb");
    EXPECT_EQ(client_.currentState(), UpdateState::Idle);
    EXPECT_TRUE(NimbraUpdateShield::applyManifest(client_, guard, "not json", "NimbraVerb"));
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ReleaseCheck, QuitEndsAStalledCheckPromptly) {
    writeSettings(defaultHost_ + "TunnelUrl=" + server_.url("/tunnel") + "\n");
    test_support::ScriptedResponse stall = test_support::okResponse(manifest("20261220"));
    stall.stallBefore = 60s;
    server_.respond("/tunnel/version_manifest.json", stall);
    std::thread closer([&] {
        // Quit is set once the request has arrived, so it falls within the stall and not before
        // the check starts.
        if (server_.waitForRequests(1, testing_support::kPatience)) client_.quit = true;
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(check(), UpdateState::CheckFailed);
    closer.join();
    // The suite's patience is well short of the 60 s stall, which must not hold the check.
    EXPECT_LT(std::chrono::steady_clock::now() - started, testing_support::kPatience);
}

class ReleaseOverride : public update_test::PrivateHome {};

TEST_F(ReleaseOverride, TheFirstSourceWithTextWins) {
    using NimbraUpdateShield::resolveReleaseBaseOverride;
    EXPECT_EQ(resolveReleaseBaseOverride(), "");
    // Just the first line of the file is read, so the address on the second is not used.
    writeWhole(nimbraFolder() / "release_url.txt", "\r\nhttp://127.0.0.1:9/second\n");
    EXPECT_EQ(resolveReleaseBaseOverride(), "");  // an empty first line falls through
    // Spaces, the tab and the carriage return after the address are cut off, and "next" is
    // ignored.
    writeWhole(nimbraFolder() / "release_url.txt", "http://127.0.0.1:9/file  \t \r\nnext\n");
    EXPECT_EQ(resolveReleaseBaseOverride(), "http://127.0.0.1:9/file");
    // The settings win although release_url.txt still holds its address, and spaces around the
    // equals sign do no harm.
    writeSettings("TunnelUrl = http://127.0.0.1:9/tunnel\n");
    EXPECT_EQ(resolveReleaseBaseOverride(), "http://127.0.0.1:9/tunnel");
}

// The developer folder lies in the home folder here; on Windows it is a fixed drive.
TEST_F(ReleaseOverride, TheDeveloperFileComesLastAndAloneWithoutApplicationData) {
    using NimbraUpdateShield::resolveReleaseBaseOverride;
    writeWhole(developerFolder() / "releases/public_url.txt", "http://127.0.0.1:9/dev \r\n");
    EXPECT_EQ(resolveReleaseBaseOverride(), "http://127.0.0.1:9/dev");
    writeWhole(nimbraFolder() / "release_url.txt", "\r\nhttp://127.0.0.1:9/second\n");
    EXPECT_EQ(resolveReleaseBaseOverride(), "http://127.0.0.1:9/dev");  // an empty first line falls through
    writeWhole(nimbraFolder() / "release_url.txt", "http://127.0.0.1:9/file\n");
    EXPECT_EQ(resolveReleaseBaseOverride(), "http://127.0.0.1:9/file");

    // Without an application-data folder only the developer file counts.
    testing_support::forgetAppData();
    // HOME now names a folder the test puts nothing in, so the developer file written above is out
    // of reach too and no source is left.
    testing_support::setVariable("HOME", (root_ / "elsewhere").string());
    EXPECT_EQ(resolveReleaseBaseOverride(), "");
}

TEST_F(ReleaseOverride, SettingsOverrideTheBuiltInAddresses) {
    writeSettings("PortalUrl=http://127.0.0.1:9/portal\nUpdaterUrl=http://127.0.0.1:9/u\n");
    const auto locations = NimbraUpdateShield::releaseLocations();
    const auto defaults = NimbraUpdateShield::defaultReleaseLocations();
    EXPECT_EQ(locations.portalUrl, "http://127.0.0.1:9/portal");
    EXPECT_EQ(locations.updaterUrl, "http://127.0.0.1:9/u");
    EXPECT_EQ(locations.releaseHost, defaults.releaseHost);
    EXPECT_EQ(locations.repositoryUrl, defaults.repositoryUrl);
    // "/version_manifest.json" has 22 characters, so this compares the end of the path. A default
    // shorter than that would make the subtraction wrap round and substr throw.
    EXPECT_EQ(defaults.manifestPath.substr(defaults.manifestPath.size() - 22), "/version_manifest.json");
    EXPECT_TRUE(defaults.updaterUrl.ends_with("/precompiled/" + NimbraUpdateShield::updaterFileName()));
}

class ModulePath : public update_test::PrivateHome {};

// A path that is already known comes back as it stands. Otherwise the plug-in's file name is
// joined to the given folder if that exists, as home_ does, or else to the shared VST2 folder.
TEST_F(ModulePath, FallsBackToVstDirOrTheSystemFolder) {
    using NimbraUpdateShield::resolveModulePath;
    const std::string separator(1, platform::preferredSeparator());
    const std::string file = platform::pluginFileName("NimbraVerb");
    EXPECT_EQ(resolveModulePath("/home/u/.vst/NimbraVerb.so", "/ignored"), "/home/u/.vst/NimbraVerb.so");
    EXPECT_EQ(resolveModulePath("", (root_ / "missing").string()), platform::sharedVst2Folder() + separator + file);
    EXPECT_EQ(resolveModulePath("", home_.string()), home_.string() + separator + file);
    // The test program itself holds the client's code, so the platform finds a path.
    NimbraUpdateClient client;
    EXPECT_TRUE(std::filesystem::path(client.snapshot().modulePath).is_absolute()) << client.snapshot().modulePath;
    EXPECT_EQ(client.snapshot().installedBuild, 20261219);
}

}  // namespace
