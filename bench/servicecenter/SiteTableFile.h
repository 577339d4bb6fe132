#pragma once

// A site table file of n rows for the benchmarks, written byte by byte as an outside dBASE tool
// writes it, once a size and kept for the run.
#include "servicecenter/table/SiteFields.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace benchtable {

// The values of site i of n: its own name, file name and first number; most have no second
// number, so one value is shared by almost every row.
inline SiteValues SiteOf(int i, int n) {
    char text[32];
    SiteValues values;
    std::snprintf(text, sizeof text, "Standort %07lld", (i * 7919LL) % n);
    values[ColStandort] = text;
    std::snprintf(text, sizeof text, "Anlage%07d", i);
    values[ColDateiname] = text;
    values[ColRufnummer] = "030" + std::to_string(i);
    values[ColWeg] = "ISDN";
    if (i % 10 == 0) {
        values[ColRufnummer2] = "0170" + std::to_string(i);
        values[ColWeg2] = "GSM";
    }
    values[ColQXTyp] = "ISDNGSM";
    values[ColLWVers] = "5.54";
    values[ColDate] = "14:03:55   07 Mar 2011";
    return values;
}

inline void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline const std::filesystem::path& TableFile(int n) {
    static std::map<int, std::unique_ptr<TempDir>> folders;
    std::unique_ptr<TempDir>& folder = folders[n];
    static std::map<int, std::filesystem::path> paths;
    if (folder) {
        return paths[n];
    }
    folder = std::make_unique<TempDir>();
    paths[n] = *folder / "ConvCfg.dbf";
    std::string header;
    header += '\x03';
    header += "\x7E\x0C\x13";
    Put(header, static_cast<std::uint64_t>(n), 4);
    Put(header, 32 + 32 * SiteFieldCount + 1, 2);
    std::size_t recordLength = 1;
    for (const SiteField& field : SiteFields) {
        recordLength += field.Width;
    }
    Put(header, recordLength, 2);
    header += std::string(17, '\0');
    header += '\x57';
    header += std::string(2, '\0');
    for (const SiteField& field : SiteFields) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, field.Name.size(), field.Name);
        descriptor[11] = 'C';
        descriptor[16] = static_cast<char>(field.Width);
        header += descriptor;
    }
    header += '\x0D';
    std::ofstream out(paths[n], std::ios::binary);
    out << header;
    std::string block;
    for (int i = 0; i < n; ++i) {
        const SiteValues values = SiteOf(i, n);
        std::string record(recordLength, ' ');
        std::size_t at = 1;
        for (std::size_t field = 0; field < SiteFieldCount; ++field) {
            record.replace(at, values[field].size(), values[field]);
            at += SiteFields[field].Width;
        }
        block += record;
        if (block.size() > (1u << 22)) {
            out << block;
            block.clear();
        }
    }
    out << block << '\x1A';
    return paths[n];
}

} // namespace benchtable
