/*
 * Converts text between Windows-1252 and UTF-8, and compares Windows-1252 texts without regard to
 * case. HighTable serves both directions for the bytes 0x80 to 0x9F; all other bytes equal their
 * code points. DecodeUtf8 does the checking for both UTF-8 readers, which take its failure
 * differently: the converter keeps the byte as it is, while IsNonAsciiUtf8 rejects the whole text.
 */
#include "common/Cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the bytes 0x80..0x9F; the five unused bytes map to the C1 controls.
constexpr std::array<char32_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the longest form written, which is enough because ByteToCodePoint yields nothing
// above 0xFFFF. The euro sign, 0x20AC, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t ByteToCodePoint(unsigned char b) {
    return (b >= 0x80 && b < 0xA0) ? HighTable[b - 0x80] : b;
}

char CodePointToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    // The unused bytes stand in the table as themselves, so 0x81 is found here and survives a
    // round trip. A code point such as 0x80 is in neither range nor table and becomes '?'.
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        if (HighTable[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, 0 when it is not valid UTF-8.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms. Bytes 0x80 to 0xBF
    // are continuation bytes and cannot lead, and leads above 0xF4 would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. It rejects overlong
    // forms, such as E0 80 80, which decodes to 0. Surrogates are no characters of their own and
    // fail as well.
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// The number of leading bytes below 0x80, eight at a time while eight are left.
std::size_t AsciiRun(std::string_view text) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    std::size_t length = 0;
    // memcpy allows reading at any alignment, and the mask works in either byte order. On a hit,
    // length still points at the start of the word, and the byte loop below finds the exact end of
    // the run.
    for (std::uint64_t word = 0; length + sizeof word <= text.size(); length += sizeof word) {
        std::memcpy(&word, text.data() + length, sizeof word);
        if ((word & HighBits) != 0) {
            break;
        }
    }
    while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80) {
        ++length;
    }
    return length;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (char c : cp1252) {
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    AppendUtf8ToCp1252(out, utf8);
    return out;
}

void AppendUtf8ToCp1252(std::string& out, std::string_view utf8) {
    // The input size is an upper bound for the added text, since each sequence of one to four
    // bytes becomes a single byte.
    out.reserve(out.size() + utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t ascii = AsciiRun(utf8.substr(pos));
        out.append(utf8.substr(pos, ascii));
        pos += ascii;
        // Text that ends in ASCII is finished here; without this check the read below would go
        // past the end.
        if (pos == utf8.size()) {
            break;
        }
        const auto b = static_cast<unsigned char>(utf8[pos]);
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, pos, cp);
        if (length == 0) {
            // Only one byte is consumed, so the byte after it gets its own chance to start a
            // sequence: E9 41 keeps E9 and then copies the "A".
            out += static_cast<char>(b);
            ++pos;
        } else {
            out += CodePointToByte(cp);
            pos += length;
        }
    }
}

bool IsNonAsciiUtf8(std::string_view text) {
    bool nonAscii = false;
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, pos, cp);
        // One invalid sequence decides the answer, even after valid ones.
        if (length == 0) {
            return false;
        }
        nonAscii = true;
        pos += length;
    }
    return nonAscii;
}

char Cp1252ToUpper(char c) {
    const auto b = static_cast<unsigned char>(c);
    // 0xF7 is the division sign, which has no upper case. 0xDF, the sharp s, lies below the range
    // and stays as it is.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
        return static_cast<char>(b - 0x20);
    }
    switch (b) {
    // These three letters sit 0x10 above their capitals, not 0x20: 0x9A becomes 0x8A.
    case 0x9A:
    case 0x9C:
    case 0x9E:
        return static_cast<char>(b - 0x10);
    // The capital of this letter lies outside the accented block, at 0x9F.
    case 0xFF:
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

bool Cp1252EqualsNoCase(std::string_view a, std::string_view b) {
    // Upper-casing maps one byte to one byte, so texts of different length can never match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Cp1252ToUpper(a[i]) != Cp1252ToUpper(b[i])) {
            return false;
        }
    }
    return true;
}
