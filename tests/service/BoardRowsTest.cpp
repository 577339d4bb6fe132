// A board of the device, picked in the service tree the system information builds, shows as many
// line and port rows as a board of its type code has.
#include "service/replies/SystemInfoRecord.h"
#include "tests/service/ServiceViewFixture.h"

#include <QTreeWidget>

namespace {

// Lines and ports of each board type code (15-line and 8-port tables); the main board (1) shows
// two rows of its own and the panel of code 9 depends on the panel variant.
struct BoardCase {
    std::uint8_t Code;
    int Lines;
    int Ports;
};
constexpr BoardCase Boards[] = {
    {2, 15, 8}, {3, 2, 3}, {4, 8, 2}, {5, 2, 4},  {6, 15, 8},  {7, 16, 0},
    {8, 8, 2},  {10, 16, 8}, {11, 3, 1}, {12, 9, 3}, {13, 2, 4},
};

class BoardRows : public ServiceViewFixture {
protected:
    // Shown in the frame, not cut off by a parent too small for it.
    bool ShownWhole(const QWidget* widget) const {
        if (!widget->isVisibleTo(frame)) {
            return false;
        }
        for (const QWidget* w = widget; w != frame; w = w->parentWidget()) {
            if (!w->parentWidget()->rect().contains(w->geometry())) {
                return false;
            }
        }
        return true;
    }
    int ShownRows(const char* prefix, int count) const {
        int shown = 0;
        for (int i = 1; i <= count; ++i) {
            shown += ShownWhole(Find(QString("%1%2").arg(prefix).arg(i).toLatin1().constData())) ? 1 : 0;
        }
        return shown;
    }
};

TEST_F(BoardRows, EveryBoardTypeShowsItsLinesAndPorts) {
    Open();
    for (const BoardCase& board : Boards) {
        SCOPED_TRACE(testing::Message() << "code " << int(board.Code));
        std::vector<std::uint8_t> record(96, 0);
        record[0] = 0;
        record[1] = 1;
        record[77] = 1; // the main board in slot 0
        record[78] = board.Code;
        frame->ShowSystemInfo(ServiceReplies::SystemInfoRecord::Decode(record), 1, "QX V5.52", "552", 0);
        QTreeWidget* tree = form->TreeViewHlpdsk;
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
        tree->setCurrentItem(tree->topLevelItem(0)->child(1)); // the main window's tree handler shows it
        EXPECT_TRUE(tree->currentItem()->text(0).startsWith("(1) "));
        EXPECT_EQ(ShownRows("ImageLEDLine", 16), board.Lines);
        EXPECT_EQ(ShownRows("ImageLEDPort", 10), board.Ports);
    }
}

} // namespace
