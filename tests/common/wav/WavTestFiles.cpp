/*
 * Builds WAVE files in memory as byte strings and runs the reader over them. The strings nest from
 * the inside out: the Le functions make the numbers, Chunk and FmtChunk wrap them, and Riff closes
 * the form. TempDir puts the result on disk, and ReadAll takes its path through a WavDateiLeseK
 * and collects the output. The optional sizes let a test write a header that contradicts its
 * contents.
 */
#include "tests/common/wav/WavTestFiles.h"

#include "common/wav/Wavdateilesek.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <numbers>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wavtest {

std::string Le16(std::uint16_t value) {
    // Low byte first, as RIFF stores numbers: 8000 (0x1F40) becomes 40 1F. A zero byte still
    // counts as a character of the string.
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Le32(std::uint32_t value) {
    return Le16(static_cast<std::uint16_t>(value)) + Le16(static_cast<std::uint16_t>(value >> 16));
}

std::string Chunk(std::string_view id, std::string_view body, std::optional<std::uint32_t> size) {
    std::string out(id);
    out += Le32(size.value_or(static_cast<std::uint32_t>(body.size())));
    out += body;
    // The pad byte keeps the next chunk on an even offset but is not counted: "abc" takes 12 bytes
    // while its header says 3.
    if (body.size() % 2 == 1) {
        out += '\0';
    }
    return out;
}

std::string FmtChunk(const Format& f) {
    // 16-bit stereo gives 2 * 16 / 8 = 4, and at 44,100 Hz 176,400 bytes a second.
    const std::uint16_t align = f.blockAlign.value_or(static_cast<std::uint16_t>(f.channels * f.bits / 8));
    const std::uint32_t perSecond = f.bytesPerSecond.value_or(f.rate * align);
    return Chunk("fmt ", Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(perSecond) + Le16(align) +
                             Le16(f.bits) + Le16(0));
}

std::string Riff(std::string_view body, std::string_view form, std::optional<std::uint32_t> size) {
    // The size counts the four bytes of the form type, but not "RIFF" or the size field.
    return "RIFF" + Le32(size.value_or(static_cast<std::uint32_t>(body.size() + 4))) + std::string(form) +
           std::string(body);
}

std::string Pcm16(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (const std::int16_t s : samples) {
        out += Le16(static_cast<std::uint16_t>(s));
    }
    return out;
}

std::string WavFile(const Format& format, std::string_view data) {
    return Riff(FmtChunk(format) + Chunk("data", data));
}

std::string SinePcm16(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames, double hz,
                      double amplitude) {
    std::vector<std::int16_t> samples;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate);
        // One copy per channel makes interleaved frames; the amplitude must fit into 16 bits.
        samples.insert(samples.end(), channels, static_cast<std::int16_t>(std::lround(v)));
    }
    return Pcm16(samples);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wavtestXXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path path = path_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are written before a
    // reader gets the path.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Reading ReadAll(const std::filesystem::path& path, const ReadOptions& o, std::int32_t block) {
    WavDateiLeseK reader(path, o.mode, o.length, o.quality, o.channel, o.targetRate, o.options);
    // Waits for the reader's worker; error, size and digest are taken after this.
    reader.Done().acquire();
    Reading result{reader.Error(), reader.Available(), {}, reader.Digest()};
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(block));
    std::int32_t n = 0;
    while ((n = reader.Read(buffer.data(), block)) > 0) {
        result.bytes.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
    }
    result.error = reader.Error();
    return result;
}

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    // The null ends the list; the other pointers borrow from argv, which must not be empty.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = output.empty() ? std::string("/dev/null") : output.string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal gives -1, like one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace wavtest
