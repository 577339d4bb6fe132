/*
 * Checks the buffer that collects encoded records and two pools of NUL-ended texts, and the view
 * that reads them back by offset. Each append answers with the offset of what it stored, and 0
 * stands for nothing stored. The area tests call StartEncoding before the first append; the view
 * test works on hand-made byte vectors, so it can hold offsets no encoder would write.
 */
#include "codec/RecordArea.h"
#include "codec/RecordView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The first record lands at 4; at fill count 30 a record lands at 32, at fill count 62 at 64.
TEST(RecordArea, RecordsStartOnMultiplesOfFour) {
    RecordArea area;
    area.StartEncoding();
    EXPECT_EQ(area.AppendRecord(std::vector<std::uint8_t>(26, 0xAA)), 4);
    EXPECT_EQ(area.AppendRecord(std::vector<std::uint8_t>(30, 0xBB)), 32);
    EXPECT_EQ(area.AppendRecord(std::vector<std::uint8_t>(4, 0xCC)), 64);
    // The fill count takes in the four leading bytes and the skipped ones: 4 + 26 = 30, on to 32,
    // + 30 = 62, on to 64, + 4 = 68.
    EXPECT_EQ(area.Records().size(), 68u);
    EXPECT_EQ(area.Records()[30], 0); // skipped bytes are zero
    EXPECT_EQ(area.Records()[31], 0);
    EXPECT_EQ(area.Records()[32], 0xBB);
}

TEST(RecordArea, EmptyTextsTakeNoRoom) {
    RecordArea area;
    area.StartEncoding();
    EXPECT_EQ(area.AddString1(""), 0);
    EXPECT_EQ(area.AddString2(""), 0);
    EXPECT_EQ(area.Pool1().size(), 1u);
    // Offset 0 is taken by the leading byte. "ab" and its NUL fill 1 to 3, so "c" lands at 4 and
    // the pool ends at 6 bytes.
    EXPECT_EQ(area.AddString2("ab"), 1);
    EXPECT_EQ(area.AddString2("c"), 4);
    EXPECT_EQ(area.Pool2().size(), 6u);
    EXPECT_EQ(area.Pool2()[3], 0);
}

TEST(RecordArea, NeverWritesPastItsCapacity) {
    RecordArea area;
    area.StartEncoding();
    const std::vector<std::uint8_t> big(RecordArea::RecordCapacity - 8, 1);
    EXPECT_EQ(area.AppendRecord(big), 4);
    EXPECT_FALSE(area.Overflowed());
    // The big record ends at capacity - 4, so eight more bytes do not fit: the answer is 0, the
    // flag is set and the fill count stays.
    EXPECT_EQ(area.AppendRecord(std::vector<std::uint8_t>(8, 2)), 0);
    EXPECT_TRUE(area.Overflowed());
    EXPECT_EQ(area.Records().size(), RecordArea::RecordCapacity - 4);

    RecordArea pools;
    pools.StartEncoding();
    // Leading byte, capacity - 2 characters and the NUL fill the pool exactly; the next text is
    // refused.
    const std::string text(RecordArea::PoolCapacity - 2, 'x');
    EXPECT_EQ(pools.AddString1(text), 1);
    EXPECT_FALSE(pools.Overflowed());
    EXPECT_EQ(pools.AddString1("y"), 0);
    EXPECT_TRUE(pools.Overflowed());
    EXPECT_EQ(pools.Pool1().size(), RecordArea::PoolCapacity);
}

TEST(RecordView, RefusesWhatLiesOutsideItsAreaOrPool) {
    std::vector<std::uint8_t> records(40, 7);
    records[38] = 1; // the record at 36 names the text at 1 of pool 1
    records[39] = 0;
    const std::vector<std::uint8_t> pool1{0, 'a', 'b', 0};
    const std::vector<std::uint8_t> pool2{0, 'c', 'd'};
    struct Case {
        const char* Name;
        bool (*Probe)(RecordView&);
        bool Damaged;
    };
    const Case cases[] = {
        {"record inside", [](RecordView& v) { return v.Record(8, 32).size() == 32; }, false},
        {"offset 0 is no record", [](RecordView& v) { return v.Record(0, 8).empty(); }, false},
        {"record reaching past the area", [](RecordView& v) { return v.Record(12, 32).empty(); }, true},
        {"text of pool 1", [](RecordView& v) { return v.String1(1) == "ab"; }, false},
        {"offset 0 is the empty text", [](RecordView& v) { return v.String2(0).empty(); }, false},
        {"offset past the pool", [](RecordView& v) { return v.String1(4).empty(); }, true},
        {"text without its NUL", [](RecordView& v) { return v.String2(1).empty(); }, true},
        {"text a record points to", [](RecordView& v) { return v.RecordText(36) == "ab"; }, false},
        {"record text of no record", [](RecordView& v) { return v.RecordText(0).empty(); }, false},
    };
    for (const Case& c : cases) {
        // A new view for each case, because damage found once stays recorded in the view.
        RecordView view(records, pool1, pool2);
        EXPECT_TRUE(c.Probe(view)) << c.Name;
        EXPECT_EQ(view.Damaged(), c.Damaged) << c.Name;
    }
}

} // namespace
