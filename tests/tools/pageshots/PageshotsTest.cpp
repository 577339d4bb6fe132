#include "codec/AnnouncementTable.h"
#include "codec/ConfigurationSave.h"
#include "model/NewConfiguration.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr const char* Extensions[12] = {"ISDN", "ISDNGSM", "ISDNIP", "IPGSM", "PSTNGSM", "PSTNIP",
                                        "PSTN", "IPGPRS",  "ISDNGPRS", "IP", "GSM",     "UMTSGSM"};

// The exit code and the standard output of the tool.
std::pair<int, std::string> Pageshots(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::string command = std::string(PAGESHOTS) + " '" + file.string() + "' '" + folder.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pipe == nullptr ? -1 : ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Width and height from the IHDR chunk that follows the PNG signature; zero for no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& bytes) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    const auto u32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        }
        return value;
    };
    return {u32(16), u32(20)};
}

// Saves the fixture's configuration as Kunde.<extension of the type> and renders it into <dir>/shots.
std::pair<int, std::string> SaveAndShoot(CodecFixture& f, int type) {
    AnnouncementTable announcements;
    announcements.CollectNames(*f.Image, *f.Options);
    f.SetAnnouncements(announcements.Names());
    const std::filesystem::path file = f.Dir / (std::string("Kunde.") + Extensions[type]);
    Dyna_Speicher_Fkt codec(f.Context);
    if (!SaveConfiguration(codec, f.Context, file)) {
        return {-1, "not saved"};
    }
    // PAGESHOTS_KEEP=<folder> keeps the pictures of each type in <folder>/<extension> to be looked at.
    if (const char* keep = std::getenv("PAGESHOTS_KEEP")) {
        Pageshots(file, std::filesystem::path(keep) / Extensions[type]);
    }
    return Pageshots(file, f.Dir / "shots");
}

// The tool's last line, as it reads when every page it counted has a file of its own.
std::string PageCountLine(const std::filesystem::path& folder) {
    return std::to_string(std::distance(std::filesystem::directory_iterator(folder), {})) + " pages\n";
}

// The tool's layout faults: its lines that begin with "layout: ".
std::string LayoutLines(const std::string& output) {
    std::string lines;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        if (line.rfind("layout: ", 0) == 0) {
            lines += line;
        }
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

// Every page of a fully filled configuration of every type: rendered, and no control on it cut or
// covered.
TEST(PageshotsTest, WritesEveryPageOfAFullConfigurationOfEveryTypeWithAWholeLayout) {
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(Extensions[type]);
        CodecFixture f;
        FillFullConfiguration(*f.Image, *f.Options, type);
        const auto [exitCode, output] = SaveAndShoot(f, type);
        EXPECT_EQ(LayoutLines(output), "");
        EXPECT_EQ(exitCode, 0) << output;
        const std::filesystem::path folder = f.Dir / "shots";
        EXPECT_EQ(PageCountLine(folder), output);
        const auto [width, height] = PngSize(TempDir::ReadFile(folder / "13_System.png"));
        EXPECT_GE(width, 1000u);
        EXPECT_GE(height, 700u);
    }
}

// A new configuration of every type, as the New command builds it: its pages are whole too.
TEST(PageshotsTest, EveryPageOfANewConfigurationOfEveryTypeHasAWholeLayout) {
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(Extensions[type]);
        CodecFixture f;
        NewConfigurationChoice choice;
        choice.ConfigType = type;
        choice.IpType = OfferedIpTypes(type).front();
        choice.SystemName = "Unbekannt";
        BuildNewConfiguration(*f.Image, *f.Options, choice);
        const auto [exitCode, output] = SaveAndShoot(f, type);
        EXPECT_EQ(LayoutLines(output), "");
        EXPECT_EQ(exitCode, 0) << output;
    }
}

TEST(PageshotsTest, BoardInSlotZeroHasALinesAndAPortsPicture) {
    CodecFixture f;
    FillFullConfiguration(*f.Image, *f.Options, 1);
    f.Image->SystemFlagsTail.PanelInterface = 0;
    f.Image->SystemTypeWords.GmaVariant = 0;
    f.Image->SystemTypeWords.PanelVariant = 0;
    for (auto& slot : f.Image->BoardSlotTable) {
        slot.BoardType = 0;
    }
    f.Image->BoardSlotTable[0].BoardType = 1;
    const auto [exitCode, output] = SaveAndShoot(f, 1);
    ASSERT_EQ(LayoutLines(output), "");
    ASSERT_EQ(exitCode, 0) << output;
    const std::filesystem::path folder = f.Dir / "shots";
    EXPECT_TRUE(std::filesystem::exists(folder / "23_Linien-25_OWB-0.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "24_Port-25_OWB-0.png"));
    EXPECT_EQ(PageCountLine(folder), output);
}

TEST(PageshotsTest, RefusesAMissingFile) {
    TempDir dir;
    EXPECT_EQ(Pageshots(dir / "fehlt.ISDN", dir / "shots").first, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "shots" / "13_System.png"));
}

} // namespace
