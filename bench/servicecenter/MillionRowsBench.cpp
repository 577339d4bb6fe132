// The site table at 1,000,000 rows (and 100,000), in a file written in the benchmark byte by byte
// as an outside dBASE tool writes it. Goals at 1,000,000: the first insert after opening, a post and
// a delete each under 5 ms (library post and delete under 50 us); opening within 1.5x of the dBASE
// library's plain read of every field and with under twice the file in memory; a sort within 1.5x
// of a stable sort of the column; a CSV import within 1.5x of a plain CSV read plus one table write.
#include "bench/servicecenter/SiteTableFile.h"
#include "servicecenter/table/SiteCsv.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchtable::TableFile;

// A fresh copy of the table file, opened.
struct OpenedCopy {
    TempDir dir;
    SiteTable table;
    explicit OpenedCopy(int n) {
        std::filesystem::copy_file(TableFile(n), dir / "ConvCfg.dbf");
        if (!table.Open(dir / "ConvCfg.dbf")) {
            std::abort();
        }
    }
};

// An empty table of its own folder, opened.
struct EmptyTable {
    TempDir dir;
    SiteTable table;
    EmptyTable() {
        if (!table.Open(dir / "ConvCfg.dbf")) {
            std::abort();
        }
    }
};

// An opened copy with a cursor on its middle row.
struct CursorInTheMiddle {
    OpenedCopy copy;
    SiteCursor cursor;
    explicit CursorInTheMiddle(int n) : copy(n), cursor(copy.table) { cursor.MoveTo(n / 2); }
};

double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_OpenTable(benchmark::State& state) {
    const std::filesystem::path& file = TableFile(static_cast<int>(state.range(0)));
    double grown = 0;
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        auto table = std::make_unique<SiteTable>();
        benchmark::DoNotOptimize(table->Open(file));
        grown = ResidentMegabytes() - before;
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = grown;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_OpenTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The dBASE library's plain read: every field of every record as a string.
void BM_ReadWithDbaseLibrary(benchmark::State& state) {
    const std::filesystem::path& file = TableFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DBFHandle handle = DBFOpen(file.c_str(), "rb");
        std::vector<std::array<std::string, SiteFieldCount>> rows(
            static_cast<std::size_t>(DBFGetRecordCount(handle)));
        for (int record = 0; record < DBFGetRecordCount(handle); ++record) {
            for (int field = 0; field < static_cast<int>(SiteFieldCount); ++field) {
                rows[static_cast<std::size_t>(record)][static_cast<std::size_t>(field)] =
                    DBFReadStringAttribute(handle, record, field);
            }
        }
        DBFClose(handle);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadWithDbaseLibrary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Inserts into a table just opened, the first among them: no row moves for a new one.
void BM_InsertAfterOpening(benchmark::State& state) {
    OpenedCopy copy(static_cast<int>(state.range(0)));
    SiteCursor cursor(copy.table);
    cursor.First();
    int n = 0;
    for (auto _ : state) {
        cursor.Insert();
        cursor.SetValue(ColStandort, "Neu " + std::to_string(++n));
        benchmark::DoNotOptimize(cursor.Post());
        benchmark::DoNotOptimize(cursor.Position());
    }
}
BENCHMARK(BM_InsertAfterOpening)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A post of one row changed in a field that orders nothing and in one a filter looks up.
void BM_PostInLibrary(benchmark::State& state) {
    CursorInTheMiddle middle(static_cast<int>(state.range(0)));
    SiteCursor& cursor = middle.cursor;
    int n = 0;
    for (auto _ : state) {
        cursor.SetValue(ColGSMQuall, std::to_string(++n % 100) + "%");
        cursor.SetValue(ColRufnummer2, n % 2 ? "0171" : "");
        benchmark::DoNotOptimize(cursor.Post());
        benchmark::DoNotOptimize(cursor.Position());
    }
}
BENCHMARK(BM_PostInLibrary)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_DeleteInLibrary(benchmark::State& state) {
    CursorInTheMiddle middle(static_cast<int>(state.range(0)));
    SiteCursor& cursor = middle.cursor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cursor.Delete());
        benchmark::DoNotOptimize(cursor.Position());
    }
}
BENCHMARK(BM_DeleteInLibrary)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A new order by a field, against a stable sort of the column's values.
void BM_SortByField(benchmark::State& state) {
    OpenedCopy copy(static_cast<int>(state.range(0)));
    SiteCursor cursor(copy.table);
    int field = ColDateiname;
    for (auto _ : state) {
        field = field == ColStandort ? ColDateiname : ColStandort;
        cursor.SetIndex(field);
        benchmark::DoNotOptimize(cursor.Position());
    }
}
BENCHMARK(BM_SortByField)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_StableSortOfTheColumn(benchmark::State& state) {
    OpenedCopy copy(static_cast<int>(state.range(0)));
    int field = ColDateiname;
    for (auto _ : state) {
        field = field == ColStandort ? ColDateiname : ColStandort;
        std::vector<std::size_t> order(copy.table.RecordCount());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return copy.table.RowAt(a).Values[static_cast<std::size_t>(field)] <
                   copy.table.RowAt(b).Values[static_cast<std::size_t>(field)];
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_StableSortOfTheColumn)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

std::string ImportFile(int rows) {
    std::string text = "Object;ISDN;GSM\r\n";
    for (int i = 0; i < rows; ++i) {
        text += "Standort " + std::to_string((i * 7919LL) % rows) + ";030" + std::to_string(i) + ";0170" +
                std::to_string(i) + "\r\n";
    }
    return text;
}

void BM_ImportCsv(benchmark::State& state) {
    const std::string file = ImportFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto empty = std::make_unique<EmptyTable>();
        auto cursor = std::make_unique<SiteCursor>(empty->table);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportSites(*cursor, file).Added);
        state.PauseTiming();
        cursor.reset();
        empty.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCsv)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// What an import cannot do with less: the lines split into cells, then one table write of the rows
// an import makes of them (site, two numbers and their paths from the header).
void BM_PlainCsvReadAndOneWrite(benchmark::State& state) {
    const std::string file = ImportFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto empty = std::make_unique<EmptyTable>();
        SiteTable& table = empty->table;
        state.ResumeTiming();
        table.HoldWrites();
        const std::vector<std::string_view> lines = CsvLines(file);
        const std::vector<std::string_view> header = CsvCells(lines[0]);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string_view> cells = CsvCells(lines[i]);
            SiteValues values;
            values[ColStandort] = std::string(cells[0]);
            values[ColRufnummer] = std::string(cells[1]);
            values[ColWeg] = std::string(header[1]);
            values[ColRufnummer2] = std::string(cells[2]);
            values[ColWeg2] = std::string(header[2]);
            table.Append(values);
        }
        benchmark::DoNotOptimize(table.ReleaseWrites());
        state.PauseTiming();
        empty.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainCsvReadAndOneWrite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
