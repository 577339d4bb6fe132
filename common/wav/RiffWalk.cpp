/*
 * Steps through a RIFF file as a small state machine over four byte counts: after the form, in the
 * form, in the chunk, and padding. Next first skips what the caller left unread, then enters the
 * next chunk or, when the form is used up, the next form. Start must come first, and nothing else
 * may move the file position between calls.
 */
#include "common/wav/RiffWalk.h"

#include "common/wav/WavBytes.h"

#include <cstring>

void RiffWalk::Start(std::FILE* file, std::uint32_t length, bool extendLastChunk) {
    file_ = file;
    extend_ = extendLastChunk;
    inForm_ = false;
    fileRest_ = length;
    formRest_ = chunkRest_ = padRest_ = 0;
}

int RiffWalk::Next(Chunk& chunk) {
    if (!Skip(chunkRest_ + padRest_)) {
        return kWavReadError;
    }
    chunkRest_ = padRest_ = 0;
    for (;;) {
        // Fewer than 8 bytes cannot hold a chunk header; such a remainder is skipped as the end of
        // the form.
        if (inForm_ && formRest_ > 7) {
            return EnterChunk(chunk);
        }
        if (inForm_) {
            inForm_ = false;
            if (!Skip(formRest_)) {
                return kWavReadError;
            }
            formRest_ = 0;
        }
        if (fileRest_ <= 12) {
            return 0;
        }
        if (const int rc = EnterForm(); rc < 0) {
            return rc;
        }
    }
}

bool RiffWalk::Read(std::uint8_t* data, std::uint32_t count) {
    if (count > chunkRest_ || std::fread(data, 1, count, file_) != count) {
        return false;
    }
    chunkRest_ -= count;
    return true;
}

int RiffWalk::EnterForm() {
    std::uint8_t header[12];
    if (std::fread(header, 1, sizeof header, file_) != sizeof header) {
        return kWavReadError;
    }
    // The size field does not count the id and itself but does count the form type: a 100-byte
    // file with size 92 leaves 0 bytes after the form and 88 for chunks.
    fileRest_ -= 8;
    const std::uint32_t size = GetLe32(header + 4);
    if (std::memcmp(header, "RIFF", 4) != 0 || size < 4 || size > fileRest_) {
        return kWavNotRiff;
    }
    fileRest_ -= size;
    formRest_ = size - 4;
    if (std::memcmp(header + 8, "WAVE", 4) == 0) {
        inForm_ = true;
        return 0;
    }
    const bool skipped = Skip(formRest_);
    formRest_ = 0;
    return skipped ? 0 : kWavReadError;
}

int RiffWalk::EnterChunk(Chunk& chunk) {
    std::uint8_t header[8];
    if (std::fread(header, 1, sizeof header, file_) != sizeof header) {
        return kWavReadError;
    }
    formRest_ -= 8;
    std::memcpy(chunk.id, header, 4);
    chunk.size = GetLe32(header + 4);
    // The chunk header was the last thing in the form. With a form size of 36, a 16-byte format
    // and 1,000 data bytes in a 1,044-byte file, 1,000 bytes remain outside the form and are moved
    // into it.
    if (formRest_ == 0 && chunk.size != 0) {
        if (!extend_ || chunk.size > fileRest_) {
            return kWavUnsupported;
        }
        fileRest_ -= chunk.size;
        formRest_ = chunk.size;
    }
    if (chunk.size > formRest_) {
        return kWavUnsupported;
    }
    chunkRest_ = chunk.size;
    // An odd chunk that ends its form may lack the pad byte, so the pad counts only if the form
    // still has room for it.
    padRest_ = (chunk.size & 1) != 0 && formRest_ > chunk.size ? 1 : 0;
    formRest_ -= chunk.size + padRest_;
    return 1;
}

bool RiffWalk::Skip(std::uint32_t count) {
    return count == 0 || std::fseek(file_, static_cast<long>(count), SEEK_CUR) == 0;
}
