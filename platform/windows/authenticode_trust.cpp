// platform/program_trust.h on Windows: WinVerifyTrust with the Authenticode policy on the file
// itself, then the signing certificate against the maker's identity.
#include "platform/program_trust.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "platform/windows/authenticode_signer.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

std::string commonNameOf(PCCERT_CONTEXT certificate) {
    wchar_t name[512];
    const DWORD length = CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME),
                                            name, sizeof name / sizeof name[0]);
    // The length counts the terminating null, so 1 means that no such name was found. The result
    // is then empty, which signerMatches does not accept as a subject.
    return length > 1 ? toUtf8(std::wstring_view(name, length - 1)) : std::string();
}

std::string thumbprintOf(PCCERT_CONTEXT certificate) {
    BYTE hash[20];
    DWORD size = sizeof hash;
    // A SHA-1 hash has exactly 20 bytes. On failure the empty result cannot equal the 40 digits
    // signerMatches asks for.
    if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size) || size != sizeof hash)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const BYTE byte : hash) {
        // High half first: the byte 0xAF gives "a" and then "f", so 20 bytes make 40 digits.
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

// The leaf certificate of the verified signature, from WinVerifyTrust's state.
bool signerOf(HANDLE state, SignerCertificate& signer) {
    CRYPT_PROVIDER_DATA* data = WTHelperProvDataFromStateData(state);
    if (data == nullptr) return false;
    // Index 0 with FALSE picks the first signer itself, not a countersigner such as a timestamp.
    CRYPT_PROVIDER_SGNR* provider = WTHelperGetProvSignerFromChain(data, 0, FALSE, 0);
    if (provider == nullptr || provider->csCertChain == 0 || provider->pasCertChain == nullptr) return false;
    // The chain runs from the signing certificate towards the root, so entry 0 is the signer's
    // own. It belongs to the state data, hence the copies into `signer` before isFromMaker closes
    // that state.
    const PCCERT_CONTEXT leaf = provider->pasCertChain[0].pCert;
    if (leaf == nullptr) return false;
    signer.commonName = commonNameOf(leaf);
    signer.sha1Hex = thumbprintOf(leaf);
    return true;
}

}  // namespace

std::string detachedSignatureSuffix() { return {}; }

bool isFromMaker(const std::string& path, std::span<const unsigned char>, std::span<const unsigned char>,
                 const MakerIdentity& maker) {
    const std::wstring widePath = toWide(path);
    if (widePath.empty()) return false;
    // Held open without write sharing, so the file checked is the file as it stays.
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;

    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = widePath.c_str();
    // With the handle given, the check reads the file already open here instead of opening the
    // path again.
    fileInfo.hFile = file;
    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    trust.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;

    const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &trust);
    SignerCertificate signer;
    // The signer is read only after a successful verdict; a valid signature by someone else still
    // fails at signerMatches.
    const bool trusted = verdict == ERROR_SUCCESS && signerOf(trust.hWVTStateData, signer) &&
                         signerMatches(maker.signer, signer);
    // The verify call keeps its state allocated whatever the verdict, so this second call must
    // follow on success and failure alike. It comes after signerOf, which reads that state, and
    // before the file handle is closed.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &trust);
    CloseHandle(file);
    return trusted;
}

}  // namespace platform
