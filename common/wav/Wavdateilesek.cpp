/*
 * Opens a WAV file and delivers it as a byte stream in one of three ways: the file's own bytes,
 * A-law or µ-law converted in full into memory, or the same codes made chunk by chunk while
 * reading. Unless the file goes out unchanged without a digest, a worker thread does the
 * preparation: Count walks the file once to check the formats, settle the kind and measure the
 * output, and Convert walks it again if resampling is needed. The worker uses the same file,
 * walker and position as Read and Rewind, so callers must wait for done_ before using them. ready_
 * tells whether there is anything to read, and error_ holds the failure code.
 */
#include "common/wav/Wavdateilesek.h"

#include "common/wav/G711.h"
#include "common/wav/LowPassFilters.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

namespace {

// Count settles the kind at the first format chunk and may later change it to converted, which is
// final. Kind 6 covers streamed PCM as well as A-law; 7 is set only when the first format is
// µ-law.
constexpr std::int32_t kKindNone = 0;
constexpr std::int32_t kKindConverted = 1;
constexpr std::int32_t kKindStreamed = 6;
constexpr std::int32_t kKindStreamedUlaw = 7;

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagAlaw = 6;
constexpr std::uint16_t kTagUlaw = 7;

constexpr std::uint32_t kFormatMinimum = 16;
constexpr std::uint32_t kFormatBytes = 18;
constexpr std::uint32_t kFilteredTarget = 8000;
constexpr std::size_t kReadBufferSize = 1 << 16;
constexpr std::array<std::uint32_t, 3> kFilteredSources = {11025, 22050, 44100};
constexpr std::uint32_t kStreamScratch = 4096;
constexpr std::size_t kDigestBlock = 65536;

struct DigestCloser {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

// The frames of the current data chunk: one channel, or the mean of all channels.
class WavDateiLeseK::ChunkFrames : public FrameSource {
public:
    // Holds references to the walker and the format, so it must not outlive the chunk it was made
    // for.
    ChunkFrames(RiffWalk& walk, const Format& format, std::int32_t channel, const std::atomic<bool>& stop)
        : walk_(walk), format_(format), channel_(channel), stop_(stop) {}

    bool Fetch(double* values, std::uint32_t count) override {
        const std::uint32_t align = format_.blockAlign;
        bytes_.resize(std::size_t(count) * align);
        // The stop flag is looked at before each block, so that the destructor need not wait for a
        // long chunk to finish. The caller sees a stop as a failed read.
        if (stop_ || !walk_.Read(bytes_.data(), count * align)) {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            values[i] = FrameValue(bytes_.data() + std::size_t(i) * align);
        }
        return true;
    }

private:
    double FrameValue(const std::uint8_t* frame) const {
        // Channels count from 1; zero or a negative number selects the mean of all channels.
        if (channel_ > 0) {
            return Sample(frame, channel_ - 1);
        }
        double sum = 0.0;
        for (int c = 0; c < format_.channels; ++c) {
            sum += Sample(frame, c);
        }
        return sum / format_.channels;
    }

    double Sample(const std::uint8_t* frame, int channel) const {
        if (format_.bitsPerSample == 16) {
            return static_cast<std::int16_t>(GetLe16(frame + 2 * channel));
        }
        // 8-bit WAV samples are unsigned with their midpoint at 128.
        return frame[channel] - 128;
    }

