#pragma once
// Stand-ins for the programs the hand-over starts: an updater script padded past 1024 bytes that
// records its arguments, and pkexec and xdg-open first on $PATH that record theirs. Each writes
// one argument a line into a file of the test's folder, renamed into place when complete. Keys
// are made in the test and the updater is signed with them.

#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/signature.h"
#include "tests/support/wait_until.h"
#include "tests/update/update_fixture.h"

namespace update_test {

namespace fs = std::filesystem;

/// A signing key pair made for one test.
struct TestSigner {
    platform::SigningPublicKey publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};

    TestSigner() {
        if (sodium_init() < 0) abort();
        crypto_sign_keypair(publicKey.data(), secretKey.data());
    }
    /// The raw 64-byte signature of `bytes`.
    std::string sign(const std::string& bytes) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey.data());
        return signature;
    }
};

/// A shell script that records its arguments into `record` (one a line), padded past 1024 bytes.
inline std::string recordingScript(const fs::path& record, const std::string& before = "") {
    std::string script = "#!/bin/sh\n" + before + "printf '%s\\n' \"$@\" > '" + record.string() + ".part'\nmv '" +
                         record.string() + ".part' '" + record.string() + "'\n";
    while (script.size() <= 1100) script += "# padding so that the program is larger than an error page\n";
    return script;
}

inline void writeExecutable(const fs::path& path, const std::string& text) {
    writeWhole(path, text);
    fs::permissions(path, fs::perms::owner_all);
}

/// Fake programs under `root`: `bin/` goes first on $PATH.
class FakePrograms {
public:
    explicit FakePrograms(fs::path root) : root_(std::move(root)) {
        writeExecutable(bin() / "xdg-open", recordingScript(root_ / "xdg-open.args"));
        // pkexec records its arguments, then answers as `pkexec.answer` says: a number is its exit
        // status (126: dismissed), anything else runs the program as real pkexec does.
        writeExecutable(bin() / "pkexec",
                        recordingScript(root_ / "pkexec.args") + "answer=$(cat '" + (root_ / "pkexec.answer").string() +
                            "' 2>/dev/null)\ncase \"$answer\" in ''|run) exec \"$@\";; *) exit \"$answer\";; esac\n");
        setenv("PATH", (bin().string() + ":/usr/bin:/bin").c_str(), 1);
    }
    fs::path bin() const { return root_ / "bin"; }
    void pkexecAnswers(const std::string& answer) const { writeWhole(root_ / "pkexec.answer", answer); }
    void removePkexec() const { fs::remove(bin() / "pkexec"); }

    /// Writes an updater script at `path` that records into updater.args, and signs it with
    /// `signer` (no signature when null).
    std::string installUpdater(const fs::path& path, const TestSigner* signer) const {
        const std::string script = recordingScript(root_ / "updater.args");
        writeExecutable(path, script);
        if (signer != nullptr) writeWhole(path.string() + ".sig", signer->sign(script));
        return script;
    }

    /// The recorded arguments of `program` once they are there; empty after the patience runs out.
    std::string waitForArguments(const std::string& program) const {
        const fs::path record = root_ / (program + ".args");
        testing_support::waitUntil([&] { return fs::exists(record); });
        return readWhole(record);
    }
    bool ran(const std::string& program) const { return fs::exists(root_ / (program + ".args")); }

private:
    fs::path root_;
};

}  // namespace update_test
