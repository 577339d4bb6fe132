#pragma once

#include <string>
#include <string_view>

// Windows-1252 <-> UTF-8. Characters that Windows-1252 lacks become '?';
// bytes that are not valid UTF-8 are taken as Windows-1252 bytes.
std::string Cp1252ToUtf8(std::string_view cp1252);
std::string Utf8ToCp1252(std::string_view utf8);
void AppendUtf8ToCp1252(std::string& out, std::string_view utf8);
// True when the bytes are valid UTF-8 and at least one of them is not ASCII.
bool IsNonAsciiUtf8(std::string_view text);

// Upper case of one Windows-1252 byte (ASCII and the accented letters).
char Cp1252ToUpper(char c);
// Case-insensitive comparison of two Windows-1252 texts.
bool Cp1252EqualsNoCase(std::string_view a, std::string_view b);
