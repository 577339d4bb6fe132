/*
 * Decodes each input as a key file under two passwords, with an owner that either confirms the key
 * number offered or cancels. After each decode the output size and the owner's key area are
 * checked.
 */
#include "link/crypto/KeyFileCipher.h"
#include "link/crypto/Schluesselfkt.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FuzzOwner : Schluessel_Fkt::Owner {
    explicit FuzzOwner(bool cancel) : cancel(cancel) {}
    Schluessel_Fkt::KeyArea& KeyFileArea() override { return area; }
    std::optional<std::string> AskKeyNumber(const std::string& numberText) override {
        if (cancel) {
            return std::nullopt;
        }
        return numberText;
    }
    void ShowKeyFileError() override {}

    Schluessel_Fkt::KeyArea area{};
    bool cancel;
};

void DecodeWith(const std::string& file, const char* password, bool cancel) {
    std::istringstream stream(file, std::ios::binary);
    std::vector<std::uint8_t> output;
    FuzzOwner owner(cancel);
    const bool ok = Schluessel_Fkt(password, KeyFileCipher::DefaultKey).DecodeKeyFile(stream, output, owner);
    // The division drops a partial block at the end, so output is expected for whole blocks only.
    // A decode that fails without a cancel must leave the key area zeroed as it began.
    if (output.size() != file.size() / KeyFileCipher::BlockSize * KeyFileCipher::BlockSize ||
        (!ok && !cancel && owner.area != Schluessel_Fkt::KeyArea{})) {
        __builtin_trap();
    }
}

} // namespace

// Each input is read as a key file with a password and without one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    // The parity of the length picks the answer, so both paths are reached without taking a byte
    // from the file.
    const bool cancel = size % 2 == 1;
    DecodeWith(file, "fuzz", cancel);
    DecodeWith(file, "", cancel);
    return 0;
}
