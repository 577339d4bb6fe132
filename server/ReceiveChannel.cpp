/*
 * Stores a file arriving in pieces, either as plain bytes or through a WAV writer, and remembers
 * any error until Close reports it.
 */
#include "server/ReceiveChannel.h"

bool ReceiveChannel::Open(const std::string& path, std::uint32_t announcedSize, bool convert) {
    Close();
    announcedSize_ = announcedSize;
    received_ = 0;
    error_ = 0;
    if (convert) {
        writer_ = std::make_unique<WavDateiSchrK>(path, ReceivedAudioRate, ReceivedAudioTag);
        // A writer that failed is dropped, so IsOpen covers both kinds of file.
        if (writer_->Error() != kWavOk) {
            writer_.reset();
        }
    } else {
        file_ = std::fopen(path.c_str(), "wb");
    }
    if (!IsOpen()) {
        error_ = 1;
        return false;
    }
    return true;
}

bool ReceiveChannel::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    writer_.reset();
    const bool failed = error_ != 0;
    error_ = 0;
    return failed;
}

void ReceiveChannel::Write(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
    // The offset is only compared, not sought: after 100 bytes, a piece at 120 sets the error but
    // is still appended.
    if (offset != received_) {
        error_ = 1;
    }
    std::size_t written = 0;
    if (writer_ != nullptr) {
        written = static_cast<std::size_t>(writer_->Write(data, static_cast<std::int32_t>(length)));
    } else if (file_ != nullptr) {
        written = std::fwrite(data, 1, length, file_);
    }
    if (written != length) {
        error_ = 1;
    }
    // Counts the full piece even after a short write, so the next offset still matches.
    received_ += length;
}
