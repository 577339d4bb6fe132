#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The sixteen character fields of the site table ConvCfg.dbf, in file order.
struct SiteField {
    std::string_view Name;
    std::size_t Width;
};

inline constexpr std::size_t SiteFieldCount = 16;

inline constexpr std::array<SiteField, SiteFieldCount> SiteFields{{
    {"Standort", 20},  {"Dateiname", 100}, {"Rufnummer", 25}, {"Weg", 10},      {"Rufnummer2", 25}, {"Weg2", 10},
    {"Passwort", 20},  {"QXTyp", 10},      {"IPDongel", 20},  {"Update", 20},   {"LW_Vers", 10},    {"Korv_Vers", 10},
    {"GSMQuall", 10},  {"SerienNr", 10},   {"Bearbeiter", 20}, {"Date", 30},
}};

// Field numbers; the grid shows field k in column k.
enum SiteColumn : int {
    ColStandort,
    ColDateiname,
    ColRufnummer,
    ColWeg,
    ColRufnummer2,
    ColWeg2,
    ColPasswort,
    ColQXTyp,
    ColIPDongel,
    ColUpdate,
    ColLWVers,
    ColKorvVers,
    ColGSMQuall,
    ColSerienNr,
    ColBearbeiter,
    ColDate,
};

// The values of one row: Windows-1252 bytes without trailing blanks, at most the field's width.
using SiteValues = std::array<std::string, SiteFieldCount>;

// The field of that name (case-insensitive, as dBASE names are), or -1.
int SiteFieldIndex(std::string_view name);

// The value cut to the field's width, without trailing blanks.
std::string FitToField(int field, std::string_view value);
