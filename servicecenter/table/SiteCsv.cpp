/*
 * Turns semicolon-separated text into rows of the site table and turns rows back into such text.
 * On import the text is cut into lines and cells that are views into the caller's buffer, so that
 * buffer must outlive them. A hash set of names decides which lines become rows, and these are
 * appended through the cursor while the table holds its writes. On export the values pass from the
 * cursor through quoting into a line. A separate helper picks the number of the next history copy.
 */
#include "servicecenter/table/SiteCsv.h"

#include "servicecenter/table/SiteNameSet.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr std::size_t MaxCells = 10;
constexpr std::string_view HeaderMark = "Object";
constexpr std::string_view TelnetPort = ":23";

// The fields of an export line, in order (all but Passwort).
constexpr std::array<int, 15> ExportFields = {ColStandort, ColDateiname, ColRufnummer, ColWeg,     ColRufnummer2,
                                              ColWeg2,     ColQXTyp,     ColIPDongel,  ColUpdate,  ColLWVers,
                                              ColKorvVers, ColGSMQuall,  ColSerienNr,  ColBearbeiter, ColDate};

std::string_view Cell(const std::vector<std::string_view>& cells, std::size_t index) {
    return index < cells.size() ? cells[index] : std::string_view();
}

// A number on an IP path gets the default port when it names none.
std::string NumberOnPath(std::string_view number, std::string_view path) {
    // On the path "IP", "host" becomes "host:23" and "host:80" stays as it is. An empty number
    // stays empty, so a missing number does not turn into a bare port.
    std::string text(number);
    if (path == "IP" && !text.empty() && text.find(':') == std::string::npos) {
        text += TelnetPort;
    }
    return text;
}

// A field that holds the separator, a quote or a line end is quoted, its quotes doubled.
std::string ExportField(const std::string& value) {
    if (value.find_first_of(";\"\r\n") == std::string::npos) {
        return value;
    }
    // For example, a"b becomes "a""b", while a plain value is returned above without quotes.
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

} // namespace

std::vector<std::string_view> CsvLines(std::string_view data) {
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        // In CR LF the CR ends the line; the LF is then found at 0 and adds no line. With no end
        // left, min turns npos into the rest of the text.
        const std::size_t end = std::min(data.find_first_of("\r\n"), data.size());
        if (end > 0) {
            lines.push_back(data.substr(0, end));
        }
        data.remove_prefix(end);
        if (!data.empty()) {
            data.remove_prefix(1);
        }
    }
    return lines;
}

std::vector<std::string_view> CsvCells(std::string_view line) {
    std::vector<std::string_view> cells;
    while (cells.size() < MaxCells) {
        const std::size_t end = line.find(';');
        // With no separator left, substr takes the whole rest. "a;b;" gives three cells, the last
        // one empty; what follows a tenth separator is dropped.
        cells.push_back(line.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        line.remove_prefix(end + 1);
    }
    return cells;
}

CsvImportResult ImportSites(SiteCursor& cursor, std::string_view data, const std::function<void(int)>& line) {
    CsvImportResult result;
    SiteTable& table = cursor.Table();
    table.HoldWrites();
    cursor.SetIndex(ColStandort);
    // Moving posts a row still in editing, so its name is among those collected below.
    cursor.First();
    const std::vector<std::string_view> lines = CsvLines(data);
    table.Reserve(table.RecordCount() + lines.size());
    // Sized for the rows present plus one name a line, so the set keeps empty slots, which its
    // search needs in order to end.
    SiteNameSet sites(table, static_cast<std::size_t>(cursor.Count()) + lines.size());
    for (int position = 0; position < cursor.Count(); ++position) {
        const std::size_t record = *cursor.RecordAtPosition(position);
        sites.Add(record, SiteNameSet::Hash(table.RowAt(record).Values[ColStandort]));
    }
    std::array<std::string, 3> header;
    for (const std::string_view text : lines) {
        ++result.Lines;
        if (line) {
            line(result.Lines);
        }
        const std::vector<std::string_view> cells = CsvCells(text);
        if (result.Lines == 1) {
            for (std::size_t j = 0; j < header.size(); ++j) {
                header[j] = Cell(cells, j);
            }
            if (header[0] != HeaderMark) {
                result.HeaderRefused = true;
                break;
            }
            continue;
        }
        // Cut before the lookup because the table holds cut names: two names that differ only
        // after their 20th byte count as the same site.
        const std::string site = FitToField(ColStandort, Cell(cells, 0));
        const std::size_t hash = SiteNameSet::Hash(site);
        if (site.empty() || sites.Contains(site, hash)) {
            continue;
        }
        const std::string_view first = Cell(cells, 1);
        const std::string_view second = Cell(cells, 2);
        cursor.Append();
        cursor.SetValue(ColStandort, site);
        cursor.SetValue(ColRufnummer, NumberOnPath(first, header[1]));
        // The path is stored only along with a number; a site without a first number gets an empty
        // path too.
        cursor.SetValue(ColWeg, first.empty() ? std::string_view() : std::string_view(header[1]));
        cursor.SetValue(ColRufnummer2, NumberOnPath(second, header[2]));
        cursor.SetValue(ColWeg2, second.empty() ? std::string_view() : std::string_view(header[2]));
        if (cursor.Post()) {
            // The new row is the table's last record. Adding it here makes a later line with the
            // same name a duplicate.
            sites.Add(table.RecordCount() - 1, hash);
        }
        ++result.Added;
    }
    // A refused header leaves the loop by break, not by return, so the held writes are released in
    // that case too.
    result.Written = table.ReleaseWrites();
    return result;
}

std::string ExportHeader() {
    return "Standort ; Dateiname ; NrWeg1 ; TypWeg1 ; NrWeg2 ; TypWeg2 ; QXTyp ; Dongel ; Update ; Lw ; Korv ; "
           "GSMQual ; SerienNr ; Bearbeiter ; KonfigZeit \r";
}

std::string ExportLine(const SiteValues& values) {
    std::string text;
    for (std::size_t i = 0; i < ExportFields.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        text += ExportField(values[static_cast<std::size_t>(ExportFields[i])]);
    }
    return text + '\r';
}

std::string ExportSites(SiteCursor& cursor, const std::function<void(int)>& row) {
    std::string text = ExportHeader();
    const int count = cursor.Count();
    // Posts a row in editing, so the values read below are stored ones.
    cursor.First();
    SiteValues values;
    for (int position = 0; position < count; ++position) {
        if (row) {
            row(position);
        }
        for (std::size_t field = 0; field < SiteFieldCount; ++field) {
            values[field] = cursor.ValueAt(position, static_cast<int>(field));
        }
        text += ExportLine(values);
    }
    cursor.Last();
    return text;
}

int NextHistoryNumber(const std::vector<std::string>& names) {
    int highest = 0;
    for (const std::string& name : names) {
        if (name.find("ConvCfg.dbf") == std::string::npos) {
            continue;
        }
        // In "ConvCfg.dbf.~12" the last mark is "~", leaving "12". The plain "ConvCfg.dbf" leaves
        // "dbf", which is no number and is passed over. A mark is always found, as the name holds
        // a dot.
        const std::size_t mark = name.find_last_of(".~");
        const std::string_view digits = std::string_view(name).substr(mark + 1);
        int number = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec == std::errc() && end == digits.data() + digits.size()) {
            highest = std::max(highest, number);
        }
    }
    // Gaps are not filled: copies 1 and 3 give 4. With no numbered copy the result is 1.
    return highest + 1;
}
