/*
 * Writes the 46 header bytes first with the sizes of an empty file, appends the samples behind
 * them and patches the sizes at the end. The constructor checks rate and tag, opens the file and
 * writes the header; Write adds bytes and counts them in dataSize_; the destructor calls Close,
 * which works out the sizes and overwrites both chunk headers through WriteAt. An empty file_
 * marks a writer that failed to start or is closed, and Write and Close then do nothing.
 */
#include "common/wav/Wavdateischrk.h"

#include <array>
#include <cstring>

namespace {

// 12 bytes of RIFF header, 8 + 18 bytes of format chunk and 8 bytes of data header: the data
// header starts at 12 + 26 = 38 and the samples at 46.
constexpr std::size_t kHeaderBytes = 46;
constexpr long kDataHeaderOffset = 38;
constexpr std::uint32_t kFormatBytes = 18;

bool Allowed(std::int32_t rate, std::int32_t tag) {
    return (rate == 8000 || rate == 9600) && (tag == 6 || tag == 7);
}

std::array<std::uint8_t, 12> RiffHeader(std::uint32_t size) {
    std::array<std::uint8_t, 12> b{};
    std::memcpy(b.data(), "RIFF", 4);
    PutLe32(b.data() + 4, size);
    std::memcpy(b.data() + 8, "WAVE", 4);
    return b;
}

std::array<std::uint8_t, 8> DataHeader(std::uint32_t size) {
    std::array<std::uint8_t, 8> b{};
    std::memcpy(b.data(), "data", 4);
    PutLe32(b.data() + 4, size);
    return b;
}

std::array<std::uint8_t, kHeaderBytes> FileHeader(std::uint32_t rate, std::uint16_t tag) {
    std::array<std::uint8_t, kHeaderBytes> b{};
    const auto riff = RiffHeader(4);
    std::memcpy(b.data(), riff.data(), riff.size());
    std::uint8_t* f = b.data() + riff.size();
    std::memcpy(f, "fmt ", 4);
    PutLe32(f + 4, kFormatBytes);
    PutLe16(f + 8, tag);
    PutLe16(f + 10, 1); // channels
    PutLe32(f + 12, rate);
    PutLe32(f + 16, rate); // bytes per second
    PutLe16(f + 20, 1);    // block alignment
    PutLe16(f + 22, 8);    // bits per sample
    PutLe16(f + 24, 0);    // extra size
    const auto data = DataHeader(0);
    std::memcpy(b.data() + kDataHeaderOffset, data.data(), data.size());
    return b;
}

} // namespace

WavDateiSchrK::WavDateiSchrK(const std::filesystem::path& path, std::int32_t rate, std::int32_t tag) {
    if (!Allowed(rate, tag)) {
        error_ = kWavUnsupported;
        return;
    }
    file_.reset(std::fopen(path.string().c_str(), "wb+"));
    if (!file_) {
        error_ = kWavReadError;
        return;
    }
    const auto header = FileHeader(static_cast<std::uint32_t>(rate), static_cast<std::uint16_t>(tag));
    if (std::fwrite(header.data(), 1, header.size(), file_.get()) != header.size()) {
        error_ = kWavWriteError;
        file_.reset();
    }
}

WavDateiSchrK::~WavDateiSchrK() {
    Close();
}

std::int32_t WavDateiSchrK::Write(const std::uint8_t* data, std::int32_t length) {
    if (!file_ || length <= 0) {
        return 0;
    }
    const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(length), file_.get());
    if (written != static_cast<std::size_t>(length)) {
        error_ = kWavWriteError;
    }
    // The bytes of a short write are counted too, so that the sizes set by Close match what fwrite
    // took.
    dataSize_ += static_cast<std::uint32_t>(written);
    return static_cast<std::int32_t>(written);
}

// Pads the data to an even length and writes both headers again with their sizes.
void WavDateiSchrK::Close() {
    if (!file_) {
        return;
    }
    std::uint32_t pad = 0;
    if (dataSize_ & 1) {
        const std::uint8_t zero = 0;
        pad = std::fwrite(&zero, 1, 1, file_.get()) == 1 ? 1 : 0;
    }
    // The RIFF size leaves out the first 8 bytes of the file and includes the pad; the data size
    // does not include the pad. 5 samples give a pad of 1, a RIFF size of 38 + 5 + 1 = 44 and a
    // data size of 5, in a file of 52 bytes.
    riffSize_ = static_cast<std::uint32_t>(kDataHeaderOffset) + dataSize_ + pad;
    const auto riff = RiffHeader(riffSize_);
    const auto data = DataHeader(dataSize_);
    WriteAt(0, riff.data(), riff.size());
    WriteAt(kDataHeaderOffset, data.data(), data.size());
    file_.reset();
}

void WavDateiSchrK::WriteAt(long offset, const std::uint8_t* bytes, std::size_t count) {
    if (std::fseek(file_.get(), offset, SEEK_SET) == 0) {
        std::fwrite(bytes, 1, count, file_.get());
    }
}
