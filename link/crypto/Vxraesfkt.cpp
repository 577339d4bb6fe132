/*
 * Enciphers and deciphers messages with AES-128 in CBC mode under one key shared by all objects.
 * SetKey stores a new pair of prepared contexts and raises a counter; an object that finds the
 * counter changed at its next message copies the pair. The chain runs on from message to message
 * in each direction, even across a key change. Only the shared key is locked, so calls on one
 * object must not overlap.
 */
#include "link/crypto/Vxraesfkt.h"

#include "common/TraceLog.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

using Block = std::array<std::uint8_t, VXRAESFkt::BlockSize>;
constexpr Block ZeroBlock{};

// Both key schedules of one key, never used to encipher: objects copy them.
struct Schedule {
    CipherContext encrypt;
    CipherContext decrypt;
};

// The key of all objects; the generation counts the keys set so far.
struct SharedKey {
    std::mutex lock;
    std::shared_ptr<const Schedule> schedule;
    std::atomic<std::uint64_t> generation{0};
};

SharedKey& Shared() {
    static SharedKey shared;
    return shared;
}

// Padding is off so that EVP_CipherUpdate delivers all blocks at once; with it on, deciphering
// would hold back the last one.
CipherContext MakeContext(const std::uint8_t* key, int encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, ZeroBlock.data(), encrypt) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        return {};
    }
    return context;
}

// The null cipher and key and the direction -1 keep what the context already has; only the
// chaining value changes.
bool SetChain(EVP_CIPHER_CTX* context, const Block& chain) {
    return EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, chain.data(), -1) == 1;
}

// The chaining value a context carries; zero without a context.
bool ChainOf(EVP_CIPHER_CTX* context, Block& chain) {
    chain.fill(0);
    return context == nullptr || EVP_CIPHER_CTX_get_updated_iv(context, chain.data(), chain.size()) == 1;
}

// A copy of a schedule's context that continues the chain of the context it replaces.
CipherContext ContinueWith(const EVP_CIPHER_CTX* from, EVP_CIPHER_CTX* replaced) {
    Block chain;
    CipherContext context(EVP_CIPHER_CTX_new());
    // With no context to replace, the chain starts at zero. If a step fails, the new context is
    // freed on return.
    if (!context || !ChainOf(replaced, chain) || EVP_CIPHER_CTX_copy(context.get(), from) != 1 ||
        !SetChain(context.get(), chain)) {
        return {};
    }
    return context;
}

bool Cipher(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> input, std::uint8_t* output) {
    int written = 0;
    return EVP_CipherUpdate(context, output, &written, input.data(), static_cast<int>(input.size())) == 1 &&
           written == static_cast<int>(input.size());
}

// With the 16-byte AES block, 0 stays 0, 16 stays 16 and 17 becomes 32.
std::size_t RoundUpToBlock(std::size_t length) {
    return (length + VXRAESFkt::BlockSize - 1) / VXRAESFkt::BlockSize * VXRAESFkt::BlockSize;
}

} // namespace

void CipherContextFree::operator()(evp_cipher_ctx_st* context) const {
    EVP_CIPHER_CTX_free(context);
}

VXRAESFkt::VXRAESFkt(TraceLog* traceLog) : traceLog_(traceLog) {}

VXRAESFkt::~VXRAESFkt() {
    if (traceLog_ != nullptr) {
        traceLog_->LogLine("Destruktor VXRAESFkt");
    }
}

bool VXRAESFkt::SetKey(std::span<const std::uint8_t, KeySize> key) {
    auto schedule = std::make_shared<Schedule>();
    schedule->encrypt = MakeContext(key.data(), 1);
    schedule->decrypt = MakeContext(key.data(), 0);
    const bool ready = schedule->encrypt && schedule->decrypt;
    if (!ready) {
        // A key that cannot be prepared is stored as no schedule and still raises the counter, so
        // objects fail rather than go on with the previous key.
        schedule.reset();
    }
    SharedKey& shared = Shared();
    std::shared_ptr<const Schedule> replaced; // freed, and so wiped, after the lock is let go
    {
        const std::lock_guard guard(shared.lock);
        replaced = std::exchange(shared.schedule, std::move(schedule));
        shared.generation.fetch_add(1, std::memory_order_release);
    }
    return ready;
}

// Takes copies of the shared schedule when a key was set since the last message.
bool VXRAESFkt::UseCurrentKey() {
    SharedKey& shared = Shared();
    if (shared.generation.load(std::memory_order_acquire) == keyGeneration_) {
        return encrypt_ != nullptr;
    }
    std::shared_ptr<const Schedule> schedule;
    std::uint64_t generation = 0;
    {
        // Schedule and count are read under one lock so that they belong together. The shared
        // pointer keeps the schedule alive while it is copied outside the lock.
        const std::lock_guard guard(shared.lock);
        schedule = shared.schedule;
        generation = shared.generation.load(std::memory_order_relaxed);
    }
    CipherContext encrypt;
    CipherContext decrypt;
    if (schedule) {
        encrypt = ContinueWith(schedule->encrypt.get(), encrypt_.get());
        decrypt = ContinueWith(schedule->decrypt.get(), decrypt_.get());
    }
    // Neither member changes until both copies exist. On failure the old count stays, so the next
    // message tries again.
    if (!encrypt || !decrypt) {
        return false;
    }
    encrypt_ = std::move(encrypt);
    decrypt_ = std::move(decrypt);
    keyGeneration_ = generation;
    return true;
}

// An input of 20 bytes gives 32, the last 12 being zeros before enciphering. The output length is
// set only on success, and even an empty input needs a key.
bool VXRAESFkt::EncryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                           std::size_t& outputLength) {
    const std::size_t rounded = RoundUpToBlock(input.size());
    if (input.size() > MaxLength || output.size() < rounded || !UseCurrentKey()) {
        return false;
    }
    std::span<const std::uint8_t> blocks = input;
    if (rounded != input.size()) {
        // The zero padding is made in the output, which is then enciphered in place.
        std::memmove(output.data(), input.data(), input.size());
        std::fill(output.begin() + static_cast<std::ptrdiff_t>(input.size()),
                  output.begin() + static_cast<std::ptrdiff_t>(rounded), 0);
        blocks = output.first(rounded);
    }
    if (rounded != 0 && !Cipher(encrypt_.get(), blocks, output.data())) {
        return false;
    }
    outputLength = rounded;
    return true;
}

bool VXRAESFkt::DecryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    const std::size_t length = input.size();
    if (length > MaxLength || length % BlockSize != 0 || output.size() < length || !UseCurrentKey()) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    // The reset must follow UseCurrentKey, whose copies carry the old chain on. The mark is
    // cleared only after success, and an empty message leaves it set.
    if ((firstBlock_ && !SetChain(decrypt_.get(), ZeroBlock)) || !Cipher(decrypt_.get(), input, output.data())) {
        return false;
    }
    firstBlock_ = false;
    return true;
}

// Takes effect at the next non-empty DecryptCbc; the enciphering chain is not touched.
void VXRAESFkt::SetFirstBlock() {
    firstBlock_ = true;
}
