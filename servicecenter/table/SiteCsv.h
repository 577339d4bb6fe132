#pragma once

#include "servicecenter/table/SiteCursor.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The CSV import of sites and the CSV export of the site table (Windows-1252 bytes, ";" between
// cells), and the numbering of the table's history copies.

// The lines of an import file: CR, LF and CR LF end a line, a last line without an end counts, and
// empty lines are skipped.
std::vector<std::string_view> CsvLines(std::string_view data);
// The cells of a line split at ";", at most the first ten.
std::vector<std::string_view> CsvCells(std::string_view line);

struct CsvImportResult {
    bool HeaderRefused = false; // the first cell of the first line is not "Object"
    int Lines = 0;              // lines read
    int Added = 0;              // rows appended
    bool Written = true;        // the table was written (false: its file could not be)
};

// Takes the sites of an import file into the table: line 1 the header "Object;<path 1>;<path 2>",
// then one site a line (name; number on path 1; number on path 2). A site whose name (cut to the
// field's width) has a row already is skipped. The cursor's index becomes Standort; the table is
// written once, at the end. `line` is told each line's number before it is taken.
CsvImportResult ImportSites(SiteCursor& cursor, std::string_view data, const std::function<void(int)>& line = {});

// The export's header line and one row's line, each with its CR.
std::string ExportHeader();
std::string ExportLine(const SiteValues& values);
// The header and every row in the cursor's order; `row` is told each row's 0-based number.
std::string ExportSites(SiteCursor& cursor, const std::function<void(int)>& row = {});

// The number of the next history copy "ConvCfg.dbf.~<n>" among the names of the history folder.
int NextHistoryNumber(const std::vector<std::string>& names);