    RiffWalk& walk_;
    const Format& format_;
    std::int32_t channel_;
    const std::atomic<bool>& stop_;
    std::vector<std::uint8_t> bytes_;
};

// done_ is released exactly once on every path: here when no worker runs, otherwise at the end of
// Work.
WavDateiLeseK::WavDateiLeseK(const std::filesystem::path& path, std::int32_t mode, std::uint32_t length,
                             std::int32_t quality, std::int32_t channel, std::int32_t targetRate,
                             std::uint32_t options)
    : mode_(mode), quality_(std::clamp(quality, 0, 4)),
      targetRate_(targetRate > 0 ? static_cast<std::uint32_t>(targetRate) : 0), options_(options),
      channel_(channel) {
    file_.reset(std::fopen(path.string().c_str(), "rb"));
    if (!file_) {
        error_ = kWavCannotOpen;
        done_.release();
        return;
    }
    // Whole chunks are read in long runs; a larger buffer saves most of the system calls.
    fileBuffer_ = std::make_unique<char[]>(kReadBufferSize);
    // setvbuf must come before the first read, and the buffer must exist until the file is closed.
    std::setvbuf(file_.get(), fileBuffer_.get(), _IOFBF, kReadBufferSize);
    // A given length never reaches past the bytes the file holds.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Length 0 stands for the whole file, so its size must be known and fit in 32 bits. A given
    // length is cut to the file size (5,000 on a 3,000-byte file becomes 3,000) and is taken as it
    // is if the size cannot be found.
    if (length == 0 && (ec || size > std::numeric_limits<std::uint32_t>::max())) {
        error_ = kWavNoResources;
        done_.release();
        return;
    }
    fileLength_ = length == 0
                      ? static_cast<std::uint32_t>(size)
                      : (ec ? length : static_cast<std::uint32_t>(std::min<std::uintmax_t>(length, size)));
    // Without a digest there is nothing to work out in advance, so no thread is started.
    if (mode_ == kModeUnchanged && !(options_ & kOptionDigest)) {
        DeliverUnchanged();
        done_.release();
        return;
    }
    try {
        worker_ = std::thread(&WavDateiLeseK::Work, this);
    } catch (const std::system_error&) {
        error_ = kWavNoResources;
        done_.release();
    }
}

// The worker is told to stop and joined before the file and the output go away.
WavDateiLeseK::~WavDateiLeseK() {
    stop_ = true;
    // There is no thread to join when the constructor finished the job itself or could not start
    // one.
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Returns 0 before the data is ready, at its end and when nothing could be read; error_ is what
// sets a failure apart from the end.
std::int32_t WavDateiLeseK::Read(std::uint8_t* buffer, std::int32_t size) {
    if (!ready_ || size <= 0 || position_ >= available_) {
        return 0;
    }
    const std::uint32_t want = std::min(static_cast<std::uint32_t>(size), available_ - position_);
    std::uint32_t got = 0;
    // The mode is tested before the kind, because a fallback to unchanged delivery can leave
    // behind the kind that Count had chosen.
    if (mode_ == kModeUnchanged) {
        got = static_cast<std::uint32_t>(std::fread(buffer, 1, want, file_.get()));
    } else if (kind_ == kKindConverted) {
        std::memcpy(buffer, output_.get() + position_, want);
        got = want;
    } else {
        got = ReadStream(buffer, want);
    }
    position_ += got;
    return static_cast<std::int32_t>(got);
}

void WavDateiLeseK::Rewind() {
    if (!ready_) {
        return;
    }
    // For converted output the position is all there is to reset; the other two ways also have to
    // move the file.
    position_ = 0;
    if (mode_ == kModeUnchanged) {
        std::fseek(file_.get(), 0, SEEK_SET);
    } else if (kind_ != kKindConverted) {
        RestartWalk();
    }
}

void WavDateiLeseK::Work() {
    if (mode_ == kModeUnchanged) {
        DeliverUnchanged();
    } else if (const Outcome counted = Count(); counted.code != kWavOk) {
        Finish(counted);
    } else if (kind_ == kKindNone) {
        // The walk succeeded but met no format chunk.
        Finish({kWavUnsupported, true});
    } else {
        // From here on a failure no longer falls back to the unchanged file, since Finish tests
        // for the other mode. RestartWalk also looks at the mode and now lets a last chunk extend
        // its form.
        mode_ = kModeConvert;
        const Outcome converted = kind_ == kKindConverted ? Convert() : Outcome{};
        if (converted.code != kWavOk) {
            Finish(converted);
        } else {
            // ready_ has to be set first: Rewind does nothing without it, and the digest may get
            // its bytes through Read.
            ready_ = true;
            Rewind();
            ComputeDigest();
        }
    }
    done_.release();
}

void WavDateiLeseK::RestartWalk() {
    std::fseek(file_.get(), 0, SEEK_SET);
    walk_.Start(file_.get(), fileLength_, mode_ == kModeConvert);
    // Tag 0 marks that no format has been read in this pass, so data ahead of the first format
    // chunk is not decoded with the format of an earlier pass.
    format_ = {};
    streamRest_ = 0;
    streamEnded_ = false;
}

WavDateiLeseK::Outcome WavDateiLeseK::Count() {
    RestartWalk();
    RiffWalk::Chunk chunk{};
    int rc = 0;
    // Chunks other than format and data leave the outcome at its default and are passed over.
    while ((rc = walk_.Next(chunk)) > 0) {
        if (stop_) {
            return {kWavReadError, false};
        }
        Outcome outcome;
        if (chunk.Is("fmt ")) {
            outcome = CountFormat(chunk);
        } else if (chunk.Is("data")) {
            outcome = CountData(chunk);
        }
        if (outcome.code != kWavOk) {
            return outcome;
        }
    }
    // A walk that ends normally gives 0, which is kWavOk. A damaged structure still permits
    // unchanged delivery, a read error does not.
    return {rc, rc != kWavReadError};
}

bool WavDateiLeseK::ReadFormat(const RiffWalk::Chunk& chunk) {
    std::uint8_t b[kFormatBytes] = {};
    // Reads at most 18 bytes; fields a shorter chunk lacks stay zero, and the walker skips the
    // rest of a longer one.
    if (!walk_.Read(b, std::min(chunk.size, kFormatBytes))) {
        return false;
    }
    format_ = {GetLe16(b),
               GetLe16(b + 2),
               GetLe32(b + 4),
               GetLe32(b + 8),
               GetLe16(b + 12),
               GetLe16(b + 14),
               chunk.size > kFormatBytes ? GetLe16(b + 16) : std::uint16_t(0)};
    return true;
}

// The rules every format of the file must meet, whatever the kind of delivery.
std::int32_t WavDateiLeseK::CheckFormat() const {
    const Format& f = format_;
    if (f.tag == kTagPcm) {
        const bool bitsKnown = f.bitsPerSample == 8 || f.bitsPerSample == 16;
        // An exact block size, such as 4 for two 16-bit channels, guarantees that each sample lies
        // within its frame and that later divisions by blockAlign are not by zero.
        if (!bitsKnown || f.channels == 0 || f.sampleRate == 0 ||
            f.blockAlign != f.channels * (f.bitsPerSample / 8)) {
            return kWavUnsupported;
        }
        return channel_ > f.channels ? kWavNoSuchChannel : kWavOk;
    }
    if (f.tag == kTagAlaw || f.tag == kTagUlaw) {
        // Coded data is delivered without resampling or mixing, so it must already be mono at the
        // target rate.
        const bool plain = f.channels == 1 && f.blockAlign == 1 && f.bitsPerSample == 8 &&
                           f.sampleRate == targetRate_ && f.bytesPerSecond == targetRate_;
        return plain ? kWavOk : kWavUnsupported;
    }
    return kWavUnsupported;
}

WavDateiLeseK::Outcome WavDateiLeseK::CountFormat(const RiffWalk::Chunk& chunk) {
    if (chunk.size < kFormatMinimum) {
        // The second value permits falling back to the unchanged file. A format that is too short
        // or has an unknown tag allows it; a known tag with unacceptable values does not.
        return {kWavUnsupported, true};
    }
    if (!ReadFormat(chunk)) {
        return {kWavReadError, false};
    }
    if (format_.tag == kTagPcm) {
        return CountPcmFormat();
    }
    if (format_.tag == kTagAlaw || format_.tag == kTagUlaw) {
        return CountCodedFormat();
    }
    return {kWavUnsupported, true};
}

WavDateiLeseK::Outcome WavDateiLeseK::CountPcmFormat() {
    if (const std::int32_t rc = CheckFormat(); rc != kWavOk) {
        return {rc, false};
    }
    // PCM at the target rate can be streamed. Another rate makes the whole file converted,
    // including what was counted so far, and so does PCM after a streamed format with a different
    // tag.
    if (format_.sampleRate != targetRate_) {
        if (!Convertible()) {
            return {kWavUnsupported, false};
        }
        BecomeConverted();
    } else if (kind_ == kKindNone) {
        kind_ = kKindStreamed;
        streamTag_ = kTagPcm;
    } else if (kind_ != kKindConverted && streamTag_ != kTagPcm) {
        BecomeConverted();
    }
    return {};
}

// Above quality 1 only the filtered rates are converted, and only to 8,000 Hz.
bool WavDateiLeseK::Convertible() const {
    // Qualities 0 and 1 use no filter table and therefore take any pair of rates.
    if (quality_ <= 1) {
        return true;
    }
    const bool filtered = std::find(kFilteredSources.begin(), kFilteredSources.end(), format_.sampleRate) !=
                          kFilteredSources.end();
    return targetRate_ == kFilteredTarget && filtered;
}

WavDateiLeseK::Outcome WavDateiLeseK::CountCodedFormat() {
    if (kind_ == kKindNone) {
        // The tag is remembered beside the kind because kind 6 alone does not tell A-law from PCM.
        kind_ = format_.tag == kTagAlaw ? kKindStreamed : kKindStreamedUlaw;
        streamTag_ = format_.tag;
    } else if (kind_ != kKindConverted && streamTag_ != format_.tag) {
        BecomeConverted();
    }
    return {CheckFormat(), false};
}

// A streamed file turns into a converted one; what was counted becomes fifths of a second.
void WavDateiLeseK::BecomeConverted() {
    if (kind_ == kKindStreamed || kind_ == kKindStreamedUlaw) {
        // While streaming, available_ counts output bytes, one per frame. At 8,000 Hz a fifth is
        // 1,600 bytes, so 20,000 bytes become 12 + 1 = 13 fifths; the added one covers the
        // remainder. The lower limit of 1 avoids dividing by zero for target rates under 5.
        fifths_ = available_ / std::max<std::uint32_t>(1, targetRate_ / 5) + 1;
    }
    kind_ = kKindConverted;
    available_ = 0;
}

WavDateiLeseK::Outcome WavDateiLeseK::CountData(const RiffWalk::Chunk& chunk) {
    if (format_.tag == 0) {
        return {kWavUnsupported, true};
    }
    if (kind_ == kKindConverted) {
        // The bytes per second follow from the format, not from the header's own field.
        const std::uint64_t perSecond = std::uint64_t(format_.sampleRate) * format_.blockAlign;
        // Measures the chunk by duration, independent of the target rate. 44,100 bytes of 16-bit
        // mono at 11,025 Hz hold ten fifths of 4,410 bytes and count as 11, one more for the
        // remainder.
        fifths_ += chunk.size / std::max<std::uint64_t>(1, perSecond / 5) + 1;
    } else if (format_.tag == kTagPcm) {
        // Each PCM frame becomes one output byte, whatever its number of channels.
        available_ += chunk.size / format_.blockAlign;
    } else {
        available_ += chunk.size;
    }
    return {};
}

WavDateiLeseK::Outcome WavDateiLeseK::Convert() {
    // Room for the counted duration: 11 fifths at 8,000 Hz give 17,601 bytes. The sum is formed in
    // 64 bits so that the limit check sees the true size.
    const std::uint64_t size = std::uint64_t(targetRate_ / 5) * fifths_ + 1;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return {kWavNoResources, false};
    }
    // The non-throwing form turns a lack of memory into an error code; an exception leaving the
    // worker thread would end the program.
    output_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!output_) {
        return {kWavNoResources, false};
    }
    outputSize_ = static_cast<std::uint32_t>(size);
    // One resampler serves all chunks, so their output follows on without gaps.
    WavResampler resampler(output_.get(), outputSize_);
    RestartWalk();
    RiffWalk::Chunk chunk{};
    int rc = 0;
    while ((rc = walk_.Next(chunk)) > 0) {
        Outcome outcome;
        if (chunk.Is("fmt ")) {
            // Count has already accepted these chunks, so a failure at this point is reported as a
            // read error.
            if (chunk.size < kFormatMinimum || !ReadFormat(chunk)) {
                return {kWavReadError, false};
            }
            outcome.code = CheckFormat();
        } else if (chunk.Is("data") && format_.tag != 0) {
            outcome = ConvertData(chunk, resampler);
        }
        if (outcome.code != kWavOk) {
            return outcome;
        }
    }
    // The fifths were only an estimate for the allocation; the length delivered is what the
    // resampler wrote.
    available_ = resampler.Used();
    return {rc, false};
}

WavDateiLeseK::Outcome WavDateiLeseK::ConvertData(const RiffWalk::Chunk& chunk, WavResampler& resampler) {
    // A-law or µ-law data has no PCM samples to convert.
    if (format_.tag != kTagPcm) {
        return {kWavUnsupported, false};
    }
    // The gain brings both sample widths to the same scale: 28 for 8 bits and 28 / 256 for 16
    // bits, where a sample of 1,000 becomes about 109.
    const WavResampler::Setup setup{
        quality_,
        format_.sampleRate,
        targetRate_,
        quality_ >= 2 ? FindLowPassFilter(format_.sampleRate, quality_) : nullptr,
        28.0 / double(1 << (format_.bitsPerSample - 8)),
        (options_ & kOptionUlaw) != 0,
    };
    ChunkFrames frames(walk_, format_, channel_, stop_);
    // An incomplete frame at the end is dropped: 1,001 bytes in blocks of 4 give 250 frames, and
    // the walker skips the last byte.
    return {resampler.ConvertChunk(setup, chunk.size / format_.blockAlign, frames), false};
}

void WavDateiLeseK::Finish(const Outcome& outcome) {
    if (mode_ == kModeConvertOrUnchanged && outcome.fallback) {
        DeliverUnchanged();
        return;
    }
    // ready_ is still false here, so Read delivers nothing.
    available_ = 0;
    error_ = outcome.code;
}

void WavDateiLeseK::DeliverUnchanged() {
    // The mode must change before Rewind and the digest run, as both choose their data source by
    // it.
    mode_ = kModeUnchanged;
    available_ = fileLength_;
    ready_ = true;
    Rewind();
    ComputeDigest();
}

void WavDateiLeseK::ComputeDigest() {
    if (!(options_ & kOptionDigest)) {
        return;
    }
    const std::unique_ptr<EVP_MD_CTX, DigestCloser> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        // A digest that cannot be started is reported in error_, but the data stays readable.
        error_ = kWavNoResources;
        return;
    }
    // Converted output is hashed straight from memory. Other data goes through Read, so the digest
    // covers exactly the bytes a caller will get, and the position is then set back to the start.
    if (mode_ != kModeUnchanged && kind_ == kKindConverted) {
        EVP_DigestUpdate(context.get(), output_.get(), available_);
    } else {
        std::vector<std::uint8_t> block(kDigestBlock);
        std::int32_t n = 0;
        while (!stop_ && (n = Read(block.data(), static_cast<std::int32_t>(block.size()))) > 0) {
            EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(n));
        }
        Rewind();
    }
    unsigned int length = 0;
    // digest_ must have room for the 16 bytes of an MD5 result.
    EVP_DigestFinal_ex(context.get(), digest_.data(), &length);
}

