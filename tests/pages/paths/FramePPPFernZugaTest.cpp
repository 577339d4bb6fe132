/*
 * Checks the target selector for a remote access entry against the configuration image. SetUp
 * fills five PPP target records, and each test sets an IsdnRemoteTable entry before creating the
 * selector, which has loaded that entry by the time Create returns. The selector lists named
 * incoming targets behind "----"; TransferData(1) turns the chosen item back into FlagG and Value2
 * of the entry. The record indexes have gaps on purpose, so a list position can't be mistaken for
 * a record number.
 */
#include "model/FieldText.h"
#include "pages/paths/FramePPPFernZuga.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"

namespace {

class FramePPPFernZugaTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        Configuration configuration = ConfigurationOfType(0, 4);
        // Records 0, 4 and 7 qualify for the list. Record 2 fails by direction and record 5 by its
        // empty name, so each filter has a record of its own.
        const struct {
            int index;
            const char* name;
            int direction;
        } targets[] = {{0, "Eingang", 1}, {2, "Abgehend", 0}, {4, "Zweiter", 1}, {5, "", 1}, {7, "Letzter", 1}};
        for (const auto& target : targets) {
            SetText(configuration.Image.PppTargetTable[target.index].Name, target.name);
            configuration.Image.PppTargetTable[target.index].PairSelect = target.direction;
        }
        Load(configuration);
    }
    IsdnRemoteEntry& Entry(int index) { return form->WorkingImage.IsdnRemoteTable[index]; }
    std::unique_ptr<TFramePPPFernZuga> Create(int entry) {
        auto selector = std::make_unique<TFramePPPFernZuga>(form.get(), entry, 1);
        selector->move(130, 60);
        selector->show();
        return selector;
    }
    static QStringList Items(const TFramePPPFernZuga& selector) {
        QStringList items;
        for (int i = 0; i < selector.CoBoxZiel->count(); ++i) {
            items.append(selector.CoBoxZiel->itemText(i));
        }
        return items;
    }
};

TEST_F(FramePPPFernZugaTest, ListsNamedIncomingTargetsAndLoadsTheLastMatchingItem) {
    struct Case {
        const char* name;
        int pppOn;
        int target;
        QString shown;
    };
    const Case cases[] = {
        {"off", 0, 4, "----"},
        {"record 0 listed is chosen, not ----", 1, 0, "Eingang"},
        {"a later record", 1, 7, "Letzter"},
        {"an outgoing target is not listed", 1, 2, "----"},
        {"an unnamed one neither", 1, 5, "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry(3).FlagG = c.pppOn;
        Entry(3).Value2 = c.target;
        auto selector = Create(3);
        EXPECT_EQ(Items(*selector), (QStringList{"----", "Eingang", "Zweiter", "Letzter"}));
        EXPECT_EQ(selector->CoBoxZiel->Text(), c.shown);
    }
    EXPECT_FALSE(form->Modified);
    EXPECT_TRUE(form->ChangeTracking);
}

TEST_F(FramePPPFernZugaTest, StoreWritesTheChoiceAndAnUnlistedTargetBecomesNone) {
    Entry(1).FlagG = 1;
    Entry(1).Value2 = 2;
    // A non-zero start value, so that the 0 expected below proves the store clears Value1 along
    // with the target.
    Entry(1).Value1 = 9;
    auto selector = Create(1);
    selector->TransferData(1);
    EXPECT_EQ(Entry(1).FlagG, 0) << "the target no longer listed is dropped";
    EXPECT_EQ(Entry(1).Value2, 0);
    EXPECT_EQ(Entry(1).Value1, 0);

    std::vector<std::pair<bool, int>> calls;
    // Set after construction and the first store, so the vector holds just the calls caused by the
    // two keys below.
    selector->EnableEntryOptions = [&calls](bool none, int entry) { calls.emplace_back(none, entry); };
    gui::MoveFocus(selector->CoBoxZiel);
    gui::Key(selector->CoBoxZiel, Qt::Key_Down);
    gui::Key(selector->CoBoxZiel, Qt::Key_Down);
    EXPECT_EQ(selector->CoBoxZiel->Text(), "Zweiter");
    EXPECT_TRUE(form->Modified);
    EXPECT_EQ(calls, (std::vector<std::pair<bool, int>>{{false, 1}, {false, 1}}));
    selector->TransferData(1);
    EXPECT_EQ(Entry(1).FlagG, 1);
    // "Zweiter" is list item 2 but record 4: the record index is stored, not the position.
    EXPECT_EQ(Entry(1).Value2, 4);

    LockCustomer();
    // Item 0 would store FlagG 0, as the dropped target did above; the 1 that remains shows the
    // lock stopped the write.
    selector->CoBoxZiel->SetItemIndex(0);
    selector->TransferData(1);
    EXPECT_EQ(Entry(1).FlagG, 1) << "read-only: nothing stored";
}

TEST_F(FramePPPFernZugaTest, WithoutIncomingTargetsOnlyNoneIsOffered) {
    for (PppTargetEntry& target : form->WorkingImage.PppTargetTable) {
        target.PairSelect = 0;
    }
    Entry(0).FlagG = 1;
    auto selector = Create(0);
    EXPECT_EQ(Items(*selector), QStringList{"----"});
    selector->TransferData(1);
    EXPECT_EQ(Entry(0).FlagG, 0);
    EXPECT_EQ(Entry(0).Value2, 0);
}

} // namespace
