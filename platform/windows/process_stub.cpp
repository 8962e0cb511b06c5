// Starting other programs is not there yet in the Windows build, and neither is the updater's
// signature check: nothing is started, and no download is ever taken as verified.
#include "platform/process.h"
#include "platform/process_watch.h"
#include "platform/signature.h"

namespace platform {

bool startDetachedProcess(const std::vector<std::string>&) { return false; }

bool startWatchedProcess(const std::vector<std::string>&, std::function<void(int status)>) { return false; }

bool verifySignature(std::span<const unsigned char>, std::span<const unsigned char>, const SigningPublicKey&) {
    return false;
}

}  // namespace platform