std::uint32_t WavDateiLeseK::ReadStream(std::uint8_t* buffer, std::uint32_t size) {
    std::uint32_t delivered = 0;
    // streamRest_ counts output bytes still to come from the current chunk, that is frames for
    // PCM. One call may run across several data chunks.
    while (delivered < size && (streamRest_ > 0 || NextStreamChunk())) {
        const std::uint32_t want = std::min(size - delivered, streamRest_);
        const std::uint32_t got = format_.tag == kTagPcm ? StreamPcm(buffer + delivered, want)
                                                         : StreamCoded(buffer + delivered, want);
        delivered += got;
        streamRest_ -= got;
        // After a short read the file position no longer matches the walker's counts, so the
        // stream stays ended until RestartWalk.
        if (got < want) {
            error_ = kWavReadError;
            streamEnded_ = true;
            streamRest_ = 0;
        }
    }
    return delivered;
}

// Walks on to the next data chunk that delivers bytes; formats met on the way must keep the rate.
bool WavDateiLeseK::NextStreamChunk() {
    RiffWalk::Chunk chunk{};
    while (!streamEnded_) {
        const int next = walk_.Next(chunk);
        if (next <= 0) {
            // A normal end keeps whatever error was recorded before.
            error_ = next < 0 ? next : error_;
            streamEnded_ = true;
        } else if (chunk.Is("fmt ")) {
            if (const std::int32_t rc = StreamFormat(chunk); rc != kWavOk) {
                error_ = rc;
                streamEnded_ = true;
            }
        } else if (chunk.Is("data") && format_.tag != 0) {
            streamRest_ = format_.tag == kTagPcm ? chunk.size / format_.blockAlign : chunk.size;
            // Empty data chunks, or ones smaller than a frame, are passed over; returning true for
            // them would promise bytes that do not exist.
            if (streamRest_ > 0) {
                return true;
            }
        }
    }
    return false;
}

