// Seeds of the service reply targets: the '2' 'q' replies of the device simulator's service
// scripts, the records its built-in answers send, and one record of each layout built from its
// table. Written as records (first argument), as received frames behind the dispatch target's
// header (second argument) and, for the service view target, each behind the system information
// (fourth argument); the scripts are read from the folder of the third.
#include "link/proto/CfgFrameLayer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(std::size_t size, std::uint8_t subType, std::initializer_list<std::pair<std::size_t, Bytes>> fields) {
    Bytes record(size, 0);
    record[0] = subType;
    for (const auto& [at, bytes] : fields) {
        std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return record;
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// HD_TEXT as the simulator sends it: the texts "T<table>.<index>", each NUL ended.
Bytes TextReply(std::uint8_t table, std::uint8_t first, int count) {
    Bytes reply{1, table, first, static_cast<std::uint8_t>(count)};
    for (int i = 0; i < count; ++i) {
        const std::string text = "T" + std::to_string(table) + "." + std::to_string(first + i);
        reply.insert(reply.end(), text.begin(), text.end());
        reply.push_back(0);
    }
    return reply;
}

// The "=> 2q ..." replies of a service script.
std::vector<Bytes> ScriptReplies(const std::filesystem::path& script) {
    std::vector<Bytes> replies;
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t arrow = line.find("=> 2q");
        if (line.starts_with("#") || arrow == std::string::npos) {
            continue;
        }
        std::istringstream hex(line.substr(arrow + 5));
        Bytes reply;
        std::string byte;
        while (hex >> byte) {
            reply.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
        }
        replies.push_back(reply);
    }
    return replies;
}

void Write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes Frame(std::uint8_t command, const Bytes& payload) {
    Bytes coded(CfgFrameLayer::MaxCodedLength(payload.size()));
    coded.resize(CfgFrameLayer::BuildFrame('2', command, payload, coded));
    return coded;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    const std::filesystem::path records = argv[1];
    const std::filesystem::path frames = argv[2];
    std::filesystem::create_directories(records);
    std::filesystem::create_directories(frames);
    const std::filesystem::path views = argv[4];
    std::filesystem::create_directories(views);

    std::vector<Bytes> replies{
        Record(96, 0, {{1, {0x03}}, {3, {0x80, 0x51, 0x2E, 0x67}}, {7, Text("Kunde Nord")}, {47, Text("Techniker 01.02.")},
                       {67, Text("12345678")}, {77, {1, 2, 5, 0, 13}}, {93, {0x02, 0x00}}}),
        Record(96, 0, {{1, {0x01}}}),
        TextReply(1, 0, 24),
        TextReply(0, 250, 2),
        TextReply(2, 0, 0),
        Record(183, 2, {{1, {0x81}}, {2, {0x9F}}, {3, {0x15}}, {8, {77}}, {9, {0x54, 0x09, 0x13, 0x82}},
                        {13, {0x03, 0x00, 0x01, 0x00}}, {21, {192, 168, 1, 10, 255, 255, 255, 0}},
                        {49, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}, {57, {20, 1}}, {60, Text("Netz")},
                        {88, {0x0F}}, {116, {2, 30, 0}}, {119, {1, 2, 5}}, {135, {4, 1, 2}}}),
        Record(111, 4, {{1, {0xFF, 0x0F}}, {33, {0x03}}, {49, {0x01}}, {67, {0x01}}, {71, {3, 11}}, {73, {0xFF}},
                        {105, {0x01}}, {108, {0x01}}}),
        Record(73, 4, {{1, {0xFF}}}),
        Record(214, 3, {{1, {0xF0}}, {33, {0x05}}, {49, {0x33}}, {50, {0x01}}, {86, {4, 0, 0xFF, 0xFF}},
                        {118, {0x01, 0, 0x02, 0, 0x04, 0}}, {126, {0x10}}, {158, {1, 0}}, {160, {0x02}},
                        {192, {0x01}}, {195, {0x80}}}),
        Record(221, 8, {{1, {0x3A, 0x21}}, {129, {0x54}}, {193, {0x0F}}, {209, {0x12}}}),
        Record(47, 9, {{1, {2}}, {5, {1}}, {6, {0x80}}, {9, {10, 0, 0, 2, 255, 0, 0, 0, 10, 0, 0, 1}},
                       {37, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}, {46, {0x80}}}),
        Record(108, 5, {{1, {0x80}}, {2, {3}}, {3, Text("Leitstelle")}, {24, Text("0301234")}, {45, Text("10.0.0.9:3000")}}),
        Record(108, 5, {{2, {255}}}),
        Record(5, 10, {{1, {12, 3, 4, 1}}}),
    };
    for (const auto& entry : std::filesystem::directory_iterator(argv[3])) {
        if (entry.path().extension() == ".script") {
            for (const Bytes& reply : ScriptReplies(entry.path())) {
                replies.push_back(reply);
            }
        }
    }
    // The option text of the data-access read that follows the system information.
    const std::string options = "0;1;1;1;0;0;0;0;0;0;0;0;0;0;1;0;0;1;0;0;0;5;0;0;0;";
    Bytes dataRead{3, 2, 0, 0, 0, 0, static_cast<std::uint8_t>(options.size())};
    dataRead.insert(dataRead.end(), options.begin(), options.end());

    // The dispatch target's header: firmware 5.52, configuration type 7, job 6.
    Bytes session{5, 52, 7};
    for (std::size_t i = 0; i < replies.size(); ++i) {
        Write(records / ("reply-" + std::to_string(i)), replies[i]);
        const Bytes frame = Frame('q', replies[i]);
        Bytes alone{5, 52, 7};
        alone.insert(alone.end(), frame.begin(), frame.end());
        Write(frames / ("reply-" + std::to_string(i)), alone);
        if (i < 6) {
            session.insert(session.end(), frame.begin(), frame.end());
        }
        if (i == 0) {
            const Bytes read = Frame('f', dataRead);
            session.insert(session.end(), read.begin(), read.end());
        }
    }
    Write(records / "option-text", Bytes(options.begin(), options.end()));
    // The view target's header: configuration type 7, firmware 5.52, sub type 0, tree node 1; then
    // records behind their length byte, the option text as record type 11.
    const auto viewSeed = [&](const std::string& name, const Bytes& record) {
        Bytes seed{7, 5, 52, 0, 1};
        for (const Bytes* r : {static_cast<const Bytes*>(&replies[0]), &record}) {
            const std::size_t length = std::min<std::size_t>(r->size(), 255);
            seed.push_back(static_cast<std::uint8_t>(length));
            seed.insert(seed.end(), r->begin(), r->begin() + static_cast<std::ptrdiff_t>(length));
        }
        Write(views / name, seed);
    };
    for (std::size_t i = 0; i < replies.size(); ++i) {
        viewSeed("reply-" + std::to_string(i), replies[i]);
    }
    Bytes optionRecord{11};
    optionRecord.insert(optionRecord.end(), options.begin(), options.end());
    viewSeed("option-text", optionRecord);
    Write(frames / "session", session);
    return 0;
}
