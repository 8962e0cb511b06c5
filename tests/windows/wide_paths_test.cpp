// Folders and files whose names are not ASCII (a user profile "Zoë", a Japanese user name, a plug-in
// folder "Räume"): every path of the plug-in is UTF-8 and reaches the system's W functions intact.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/module_library.h"
#include "host/wav_file.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/windows/process_start.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/whole_file.h"
#include "tests/windows/faulty_host.h"

namespace {

namespace fs = std::filesystem;

// Latin-1 and CJK, as UTF-8 and as the system's UTF-16.
constexpr char kNameUtf8[] = "Zo\xC3\xAB-\xE9\x83\xA8\xE5\xB1\x8B";
// Both constants spell the same six characters, so change them together. The name takes 11 bytes
// in UTF-8 but 6 units in UTF-16, which lets a test notice a size counted in the wrong unit.
constexpr wchar_t kNameWide[] = L"Zo\u00EB-\u90E8\u5C4B";

// Goes through u8string because path.string() gives the native narrow encoding, which need not be
// UTF-8. The copy only changes the character type from char8_t to char.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Points this process's APPDATA at a fresh folder with a non-ASCII name, so code that looks the
// folder up works under it. SetUp first clears what an earlier process with the same id may have
// left.
class NonAsciiAppData : public ::testing::Test {
protected:
    void SetUp() override {
        appData = fs::temp_directory_path() / (std::wstring(L"nimbraverb-") + kNameWide + L"-" +
                                               std::to_wstring(GetCurrentProcessId()));
        std::error_code ignored;
        fs::remove_all(appData, ignored);
        fs::create_directories(appData);
        ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", appData.c_str()));
    }
    void TearDown() override {
        // A null value deletes the variable, so code that runs after the test no longer sees a
        // folder that is about to go.
        SetEnvironmentVariableW(L"APPDATA", nullptr);
        // The plug-in pins its module once loaded, so a copy of it stays until the process ends.
        std::error_code ignored;
        // The error_code form does not throw when a loaded module's file cannot be deleted; what
        // cannot be removed simply stays.
        fs::remove_all(appData, ignored);
    }
    fs::path appData;
};

TEST_F(NonAsciiAppData, TheApplicationDataFolderIsReportedInUtf8) {
    const std::string expected = utf8(appData);
    // Checks the test's own conversion first: if it had lost the name, the comparisons below would
    // prove nothing about non-ASCII paths.
    ASSERT_NE(expected.find(kNameUtf8), std::string::npos);
    EXPECT_EQ(platform::appDataFolder(), expected);
    char buffer[platform::kPathCapacity];
    ASSERT_TRUE(platform::appDataFolder(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), expected);
    // A buffer one byte short of the UTF-8 form (longer than the UTF-16 one) is refused, not cut.
    EXPECT_FALSE(platform::appDataFolder(buffer, expected.size()));
    // The buffer still held the full path from the call before, so an empty string here shows that
    // the refusal cleared it.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(platform::environmentVariable("APPDATA"), expected);
    EXPECT_EQ(platform::settingsFilePath(), expected + "\\NimbraAudio\\settings.ini");
}

TEST_F(NonAsciiAppData, TheSettingsFileIsReadWithItsNonAsciiValues) {
    // A settings file saved as Unicode (UTF-16 with its byte-order mark), as the system's editor does.
    const std::wstring text = L"\uFEFF[Updates]\r\nVstDir = C:\\VstPlugins\\R\u00E4ume \u97F3\r\n";
    // Writes the string's memory as it stands: wchar_t is 2 bytes here and little-endian, so the
    // leading U+FEFF becomes the bytes FF FE that mark UTF-16.
    testing_support::writeWhole(appData / "NimbraAudio" / "settings.ini",
                                std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
    // Section and key are asked for in another letter case than the file uses, so the lookup has
    // to ignore case. The value comes back as UTF-8: U+00E4 as C3 A4, U+97F3 as E9 9F B3.
    EXPECT_EQ(platform::readSetting("updates", "vstdir", "", 260), "C:\\VstPlugins\\R\xC3\xA4ume \xE9\x9F\xB3");
    // A missing key gives back the fallback, with its own non-ASCII bytes unchanged.
    EXPECT_EQ(platform::readSetting("Updates", "Missing", "f\xC3\xA4llback", 260), "f\xC3\xA4llback");
}

TEST_F(NonAsciiAppData, FilesAreMadeAppendedReplacedAndReadUnderTheFolder) {
    const std::string root = utf8(appData);
    const std::string folder = root + "\\NimbraAudio";
    const std::string log = folder + "\\" + kNameUtf8 + ".txt";
    ASSERT_TRUE(platform::createFolder(folder.c_str()));
    EXPECT_TRUE(platform::appendTextToFile(log.c_str(), "one\n", 4));
    EXPECT_TRUE(platform::appendTextToFile(log.c_str(), "two\n", 4));
    // Reads through the wide name, so the file must really carry that name and not a mangled one
    // that the platform calls agree on. Each "\n" handed in has become "\r\n" in the file.
    EXPECT_EQ(testing_support::readWhole(appData / L"NimbraAudio" / (std::wstring(kNameWide) + L".txt")),
              "one\r\ntwo\r\n");
    // The tail is counted in bytes of the file as stored: the last 5 of its 10 are "two" and the
    // two line-end characters.
    EXPECT_EQ(platform::readFileTail(log.c_str(), 5), "two\r\n");
    EXPECT_TRUE(platform::pathExists(log));
    // Unlike the appends, this swaps the whole content: a tail limit of 64 bytes then finds just
    // the three new ones.
    EXPECT_TRUE(platform::replaceFile(log.c_str(), "new", 3));
    EXPECT_EQ(platform::readFileTail(log.c_str(), 64), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(appData / L"NimbraAudio"), {}), 1);  // no temporary left

    // Names that are not UTF-8, or too long for the path buffers, fail instead of reaching the system altered.
    const std::string invalid = folder + "\\bad\xE9.txt";
    // E9 opens a three-byte sequence in UTF-8, but a "." follows instead of a continuation byte,
    // so the name has no valid UTF-16 form.
    EXPECT_FALSE(platform::appendToFile(invalid.c_str(), "x", 1));
    EXPECT_FALSE(platform::createFolder(invalid.c_str()));
    EXPECT_FALSE(platform::pathExists(invalid));
    // The last part alone is as long as the whole path capacity, so the path is too long wherever
    // the temporary folder lies.
    const std::string tooLong = folder + "\\" + std::string(platform::kPathCapacity, 'a');
    EXPECT_FALSE(platform::appendToFile(tooLong.c_str(), "x", 1));
}

TEST_F(NonAsciiAppData, AFaultInTheDllIsLoggedUnderTheFolder) {
    auto plugin = testing_support::loadPlugin();
    ASSERT_TRUE(plugin);
    using EntryProc = AEffect* (*)(audioMasterCallback);
    // Fetches the raw entry point so that the test can pass its own host callback, the one that
    // can be told to fault.
    auto entry = reinterpret_cast<EntryProc>(host::moduleSymbol(plugin->library(), "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(faulty_host::hostCallback);
    ASSERT_TRUE(effect);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    testing_support::StereoBuffers b(64);
    // The fault is armed just for this one audio call. The setting is shared by whoever uses the
    // callback, so it is put back to none before the effect is closed and before other tests run.
    faulty_host::faultInGetTime = faulty_host::HostFault::accessViolation;
    effect->processReplacing(effect, b.inputs, b.outputs, 64);
    faulty_host::faultInGetTime = faulty_host::HostFault::none;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    // Read after effClose, once the effect has finished its work. The exception line must show
    // both the code and its name.
    const std::string log =
        testing_support::readWhole(appData / "NimbraAudio" / "CrashReports" / "host_shield_log.txt");
    EXPECT_NE(log.find("  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)\r\n"), std::string::npos) << log;
}

TEST_F(NonAsciiAppData, TheDllLoadsFromSuchAFolderAndKnowsItsOwnPath) {
    const fs::path plugins = appData / L"VstPlugins" / (std::wstring(L"R\u00E4ume ") + kNameWide);
    fs::create_directories(plugins);
    fs::copy_file(NIMBRA_PLUGIN_PATH, plugins / "NimbraVerb.dll");
    // The probe is a second DLL that reports the path it was loaded from, which the plug-in has no
    // exported call for in this test.
    fs::copy_file(NIMBRA_MODULE_PATH_PROBE, plugins / "module_path_probe.dll");

    std::string error;
    auto plugin = host::LoadedPlugin::load(utf8(plugins / "NimbraVerb.dll"), error);
    ASSERT_TRUE(plugin) << error;
    char name[64] = {};
    EXPECT_EQ(plugin->dispatch(effGetEffectName, 0, 0, name), 1);
    EXPECT_STREQ(name, "NimbraVerb");
    // Lets go of the plug-in before the probe is loaded, so the second half stands on its own.
    plugin.reset();

    const std::string probePath = utf8(plugins / "module_path_probe.dll");
    void* probe = host::openModule(probePath, error);
    ASSERT_NE(probe, nullptr) << error;
    using ProbeProc = bool (*)(char*, std::size_t);
    auto ownPath = reinterpret_cast<ProbeProc>(host::moduleSymbol(probe, "nimbraOwnModulePath"));
    ASSERT_NE(ownPath, nullptr);
    char reported[platform::kPathCapacity] = {};
    EXPECT_TRUE(ownPath(reported, sizeof reported));
    // The system may spell the folder in its own case; the name itself comes back as it was given.
    EXPECT_EQ(fs::path(std::u8string(reinterpret_cast<const char8_t*>(reported))), plugins / "module_path_probe.dll");
    // Looks at the raw bytes as well, because the comparison above first decodes the text into a
    // path.
    EXPECT_NE(std::string(reported).find(std::string("R\xC3\xA4ume ") + kNameUtf8), std::string::npos) << reported;
    host::closeModule(probe);

    // A missing file in the same folder must give a null module, so the successes above do not
    // come from a loader that accepts every path.
    EXPECT_FALSE(host::openModule(utf8(plugins / "absent.dll"), error));
}

TEST_F(NonAsciiAppData, TheHostToolsWavFilesAreWrittenAndReadUnderTheFolder) {
    host::StereoAudio audio;
    audio.left = {0.25f, -0.5f};
    audio.right = {0.0f, 0.5f};
    const std::string path = utf8(appData / (std::wstring(kNameWide) + L".wav"));
    std::string error;
    ASSERT_TRUE(host::writeWavFile(path, audio, error)) << error;
    host::StereoAudio back;
    ASSERT_TRUE(host::readAudioFile(path, back, error)) << error;
    EXPECT_EQ(back.left.size(), 2u);
    // Checked through the wide name: a writer and a reader that mangled the name in the same way
    // would still pass the round trip above.
    EXPECT_TRUE(fs::exists(appData / (std::wstring(kNameWide) + L".wav")));
}

TEST_F(NonAsciiAppData, TheHostToolTakesSuchNamesOnItsCommandLine) {
    const std::string output = utf8(appData / (std::wstring(kNameWide) + L" wet.wav"));
    const std::string state = utf8(appData / (std::wstring(kNameWide) + L".state"));
    // Runs the command-line tool from this test program's own folder. Both file names go in as
    // UTF-8 and have to survive the command line and the tool's own parsing.
    const HANDLE process = platform::startProgram({host::executableFolder() + "\\nimbraverb.exe", "render", output,
                                                   "--tail", "0", "--chunk-out", state});
    ASSERT_NE(process, nullptr);
    // Waits up to 120 seconds, so a render that hangs fails the test instead of blocking the whole
    // run.
    ASSERT_EQ(WaitForSingleObject(process, 120000), WAIT_OBJECT_0);
    // Starts as a failure, so if the exit code cannot be fetched the check below does not pass by
    // accident.
    DWORD exitCode = 1;
    GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    EXPECT_EQ(exitCode, 0u);
    host::StereoAudio wet;
    std::string error;
    EXPECT_TRUE(host::readAudioFile(output, wet, error)) << error;
    EXPECT_GT(wet.left.size(), 48000u);
    std::error_code missing;
    EXPECT_GT(fs::file_size(appData / (std::wstring(kNameWide) + L".state"), missing), 0u) << missing.message();
}

}  // namespace
