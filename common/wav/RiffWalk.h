#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// Walks the chunks inside the WAVE forms of a file; other forms are skipped. Every size is checked
// against the bytes left in its form and in the file before anything is read on.
class RiffWalk {
public:
    struct Chunk {
        char id[4];
        std::uint32_t size;

        bool Is(std::string_view name) const { return name == std::string_view(id, 4); }
    };

    // Walks `file` from its current position over `length` bytes. With `extendLastChunk`, a chunk
    // header that ends its form makes the form as long as the chunk says (files written without
    // their final sizes), provided the file holds the chunk.
    void Start(std::FILE* file, std::uint32_t length, bool extendLastChunk);

    // Skips what is left of the current chunk and its pad byte and enters the next chunk.
    // Returns 1 for a chunk, 0 at the end, or an error code: -1 not a RIFF form or one larger
    // than the file, -2 a chunk larger than its form, -3 a read error.
    int Next(Chunk& chunk);

    // Reads `count` bytes of the current chunk; false on a short read or beyond the chunk.
    bool Read(std::uint8_t* data, std::uint32_t count);

    std::uint32_t ChunkRest() const { return chunkRest_; }

private:
    int EnterForm();
    int EnterChunk(Chunk& chunk);
    bool Skip(std::uint32_t count);

    std::FILE* file_ = nullptr;
    bool extend_ = false;
    bool inForm_ = false;
    std::uint32_t fileRest_ = 0;  // bytes after the current form
    std::uint32_t formRest_ = 0;  // bytes of the current form after the current chunk
    std::uint32_t chunkRest_ = 0; // unread bytes of the current chunk
    std::uint32_t padRest_ = 0;   // its pad byte
};
