/*
 * Exercises the small building blocks of the report writer one at a time: heading and value lines,
 * blank lines, addresses, target lists, cells, lookups and way names, plus the date formatter. The
 * fixture's Writer() writes and loads the language file, then points a ReportInput at the shared
 * image, options, main and texts members, so language overrides have to be set before it is
 * called. Most cases call one method and compare Lines() or the returned text, while the yes/no
 * and way name cases run Write() first. The date cases need no fixture.
 */
#include "report/writer/DateTimeFormat.h"
#include "tests/report/writer/ReportFixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

std::string Dashes(std::size_t n) { return std::string(n, '-'); }
std::string Spaces(std::size_t n) { return std::string(n, ' '); }

class ReportLines : public ReportFixture {
protected:
    // Each call replaces texts and so destroys the LanguageTexts that the previous call put into
    // input. Finish with one writer before asking for the next.
    ReportWriter Writer() {
        WriteLanguage();
        texts = std::make_unique<LanguageTexts>(dir / "KorvelNG.txt");
        input.Image = image.get();
        input.Options = &options;
        input.Main = &main;
        input.Texts = texts.get();
        return ReportWriter(input);
    }
    std::unique_ptr<LanguageTexts> texts;
    ReportInput input;
};

// Kind 0 makes a heading: 40 dashes, label and value joined, then dashes up to 90 characters.
// "KopfWert" has 8 characters, so 42 dashes follow. The 60-character label keeps only its first
// 50, and the value "Z" is lost with the rest.
TEST_F(ReportLines, HeadingLinesAreNinetyCharactersAndCutAtColumnNinety) {
    ReportWriter writer = Writer();
    const std::string label60 = "ABCDEFGHIJ" + std::string(50, 'x');
    writer.ReportAddLine("Kopf", "", 0);
    writer.ReportAddLine("Kopf", "Wert", 0);
    writer.ReportAddLine(label60, "Z", 0);
    EXPECT_THAT(writer.Lines(), ElementsAre(Dashes(40) + "Kopf" + Dashes(46), Dashes(40) + "KopfWert" + Dashes(42),
                                            Dashes(40) + "ABCDEFGHIJ" + std::string(40, 'x')));
}

// The label field is 25 characters plus the extra width, so -5 gives 20 and 20 gives 45. Kinds 1
// and 7 must produce the same line.
TEST_F(ReportLines, ValueLinesPadOrCutTheLabelToTheFieldWidth) {
    struct Case {
        int extra;
        std::string label;
        std::string expected;
    };
    const std::string label30 = "123456789012345678901234567890";
    const std::vector<Case> cases{
        {0, "abc", "abc" + Spaces(22) + " : v"},
        {0, label30, "1234567890123456789012345 : v"},
        {-5, label30, "12345678901234567890 : v"},
        {20, "abc", "abc" + Spaces(42) + " : v"},
        {0, "", Spaces(25) + " : v"},
    };
    for (const Case& c : cases) {
        ReportWriter writer = Writer();
        writer.SetExtraLabelWidth(c.extra);
        writer.ReportAddLine(c.label, "v", 1);
        writer.ReportAddLine(c.label, "v", 7);
        EXPECT_THAT(writer.Lines(), ElementsAre(c.expected, c.expected)) << c.extra << " " << c.label;
    }
}

TEST_F(ReportLines, BlankLinesYesNoAndTwoDigits) {
    overrides = {{"Report.StrJa", "Ja"}, {"Report.StrNein", "Nein"}};
    ReportWriter writer = Writer();
    writer.ReportAddBlankLines(0);
    writer.ReportAddBlankLines(-1);
    writer.ReportAddBlankLines(2);
    EXPECT_THAT(writer.Lines(), ElementsAre("", ""));

    ReportWriter full = Writer();
    full.Write();
    EXPECT_EQ(full.ReportYesNo(1), "Ja");
    // Only exactly 1 counts as yes. 0x101 has 1 in its low byte, so a comparison on that byte
    // alone would fail here.
    for (const int value : {0, 2, -1, 0x101}) {
        EXPECT_EQ(full.ReportYesNo(value), "Nein") << value;
    }
    // The index is zero-based and shown plus one, with at least two digits; 99 becomes "100" and
    // is not cut.
    const std::vector<std::pair<int, std::string>> twoDigits{{0, "01"}, {8, "09"}, {9, "10"}, {99, "100"}, {-1, "00"}};
    for (const auto& [index, text] : twoDigits) {
        EXPECT_EQ(ReportWriter::ReportTwoDigits(index), text) << index;
    }
}

