#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wavtest {

std::string Le16(std::uint16_t value);
std::string Le32(std::uint32_t value);

// A chunk with its header and, for an odd size, the pad byte; `size` overrides the header's size.
std::string Chunk(std::string_view id, std::string_view body, std::optional<std::uint32_t> size = {});

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::optional<std::uint16_t> blockAlign{};     // default channels * bits / 8
    std::optional<std::uint32_t> bytesPerSecond{}; // default rate * block alignment
};
std::string FmtChunk(const Format& format);

// A RIFF form around `body`; `size` overrides the header's size.
std::string Riff(std::string_view body, std::string_view form = "WAVE",
                 std::optional<std::uint32_t> size = {});

std::string Pcm16(const std::vector<std::int16_t>& samples);
// A WAVE file of one format and one data chunk.
std::string WavFile(const Format& format, std::string_view data);
// `frames` frames of a sine of `hz` at `amplitude`, the same in every channel.
std::string SinePcm16(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames, double hz,
                      double amplitude);

// A folder that is removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

struct Reading {
    std::int32_t error = 0;
    std::uint32_t available = 0;
    std::string bytes;
    std::array<std::uint8_t, 16> digest{};
};

struct ReadOptions {
    std::int32_t mode = 2;
    std::uint32_t length = 0;
    std::int32_t quality = 2;
    std::int32_t channel = 0;
    std::int32_t targetRate = 8000;
    std::uint32_t options = 0;
};

// Runs a reader to the end, reading in blocks of `block` bytes.
Reading ReadAll(const std::filesystem::path& path, const ReadOptions& options, std::int32_t block = 4096);

std::array<std::uint8_t, 16> Md5(std::string_view bytes);

// Runs a program with its arguments (no shell); its standard output goes to `output` when given.
int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output = {});

} // namespace wavtest
