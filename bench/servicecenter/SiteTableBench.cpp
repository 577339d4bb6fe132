// Goals: importing 10,000 CSV lines and exporting 10,000 rows under 1 s each, an import of 100,000
// lines about ten times the 10,000-line one; a sort on 10,000 rows under 100 ms; a post on 10,000
// and on 100,000 rows under 5 ms.
#include "servicecenter/table/SiteCsv.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

// Times the site table and its CSV import and export without any window. ImportFile makes the CSV
// text and FilledTable turns it into a table through the same import that BM_ImportSites measures.
// The other benchmarks then work on such a table through a cursor of their own.
constexpr int Rows = 10000;

std::string ImportFile(int rows = Rows) {
    std::string text = "Object;ISDN;GSM\r\n";
    for (int i = 0; i < rows; ++i) {
        text += "Standort " + std::to_string((i * 7919) % rows) + ";030" + std::to_string(i) + ";0170" +
                std::to_string(i) + "\r\n";
    }
    return text;
}

// The folder is declared before the table, so it is still there when the table is destroyed. The
// cursor used for the import lives only as long as the constructor.
struct FilledTable {
    TempDir dir;
    SiteTable table;
    explicit FilledTable(int rows = Rows) {
        table.Open(dir / "ConvCfg.dbf");
        SiteCursor cursor(table);
        ImportSites(cursor, ImportFile(rows));
    }
};

void BM_ImportSites(benchmark::State& state) {
    const std::string file = ImportFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        SiteTable table;
        table.Open(dir / "ConvCfg.dbf");
        SiteCursor cursor(table);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportSites(cursor, file).Added);
    }
}
BENCHMARK(BM_ImportSites)->Arg(Rows)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportSites(benchmark::State& state) {
    FilledTable filled;
    SiteCursor cursor(filled.table);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExportSites(cursor).size());
    }
}
BENCHMARK(BM_ExportSites)->Unit(benchmark::kMillisecond);

void BM_SortSites(benchmark::State& state) {
    FilledTable filled;
    SiteCursor cursor(filled.table);
    int field = 0;
    for (auto _ : state) {
        // Switches between two fields so that each pass asks for an order other than the current
        // one.
        field = field == ColStandort ? ColRufnummer2 : ColStandort;
        cursor.SetIndex(field);
        benchmark::DoNotOptimize(cursor.Position());
    }
}
BENCHMARK(BM_SortSites)->Unit(benchmark::kMillisecond);

void BM_PostSite(benchmark::State& state) {
    FilledTable filled(static_cast<int>(state.range(0)));
    SiteCursor cursor(filled.table);
    cursor.First();
    int n = 0;
    for (auto _ : state) {
        // The text differs from the one of the pass before, also at the wrap from 99% to 0%, so no
        // post is without a change.
        cursor.SetValue(ColGSMQuall, std::to_string(++n % 100) + "%");
        benchmark::DoNotOptimize(cursor.Post());
    }
}
BENCHMARK(BM_PostSite)->Arg(Rows)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