std::int32_t WavDateiLeseK::StreamFormat(const RiffWalk::Chunk& chunk) {
    if (chunk.size < kFormatMinimum || !ReadFormat(chunk)) {
        return kWavReadError;
    }
    if (format_.sampleRate != targetRate_) {
        return kWavTooLarge;
    }
    return CheckFormat();
}

std::uint32_t WavDateiLeseK::StreamCoded(std::uint8_t* buffer, std::uint32_t size) {
    // The size never exceeds streamRest_, so the read stays inside the chunk. It counts in full or
    // not at all.
    if (!walk_.Read(buffer, size)) {
        return 0;
    }
    // Only A-law is translated, in place; µ-law data passes through whatever the option says.
    if (format_.tag == kTagAlaw && (options_ & kOptionUlaw)) {
        std::transform(buffer, buffer + size, buffer, AlawToUlaw);
    }
    return size;
}

std::uint32_t WavDateiLeseK::StreamPcm(std::uint8_t* buffer, std::uint32_t size) {
    const std::uint32_t align = format_.blockAlign;
    // The scratch buffer takes about 4,096 bytes at a time, 1,024 frames of 16-bit stereo, and a
    // single frame if that alone is larger.
    const std::uint32_t perRead = std::max<std::uint32_t>(1, kStreamScratch / align);
    std::uint32_t done = 0;
    while (done < size) {
        const std::uint32_t frames = std::min(size - done, perRead);
        scratch_.resize(std::size_t(frames) * align);
        if (!walk_.Read(scratch_.data(), frames * align)) {
            // Frames coded before the failure still count; ReadStream sees the shortfall and ends
            // the stream.
            return done;
        }
        for (std::uint32_t f = 0; f < frames; ++f) {
            buffer[done + f] = Code(PcmStreamValue(scratch_.data() + std::size_t(f) * align));
        }
        done += frames;
    }
    return done;
}

