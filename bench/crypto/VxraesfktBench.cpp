#include "link/crypto/Vxraesfkt.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 16> BenchKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
constexpr std::array<std::uint8_t, 16> ZeroIv{};

std::vector<std::uint8_t> Message() {
    std::vector<std::uint8_t> message(VXRAESFkt::MaxLength);
    for (std::size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    return message;
}

void BM_VXRAESFkt_EncryptCbc(benchmark::State& state) {
    VXRAESFkt::SetKey(BenchKey);
    VXRAESFkt cipher(nullptr);
    const auto message = Message();
    std::vector<std::uint8_t> output(message.size());
    std::size_t length = 0;
    for (auto _ : state) {
        if (!cipher.EncryptCbc(message, output, length)) {
            state.SkipWithError("EncryptCbc failed");
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void BM_VXRAESFkt_DecryptCbc(benchmark::State& state) {
    VXRAESFkt::SetKey(BenchKey);
    VXRAESFkt cipher(nullptr);
    const auto message = Message();
    std::vector<std::uint8_t> output(message.size());
    for (auto _ : state) {
        if (!cipher.DecryptCbc(message, output)) {
            state.SkipWithError("DecryptCbc failed");
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// OpenSSL's own CBC mode; the context carries the chain from one message to the next.
void BenchEvpCbc(benchmark::State& state, int encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, BenchKey.data(), ZeroIv.data(),
                          encrypt) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        state.SkipWithError("EVP setup failed");
        return;
    }
    const auto message = Message();
    std::vector<std::uint8_t> output(message.size());
    for (auto _ : state) {
        int written = 0;
        if (EVP_CipherUpdate(context.get(), output.data(), &written, message.data(),
                             static_cast<int>(message.size())) != 1) {
            state.SkipWithError("EVP_CipherUpdate failed");
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void BM_Evp_Aes128Cbc_Encrypt(benchmark::State& state) {
    BenchEvpCbc(state, 1);
}

void BM_Evp_Aes128Cbc_Decrypt(benchmark::State& state) {
    BenchEvpCbc(state, 0);
}

} // namespace

BENCHMARK(BM_VXRAESFkt_EncryptCbc);
BENCHMARK(BM_Evp_Aes128Cbc_Encrypt);
BENCHMARK(BM_VXRAESFkt_DecryptCbc);
BENCHMARK(BM_Evp_Aes128Cbc_Decrypt);