TEST_F(ReportLines, LineAddressByBoardRangesAndContinuousNumbering) {
    // Panel boards in slots 2 and 3, the main board in slot 0 after them.
    main.BoardRanges[2] = {0, 17, 32, 0, 0};
    // Columns 1 and 2 bound the numbers for kind 0, columns 3 and 4 those for kind 1. Index 20 of
    // kind 0 is number 21, which lies in slot 2's 17 to 32, and 21 - 17 + 1 gives "02-05".
    main.BoardRanges[0] = {0, 33, 40, 13, 14};
    main.BoardRanges[3] = {0, 1, 16, 1, 12};
    struct Case {
        bool continuous;
        int index;
        int kind;
        std::string expected;
    };
    const std::vector<Case> cases{
        {true, 0, 0, "00-01"},  {true, 9, 1, "00-10"},  {true, 99, 0, "00-100"}, {false, 20, 0, "02-05"},
        {false, 32, 0, "00-01"}, {false, 0, 0, "03-01"}, {false, 11, 1, "03-12"}, {false, 12, 1, "00-01"},
        {false, 40, 0, "-"},     {false, 14, 1, "-"},    {false, 0, 2, "-"},     {false, -1, 0, "-"},
    };
    for (const Case& c : cases) {
        // With 1, the board ranges are ignored and the address is "00-" plus index + 1, so index
        // 99 gives "00-100".
        image->SystemSettings.Ubertragung = c.continuous ? 1 : 0;
        const ReportWriter writer = Writer();
        EXPECT_EQ(writer.ReportLineAddress(c.index, c.kind), c.expected) << c.index << " kind " << c.kind;
    }
}

TEST_F(ReportLines, TargetListsInBothForms) {
    struct Case {
        std::array<std::int32_t, 12> slots;
        std::string list;
        std::string positional;
    };
    // The list form skips zeros wherever they stand. The positional form covers just the first six
    // slots and writes "-" for zero, which is why 7 and 8 in slots 9 and 11 disappear from it.
    const std::vector<Case> cases{
        {{3, 0, 5}, "3/5/", "3/-/5/-/-/-/"},
        {{}, "", "-/-/-/-/-/-/"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 8, 0}, "7/8/", "-/-/-/-/-/-/"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "1/2/3/4/5/6/7/8/9/10/11/12/", "1/2/3/4/5/6/"},
        {{-2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}, "-2/255/", "-2/-/-/-/-/-/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportWriter::ListForm(c.slots), c.list);
        EXPECT_EQ(ReportWriter::PositionalForm(c.slots), c.positional);
        ReportWriter writer = Writer();
        EXPECT_EQ(writer.TargetList(c.slots), c.list);
        writer.SetPositionalTargetLists(true);
        EXPECT_EQ(writer.TargetList(c.slots), c.positional);
    }
}

TEST_F(ReportLines, CellsAndLookupsOutsideTheList) {
    EXPECT_EQ(ReportWriter::Cell("abc", 6), "abc   ");
    EXPECT_EQ(ReportWriter::Cell("abcdefgh", 6), "abcdef");
    EXPECT_EQ(ReportWriter::Cell("", 2), "  ");
    const std::array<std::string, 2> list{"null", "eins"};
    EXPECT_EQ(ReportWriter::Lookup(list, 1), "eins");
    // Index 2 is the first one past the two entries, and the largest 32-bit value must not wrap
    // into the list.
    for (const std::int64_t index : {-1LL, 2LL, 0x7fffffffLL}) {
        EXPECT_EQ(ReportWriter::Lookup(list, index), "**") << index;
    }
}

TEST_F(ReportLines, WayTypeNamesByConfigurationType) {
    struct Case {
        int type;
        std::string first;
        std::string second;
    };
    // No overrides are set, so the names appear as their language keys. Types with a single way
    // leave the second name empty, and types such as 0, 6 and 12 leave both empty.
    const std::vector<Case> cases{
        {3, "MainForm.QXTYP_IP", "MainForm.QXTYP_GSM"}, {7, "MainForm.QXTYP_IP", "MainForm.QXTYP_GPRS"},
        {9, "MainForm.QXTYP_IP", ""},                   {10, "MainForm.QXTYP_GSM", ""},
        {11, "MainForm.QXTYP_UMTS", "MainForm.QXTYP_GSM"}, {0, "", ""}, {6, "", ""}, {12, "", ""},
    };
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        ReportWriter writer = Writer();
        writer.Write();
        EXPECT_EQ(writer.WayTypeNames()[0], c.first) << c.type;
        EXPECT_EQ(writer.WayTypeNames()[1], c.second) << c.type;
    }
}

TEST(DateTimeFormat, LocalePatterns) {
    const ReportTime time{2024, 3, 5, 17, 8, 9, "CET"};
    EXPECT_EQ(FormatDateTime("dd.MM.yyyy", time), "05.03.2024");
    EXPECT_EQ(FormatDateTime("d.M.yy", time), "5.3.24");
    EXPECT_EQ(FormatDateTime("HH:mm:ss t", time), "17:08:09 CET");
    EXPECT_EQ(FormatDateTime("h:mm:ss AP", time), "5:08:09 PM");
    // Quoted text is copied literally, and a doubled quote inside it yields one apostrophe, hence
    // the trailing ' after "Uhr".
    EXPECT_EQ(FormatDateTime("'um' H 'Uhr'''", time), "um 17 Uhr'");
}

} // namespace