// One frame on the 12-bit scale of the encoder.
std::int32_t WavDateiLeseK::PcmStreamValue(const std::uint8_t* frame) const {
    const bool wide = format_.bitsPerSample == 16;
    auto sample = [&](int c) -> std::int32_t {
        return wide ? static_cast<std::int16_t>(GetLe16(frame + 2 * c)) : frame[c] - 128;
    };
    if (channel_ > 0) {
        // 16-bit samples lose four bits and 8-bit ones gain three: 16,000 becomes 1,000, and a
        // byte of 228 becomes 100 * 8 = 800.
        return wide ? sample(channel_ - 1) >> 4 : sample(channel_ - 1) * 8;
    }
    std::int32_t sum = 0;
    for (int c = 0; c < format_.channels; ++c) {
        sum += sample(c);
    }
    // Scaling the sum instead of each sample loses less precision: 16,000 and 8,000 give 24,000 >>
    // 4 = 1,500, halved to 750. The sum fits in 32 bits, because the 16-bit block size allows at
    // most 32,767 channels of 16-bit samples.
    return wide ? (sum >> 4) / format_.channels : sum * 8 / format_.channels;
}

std::uint8_t WavDateiLeseK::Code(std::int32_t sample) const {
    // µ-law also starts from the A-law code, as in the resampler, so both ways of delivery code a
    // given value alike.
    const std::uint8_t alaw = AlawEncode(sample);
    return (options_ & kOptionUlaw) ? AlawToUlaw(alaw) : alaw;
}
