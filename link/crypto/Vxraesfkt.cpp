#include "link/crypto/Vxraesfkt.h"

#include "common/TraceLog.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The block cipher without chaining, one schedule per direction, shared by all objects.
struct SharedCipher {
    CipherContext encrypt{EVP_CIPHER_CTX_new()};
    CipherContext decrypt{EVP_CIPHER_CTX_new()};
    bool ready = false;
};

SharedCipher& Shared() {
    static SharedCipher shared;
    return shared;
}

bool InitBlockCipher(EVP_CIPHER_CTX* context, const std::uint8_t* key, int encrypt) {
    return context != nullptr &&
           EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt) == 1 &&
           EVP_CIPHER_CTX_set_padding(context, 0) == 1;
}

std::size_t RoundUpToBlock(std::size_t length) {
    return (length + VXRAESFkt::BlockSize - 1) / VXRAESFkt::BlockSize * VXRAESFkt::BlockSize;
}

} // namespace

VXRAESFkt::VXRAESFkt(TraceLog* traceLog) : traceLog_(traceLog) {}

VXRAESFkt::~VXRAESFkt() {
    if (traceLog_ != nullptr) {
        traceLog_->LogLine("Destruktor VXRAESFkt");
    }
}

bool VXRAESFkt::SetKey(std::span<const std::uint8_t, KeySize> key) {
    SharedCipher& shared = Shared();
    shared.ready = InitBlockCipher(shared.encrypt.get(), key.data(), 1) &&
                   InitBlockCipher(shared.decrypt.get(), key.data(), 0);
    return shared.ready;
}

bool VXRAESFkt::EncryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                           std::size_t& outputLength) {
    const SharedCipher& shared = Shared();
    const std::size_t rounded = RoundUpToBlock(input.size());
    if (!shared.ready || input.size() > MaxLength || output.size() < rounded) {
        return false;
    }
    for (std::size_t offset = 0; offset < rounded; offset += BlockSize) {
        Block block{};
        const auto part = input.subspan(offset, std::min(BlockSize, input.size() - offset));
        std::copy(part.begin(), part.end(), block.begin());
        for (std::size_t i = 0; i < BlockSize; ++i) {
            block[i] ^= sendChain_[i];
        }
        int written = 0;
        if (EVP_EncryptUpdate(shared.encrypt.get(), sendChain_.data(), &written, block.data(),
                              static_cast<int>(BlockSize)) != 1) {
            return false;
        }
        std::copy(sendChain_.begin(), sendChain_.end(), output.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    outputLength = rounded;
    return true;
}

bool VXRAESFkt::DecryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    const SharedCipher& shared = Shared();
    const std::size_t length = input.size();
    if (!shared.ready || length > MaxLength || length % BlockSize != 0 || output.size() < length) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    // The enciphered blocks are kept apart: they are the chaining values, and input may be output.
    std::array<std::uint8_t, MaxLength> work;
    std::copy(input.begin(), input.end(), work.begin());
    int written = 0;
    if (EVP_DecryptUpdate(shared.decrypt.get(), output.data(), &written, work.data(),
                          static_cast<int>(length)) != 1) {
        return false;
    }
    if (!firstBlock_) {
        for (std::size_t i = 0; i < BlockSize; ++i) {
            output[i] ^= receiveChain_[i];
        }
    }
    for (std::size_t i = BlockSize; i < length; ++i) {
        output[i] ^= work[i - BlockSize];
    }
    std::copy_n(work.begin() + static_cast<std::ptrdiff_t>(length - BlockSize), BlockSize,
                receiveChain_.begin());
    firstBlock_ = false;
    return true;
}

void VXRAESFkt::SetFirstBlock() {
    firstBlock_ = true;
}
