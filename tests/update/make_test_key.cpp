// Makes a fresh Ed25519 key pair for the end-to-end test's build: a header with the public half
// for the module's key object, and the secret half as a file the test signs with. Both go to the
// build tree only.
#include <sodium.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: make_test_key HEADER SECRET\n");
        return 1;
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
    std::ofstream(argv[1]) << "#define NIMBRA_UPDATER_PUBLIC_KEY_HEX \"" << hex << "\"\n"
                           << "#define NIMBRA_UPDATER_SIGNER_TEXT \"\"\n";  // no Authenticode signer
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(secretKey), sizeof secretKey);
    return 0;
}
