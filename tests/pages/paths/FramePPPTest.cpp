/*
 * Drives the PPP page and its target rows through a real form and compares the edits, the messages
 * and the stored PppTargetTable records. A test loads a configuration, adjusts form->WorkingImage,
 * opens the page, which reads the image at that moment, then edits a row and stores with
 * TransferData(1). Other tables of the image matter too, because a target that remote access, the
 * LAN, a VPN or an NSL target uses can't be freely emptied or turned round. The last suite takes
 * the records through a saved file and back.
 */
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "pages/paths/FramePPP_Ziel.h"
#include "pages/paths/Frame_PPP.h"
#include "pages/paths/PathPages.h"
#include "shell/Globalfkt.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QTreeWidget>

#include <cstring>
#include <functional>

namespace {

// Shared helpers for the page tests. Record reads the image and Row reads the widgets; the two
// differ between an edit and the next store, and many expectations rest on that gap.
class FramePPPTest : public PageHarness {
protected:
    // The page has loaded its rows when this returns, so changes to the image must come before the
    // call. Mode 0 puts a row number before most refusal messages, mode 1 is the embedded form
    // without that number, and mode 2 hides the first of two rows.
    std::unique_ptr<TFrame_PPP> Open(int mode = 0) {
        auto page = std::make_unique<TFrame_PPP>(form.get(), mode);
        page->setGeometry(130, 60, 890, 615);
        page->show();
        return page;
    }
    PppTargetEntry& Record(int index) { return form->WorkingImage.PppTargetTable[index]; }
    // A slot without a row holds null, so callers can test for a missing row by comparing with
    // nullptr; the index must stay inside the array.
    static TFramePPP_Ziel* Row(const TFrame_PPP& page, int index) {
        return page.PppTargetRows[static_cast<std::size_t>(index)];
    }
    void Store(TFrame_PPP& page) {
        // Messages from opening or editing the page are dropped first, so Messages() afterwards
        // shows what the store itself reported.
        dialogs.Clear();
        page.TransferData(1);
    }
    // A user's choice of a list item, with the keyboard.
    static void Choose(ComboBox* box, int index) {
        gui::MoveFocus(box);
        // The distance is taken once, before the first key. From item 0 to item 3 that is three
        // Down keys. The loop also ends when the page answers a key by putting the old item back,
        // as the direction test expects.
        const int steps = index - box->ItemIndex();
        for (int step = 0; step < std::abs(steps); ++step) {
            gui::Key(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    // Focus stays in the edit. The time edits put their replacement value in at once, but the
    // check on an emptied name needs the caller to move the focus away.
    static void Erase(Edit* edit) {
        gui::MoveFocus(edit);
        edit->selectAll();
        gui::Key(edit, Qt::Key_Backspace);
    }
    // Goes through the key handling, so digit filters and enabled states apply, whereas setText
    // bypasses them. Selecting all first makes the typed text replace the old one.
    static void Retype(Edit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        gui::TypeInto(edit, text);
    }
    // Loads a configuration in which record 0 is named and nothing refers to it. Tests then add a
    // single reference or error, so a message can be traced to that one change.
    void LoadNamed(int type, int subType = 0) {
        Configuration configuration = ConfigurationOfType(type, subType);
        for (PppTargetEntry& target : configuration.Image.PppTargetTable) {
            // A non-zero Value2 in each record keeps the check for both times being 0 from
            // refusing a store that tests something else. Tests later expect this 30 where the
            // field was left alone.
            target.Value2 = 30;
        }
        SetText(configuration.Image.PppTargetTable[0].Name, "Provider");
        configuration.Image.PppTargetTable[0].Value1 = 10;
        for (VpnEntry& vpn : configuration.Image.VpnTable) {
            // The next three settings take away the references to target 0. A 0 in VpnByte or, for
            // sub-type 4, in Mode1Value would name record 0 as used, and a PathSelect of 1 or 2
            // can mean the mobile path.
            vpn.VpnByte = 255;
        }
        for (NslTargetEntry& target : configuration.Image.NslTargetTable) {
            target.PathSelect = 9;
        }
        configuration.Image.IpLanBlock.Mode1Value = 255;
        Load(configuration);
    }
};

TEST_F(FramePPPTest, TreeNodeOpensThePageInItsSlotAndTheDestructorClearsIt) {
    // The pages must be registered before a node is selected, or the selection has no page to
    // create.
    RegisterPathPages();
    form->TreeView->clear();
    auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
    new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[14]}); // 14_PPP
    form->TreeView->expandAll();
    form->TreeView->setVisible(true);
    form->SelectTreeNode(1);
    ASSERT_NE(form->PppPage, nullptr);
    EXPECT_EQ(static_cast<PageFrame*>(form->PppPage), form->ActiveFrame());
    EXPECT_EQ(gui::ValueOf(form->ActiveFrame(), "LabelPPP"), Text("PPP", "LabelPPP"));
    EXPECT_EQ(gui::ValueOf(form->ActiveFrame(), "EditName1"), Text("PPP", "IP_PPPZiel"));
    EXPECT_FALSE(form->Modified);
    form->DestroyAllFrames();
    // The form keeps a plain pointer to the page, so the page has to clear it when it is
    // destroyed; otherwise later code would reach a deleted widget.
    EXPECT_EQ(form->PppPage, nullptr);
    EXPECT_TRUE(MissingKeys().empty());
}

// The row count follows type and sub-type, the visibility follows the mode. Of the types tried, 7
// with sub-type 0 has two rows, one for the mobile link and one for IP; the others have one.
TEST_F(FramePPPTest, RowsByTypeAndMode) {
    struct Case {
        int type;
        int subType;
        int mode;
        int rows;
        bool firstVisible;
    };
    // Mode 2 hides the first row for 7/0 but not for 7/5 or 8/0, where it is the sole row and
    // hiding it would leave the page empty.
    const Case cases[] = {
        {7, 0, 0, 2, true}, {7, 0, 2, 2, false}, {7, 5, 2, 1, true}, {7, 0, 1, 2, true},
        {1, 0, 0, 1, true}, {8, 0, 2, 1, true},  {11, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << "/" << c.subType << " mode " << c.mode);
        LoadNamed(c.type, c.subType);
        auto page = Open(c.mode);
        EXPECT_EQ(page->RowCount(), c.rows);
        EXPECT_NE(Row(*page, 0), nullptr);
        EXPECT_EQ(Row(*page, 1) != nullptr, c.rows == 2);
        EXPECT_EQ(Row(*page, 2), nullptr);
        EXPECT_EQ(Row(*page, 0)->objectName(), "FramePPPZ1");
        EXPECT_EQ(!Row(*page, 0)->isHidden(), c.firstVisible);
        if (c.rows == 2) {
            EXPECT_EQ(Row(*page, 1)->objectName(), "FramePPPZ2");
            // The second row normally starts at 99, below the first. When the first is hidden, the
            // second moves up to 0 and leaves no gap.
            EXPECT_EQ(Row(*page, 1)->y(), c.firstVisible ? 99 : 0);
        }
    }

    LoadNamed(7);
    auto page = Open(2);
    Retype(Row(*page, 0)->EditUser1, "x");
    // The second row is edited by hand while the first is hidden, and both must reach their
    // records: Value2 of record 1 becomes 45, and record 0 gets the 1 that a store writes to
    // Option0 for a mobile row.
    Retype(Row(*page, 1)->EditIdelTime1, "45");
    Store(*page);
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(TextOf(Record(0).Name), "Provider") << "the hidden row is stored";
    EXPECT_EQ(Record(0).Option0, 1);
    // Record 1 had no name after LoadNamed. The default name that the page put into the edit
    // becomes a real name with this store.
    EXPECT_EQ(TextOf(Record(1).Name), Text("PPP", "IP_PPPZiel").toStdString());
    EXPECT_EQ(Record(1).Value2, 45);
}

// An empty name is replaced in the edit by a default that depends on type and row: GPRS for the
// first row of type 7, UMTS for type 11, IP otherwise in these cases. The record stays empty until
// a store, so just looking at the page must not count as a change.
TEST_F(FramePPPTest, DefaultNamesFillOnlyEmptyEditsAndMarkNothing) {
    struct Case {
        int type;
        int subType;
        std::vector<QString> names;
    };
    const Case cases[] = {
        {7, 0, {Text("PPP", "GPRS_PPPZiel"), Text("PPP", "IP_PPPZiel")}},
        {7, 5, {Text("PPP", "GPRS_PPPZiel")}},
        {11, 0, {Text("PPP", "UMTS_PPPZiel")}},
        {1, 0, {Text("PPP", "IP_PPPZiel")}},
        {9, 0, {Text("PPP", "IP_PPPZiel")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << "/" << c.subType);
        Load(ConfigurationOfType(c.type, c.subType));
        auto page = Open();
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(Row(*page, static_cast<int>(i))->EditName1->text(), c.names[i]);
            EXPECT_EQ(TextOf(Record(static_cast<int>(i)).Name), "") << "the record changes when it is stored";
        }
        EXPECT_FALSE(form->Modified);
        EXPECT_TRUE(form->ChangeTracking);
    }
    // The counterpart: a record that already has a name keeps it, although type 1 has a default of
    // its own.
    LoadNamed(1);
    auto page = Open();
    EXPECT_EQ(Row(*page, 0)->EditName1->text(), "Provider");
}

// A refusal doesn't always mean that nothing was written. Address errors and a missing dial-in
// node leave the record untouched, a missing user name stops the store half way, two zero times
// are written in spite of the message, and a name in use is kept while the other fields are
// stored. Keep this order of checks and writes when changing the store.
TEST_F(FramePPPTest, EachRefusalShowsItsMessageAndWritesWhatItSays) {
    struct Case {
        const char* name;
        int type;
        int mode;
        // Runs on the image before the page is opened, while edit runs on the finished row and
        // check looks at record 0 after the store.
        std::function<void(ConfigImage&)> prepare;
        std::function<void(TFramePPP_Ziel&)> edit;
        QString message;
        std::function<void(const PppTargetEntry&)> check;
    };
    const QString ipError = Text("Allg", "MsgIPAdrError");
    const Case cases[] = {
        {"an empty octet in the local address", 1, 0, nullptr,
         [](TFramePPP_Ziel& row) {
             // The name is changed along with the bad address. If the store wrote the name before
             // checking the address, the check below would find "Neu".
             row.EditName1->setText("Neu");
             // Octet 1 is left out on purpose, so the address reads 192, blank, 1, 1. A wholly
             // empty address would pass, since it stands for 0.0.0.0.
             row.EditIp1Adr.Octets[0]->setText("192");
             row.EditIp1Adr.Octets[2]->setText("1");
             row.EditIp1Adr.Octets[3]->setText("1");
         },
         "1: " + Text("PPP", "LabelIP") + ", " + ipError,
         [](const PppTargetEntry& r) { EXPECT_EQ(TextOf(r.Name), "Provider") << "nothing written"; }},
        {"a DNS octet above 255, embedded", 8, 1, nullptr,
         [](TFramePPP_Ziel& row) {
             row.CoBoxDNSTyp->SetItemIndex(1);
             // The change handler is called by hand, so the case doesn't depend on SetItemIndex
             // running it. The DNS octets belong to the mode chosen here.
             row.CoBoxDNSTypChange();
             for (Edit* octet : row.EditDns2Adr.Octets) {
                 octet->setText("256");
             }
         },
         Text("PPP", "LabelDns") + ", " + ipError,
         [](const PppTargetEntry& r) { EXPECT_EQ(r.Nibble, 0) << "nothing written"; }},
        {"type 2, outgoing without a dial-in node", 2, 0, nullptr, [](TFramePPP_Ziel& row) { row.EditUser1->setText("u"); },
         "1" + Text("Allg", "MsgPPPEinwKnotenError"),
         [](const PppTargetEntry& r) { EXPECT_EQ(r.Option0, 7) << "nothing written"; }},
        {"a protocol without user name", 8, 0, nullptr,
         [](TFramePPP_Ziel& row) {
             row.CoBoxPrtk1->SetItemIndex(1);
             row.CoBoxPrtk1Change();
             // A password without a user name, under a chosen protocol, is the combination being
             // refused.
             row.EditPwd1->setText("geheim");
         },
         "1" + Text("Allg", "MsgPPPUserPwdError"),
         [](const PppTargetEntry& r) {
             // Option0 goes from the preset 7 to 1 while Mode stays 0, although item 1 was chosen:
             // the store stopped between these two fields.
             EXPECT_EQ(r.Option0, 1) << "the mobile link is written first";
             EXPECT_EQ(r.Mode, 0) << "the rest is not";
         }},
        {"both times 0", 1, 0, nullptr,
         [](TFramePPP_Ziel& row) {
             row.EditVBTime1->setText("0");
             row.EditIdelTime1->setText("0");
             row.EditUser1->setText("x");
         },
         Text("PPP", "MsgVbDauer"),
         [](const PppTargetEntry& r) {
             // LoadNamed had set 10 and 30, so the two zeros can come from this store alone.
             EXPECT_EQ(r.Value1, 0) << "written all the same";
             EXPECT_EQ(r.Value2, 0);
         }},
        {"a name in use by remote access", 1, 0,
         [](ConfigImage& image) {
             // Both fields are needed for a reference: FlagG switches the remote entry on, and
             // Value2 holds the index of the target it uses, here 0.
             image.IsdnRemoteTable[3].FlagG = 1;
             image.IsdnRemoteTable[3].Value2 = 0;
         },
         [](TFramePPP_Ziel& row) {
             row.EditName1->clear();
             // A valid change next to the refused one. It shows that the emptied name is put back
             // while the rest of the row is still stored.
             row.EditIdelTime1->setText("60");
         },
         "1" + Text("PPP", "MsgZielBenutztFernzugang"),
         [](const PppTargetEntry& r) {
             EXPECT_EQ(TextOf(r.Name), "Provider");
             EXPECT_EQ(r.Value2, 60) << "the store goes on with the name";
         }},
        {"a name in use by the LAN", 1, 0,
         [](ConfigImage& image) {
             // The LAN block counts as a user of a target in sub-type 4, and its Mode1Value is
             // then compared with the record index, so 0 means record 0.
             image.SystemTypeWords.ConfigSubType = 4;
             image.IpLanBlock.Mode1Value = 0;
         },
         [](TFramePPP_Ziel& row) { row.EditName1->clear(); }, "1" + Text("PPP", "MsgZielBenutztIPWegIntern"),
         [](const PppTargetEntry& r) { EXPECT_EQ(TextOf(r.Name), "Provider"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadNamed(c.type);
        // 7 differs from the 1 that a mobile row stores, which makes an untouched Option0
        // recognisable.
        Record(0).Option0 = 7;
        if (c.prepare) {
            c.prepare(form->WorkingImage);
        }
        auto page = Open(c.mode);
        c.edit(*Row(*page, 0));
        Store(*page);
        EXPECT_TRUE(form->StoreError);
        // The whole list is compared, so a second message for the same error would fail the case
        // as well.
        EXPECT_EQ(Messages(), QStringList{c.message});
        c.check(Record(0));
    }
}

// Turning a target to incoming while a remote entry refers to it is undone at the moment of
// choice, without a store. The item goes back to 0, a message appears and StoreError is set.
TEST_F(FramePPPTest, DirectionInUseIsRestored) {
    LoadNamed(1);
    form->WorkingImage.IsdnRemoteTable[0].FlagG = 1;
    auto page = Open();
    TFramePPP_Ziel* row = Row(*page, 0);
    Choose(row->CoBoxVbDir1, 1);
    EXPECT_EQ(row->CoBoxVbDir1->ItemIndex(), 0);
    EXPECT_EQ(Messages(), QStringList{"1" + Text("PPP", "MsgZielBenutztFerzugKommend")});
    EXPECT_TRUE(form->StoreError);

    // The page stays open and isn't reloaded. That the same choice now succeeds shows that the use
    // is looked up in the working image each time.
    form->WorkingImage.IsdnRemoteTable[0].FlagG = 0;
    dialogs.Clear();
    Choose(row->CoBoxVbDir1, 1);
    EXPECT_EQ(row->CoBoxVbDir1->ItemIndex(), 1);
    EXPECT_TRUE(Messages().isEmpty());
}

// FindTargetUse answers with a code: 0 for no use, 1 for remote access, 2 for the LAN or a VPN, 3
// for an NSL target on the mobile path, 4 for a named NSL target on the IP path with PPPoE. The
// cases come in near pairs that differ in one condition, so a rule that is too wide or too narrow
// fails one of the two.
TEST_F(FramePPPTest, FindTargetUseByRule) {
    struct Case {
        const char* name;
        int type;
        int subType;
        int index;
        std::function<void(ConfigImage&)> prepare;
        int use;
    };
    // Gives NSL target 5 a path code and a name. The lambda keeps just the pointer to the name, so
    // callers must pass a string literal or something that lives as long.
    const auto nslPath = [](int path, const char* name = "") {
        return [path, name](ConfigImage& image) {
            image.NslTargetTable[5].PathSelect = path;
            SetText(image.NslTargetTable[5].Name, name);
        };
    };
    // Switches PPPoE on and then applies another change. The inner function is captured by value,
    // because the one passed in is a temporary that is gone when the case runs.
    const auto pppoe = [](std::function<void(ConfigImage&)> more) {
        return [more](ConfigImage& image) {
            image.IpPathBlock.TcpFct = 1;
            more(image);
        };
    };
    const Case cases[] = {
        {"no use", 7, 0, 0, nullptr, 0},
        {"remote access of another target", 1, 0, 0,
         [](ConfigImage& image) {
             // Remote entry 7 refers to target 1 while the case asks about target 0: an active
             // entry is no use unless its Value2 matches.
             image.IsdnRemoteTable[7].FlagG = 1;
             image.IsdnRemoteTable[7].Value2 = 1;
         },
         0},
        {"remote access names the target", 7, 0, 1,
         [](ConfigImage& image) {
             image.IsdnRemoteTable[7].FlagG = 1;
             image.IsdnRemoteTable[7].Value2 = 1;
         },
         1},
        {"the LAN in sub-type 4", 9, 4, 0, [](ConfigImage& image) { image.IpLanBlock.Mode1Value = 0; }, 2},
        {"the LAN in another sub-type", 9, 3, 0, [](ConfigImage& image) { image.IpLanBlock.Mode1Value = 0; }, 0},
        {"a mobile NSL target in type 7", 7, 0, 0, nslPath(1), 3},
        {"code 1 is not mobile in sub-type 5", 7, 5, 0, nslPath(1), 0},
        {"code 2 is mobile in sub-type 5", 7, 5, 0, nslPath(2), 3},
        {"a mobile NSL target uses record 0 only", 7, 0, 1, nslPath(1), 0},
        {"a VPN over the mobile path", 7, 0, 0, [](ConfigImage& image) { image.VpnTable[1].VpnByte = 0; }, 2},
        {"type 8, stored outgoing", 8, 0, 0, nslPath(1), 3},
        {"type 8, stored incoming", 8, 0, 0,
         [](ConfigImage& image) {
             // Type 8 shows its row as outgoing whatever is stored, but the stored direction
             // decides here. With PairSelect 1 the mobile NSL target isn't counted, with 0 it
             // gives code 3.
             image.NslTargetTable[5].PathSelect = 1;
             image.PppTargetTable[0].PairSelect = 1;
         },
         0},
        {"an IP target without PPPoE", 3, 0, 0, nslPath(0, "Leitstelle"), 0},
        {"an IP target with PPPoE", 3, 0, 0, pppoe(nslPath(0, "Leitstelle")), 4},
        {"an unnamed IP target with PPPoE", 3, 0, 0, pppoe(nslPath(0)), 0},
        {"a path code beyond 2 counts for none", 3, 0, 0, pppoe(nslPath(3, "Leitstelle")), 0},
        {"record 1 in type 7 with PPPoE", 7, 0, 1, pppoe(nslPath(0, "Leitstelle")), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadNamed(c.type, c.subType);
        // Gives the second record a name as well, so that the cases for index 1 ask about a named
        // target.
        SetText(Record(1).Name, "Zweit");
        if (c.prepare) {
            c.prepare(form->WorkingImage);
        }
        auto page = Open();
        // Cleared after opening, so the flag checked below can only have been set by
        // FindTargetUse.
        form->StoreError = false;
        // A type with one row has no widget for index 1. Falling back to row 0 avoids a null row,
        // and the assertion then stops the test instead of checking the wrong record.
        const int row = c.index < page->RowCount() ? c.index : 0;
        ASSERT_EQ(row, c.index) << "the type has no row for the record";
        EXPECT_EQ(Row(*page, row)->FindTargetUse(), c.use);
        // The lookup has a side effect: any code other than 0 also sets StoreError, so it isn't a
        // plain query.
        EXPECT_EQ(form->StoreError, c.use != 0);
    }
}

// The same screen behaves in two ways depending on the stored direction. Stored 0 means the mobile
// NSL target uses the record, so an emptied name comes back with a message; stored 1 means it
// isn't in use, and the empty name is accepted and stored.
TEST_F(FramePPPTest, TypeEightOutgoingTargetCannotBeEmptiedWhileAMobileTargetUsesIt) {
    for (const int storedDirection : {0, 1}) {
        SCOPED_TRACE(storedDirection);
        LoadNamed(8);
        // Both passes share one dialog recorder, so the message of the first would otherwise turn
        // up in the second.
        dialogs.Clear();
        Record(0).PairSelect = storedDirection;
        form->WorkingImage.NslTargetTable[2].PathSelect = 1;
        auto page = Open();
        TFramePPP_Ziel* row = Row(*page, 0);
        EXPECT_EQ(row->CoBoxVbDir1->ItemIndex(), 0) << "type 8 dials out";
        EXPECT_FALSE(row->CoBoxVbDir1->isEnabled());
        Erase(row->EditName1);
        // Leaving the name edit triggers the check. The user name is disabled while no protocol is
        // chosen and can't take the focus then, so the ping box serves instead.
        gui::MoveFocus(row->EditUser1->isEnabled() ? static_cast<QWidget*>(row->EditUser1) : row->ChBoxPing);
        if (storedDirection == 0) {
            EXPECT_EQ(row->EditName1->text(), "Provider");
            EXPECT_EQ(Messages(), QStringList{"1" + Text("PPP", "MsgZielBenutztZielGprs")});
        } else {
            EXPECT_EQ(row->EditName1->text(), "");
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            Store(*page);
            EXPECT_EQ(TextOf(Record(0).Name), "");
            // Emptying the name clears just the name; Value2 still holds the 30 from LoadNamed.
            EXPECT_EQ(Record(0).Value2, 30);
        }
    }
}

// Stored DNS modes 1 and 2 are shown as the same item and come back as 0, so opening and storing a
// page changes them. Mode 3 survives the round trip and is the one of the three whose octets can
// be edited.
TEST_F(FramePPPTest, DnsModesTimesAndPermanentConnection) {
    for (const int dnsMode : {1, 2, 3}) {
        SCOPED_TRACE(dnsMode);
        LoadNamed(8);
        Record(0).Nibble = dnsMode;
        auto page = Open();
        TFramePPP_Ziel* row = Row(*page, 0);
        EXPECT_EQ(row->CoBoxDNSTyp->Text(), Text("PPP", dnsMode == 3 ? "DNS_None" : "DNS_Get2"));
        EXPECT_FALSE(row->CoBoxDNSTyp->isHidden());
        EXPECT_EQ(row->EditDns1Adr.Octets[0]->isEnabled(), dnsMode == 3);
        Store(*page);
        EXPECT_EQ(Record(0).Nibble, dnsMode == 3 ? 3 : 0);
    }

    LoadNamed(1);
    auto page = Open();
    TFramePPP_Ziel* row = Row(*page, 0);
    EXPECT_TRUE(row->CoBoxDNSTyp->isHidden());
    // The two time edits react differently to being emptied: the idle time falls back to 30, the
    // other time to 0. At least one stays above 0, which the store demands.
    Erase(row->EditIdelTime1);
    EXPECT_EQ(row->EditIdelTime1->text(), "30");
    Erase(row->EditVBTime1);
    EXPECT_EQ(row->EditVBTime1->text(), "0");
    EXPECT_TRUE(form->Modified);
    // The leading zero is dropped as the number is typed, so "0120" shows as "120".
    Retype(row->EditVBTime1, "0120");
    EXPECT_EQ(row->EditVBTime1->text(), "120");

    // Ticking the permanent connection sets both times to 0 and locks the idle time. Clearing it
    // brings back the default 30 and 0, not the 120 typed before.
    gui::Click(row->ChBoxPerma);
    EXPECT_EQ(row->EditVBTime1->text(), "0");
    EXPECT_EQ(row->EditIdelTime1->text(), "0");
    EXPECT_FALSE(row->EditIdelTime1->isEnabled());
    gui::Click(row->ChBoxPerma);
    EXPECT_EQ(row->EditIdelTime1->text(), "30");
    EXPECT_EQ(row->EditVBTime1->text(), "0");
    EXPECT_TRUE(row->EditVBTime1->isEnabled());

    // The third click leaves the box ticked. Both times are 0 again, which is refused for a normal
    // connection but accepted here.
    gui::Click(row->ChBoxPerma);
    Store(*page);
    EXPECT_FALSE(form->StoreError) << "a permanent connection needs no time";
    EXPECT_EQ(Record(0).LowNibble, 1);
    EXPECT_EQ(Record(0).Value1, 0);
    EXPECT_EQ(Record(0).Value2, 0);
}

TEST_F(FramePPPTest, StoreWritesEveryFieldOfTheRow) {
    LoadNamed(1);
    auto page = Open();
    TFramePPP_Ziel* row = Row(*page, 0);
    Retype(row->EditName1, "Zentrale");
    Choose(row->CoBoxVbDir1, 1);
    // The protocol has to be chosen before the user name and password are typed, because without
    // one the user name edit is disabled and ignores keys.
    Choose(row->CoBoxPrtk1, 3);
    EXPECT_TRUE(row->EditUser1->isEnabled());
    Retype(row->EditUser1, "benutzer");
    Retype(row->EditPwd1, "geheim");
    Retype(row->EditVBTime1, "15");
    Retype(row->EditIdelTime1, "90");
    Retype(row->EditEinwKnoten, "*99#");
    gui::Click(row->ChBoxFirewall);
    gui::Click(row->ChBoxPing);
    const char* local[] = {"10", "1", "2", "3"};
    const char* remote[] = {"172", "16", "0", "254"};
    for (int i = 0; i < 4; ++i) {
        Retype(row->EditIp1Adr.Octets[i], local[i]);
        Retype(row->EditIp2Adr.Octets[i], remote[i]);
    }
    // The x is filtered out and the rest gives 16, the value already there, so the address
    // expected below stays 172.16.0.254.
    Retype(row->EditIp2Adr.Octets[1], "1x6");
    EXPECT_EQ(row->EditIp2Adr.Octets[1]->text(), "16") << "octets take digits only";
    Store(*page);
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    const PppTargetEntry& r = Record(0);
    EXPECT_EQ(TextOf(r.Name), "Zentrale");
    EXPECT_EQ(r.PairSelect, 1);
    EXPECT_EQ(r.Mode, 3);
    EXPECT_EQ(TextOf(r.Text1), "benutzer");
    EXPECT_EQ(TextOf(r.Text2), "geheim");
    EXPECT_EQ(r.Value1, 15);
    EXPECT_EQ(r.Value2, 90);
    EXPECT_EQ(TextOf(r.Login1), "*99#");
    EXPECT_EQ(r.Option2, 1);
    EXPECT_EQ(r.Option3, 1);
    // The address bytes are widened to int, so a failed comparison prints numbers and not
    // characters.
    EXPECT_EQ(std::vector<int>(r.Address1, r.Address1 + 4), (std::vector<int>{10, 1, 2, 3}));
    EXPECT_EQ(std::vector<int>(r.Address2, r.Address2 + 4), (std::vector<int>{172, 16, 0, 254}));
    EXPECT_EQ(std::vector<int>(r.Address3, r.Address3 + 4), (std::vector<int>{0, 0, 0, 0}));

    // The record is changed behind the page and then loaded with TransferData(0). Octet 0 still
    // showed 10 from the typing, so an empty edit proves the reload.
    Record(0).Address1[0] = 0;
    Record(0).Address1[1] = 0;
    Record(0).Address1[2] = 0;
    Record(0).Address1[3] = 0;
    page->TransferData(0);
    EXPECT_EQ(row->EditIp1Adr.Octets[0]->text(), "") << "0.0.0.0 shows as empty";
    EXPECT_EQ(row->EditIp2Adr.Octets[3]->text(), "254");
}

// A path page that embeds the PPP frame in its constructor.
class HostPage : public PageFrame {
public:
    explicit HostPage(QWidget* owner) : PageFrame(owner, "PPP") {
        // Owned by the host through the Qt parent, so there is no delete. Mode 1 selects the
        // embedded form, and the layout must be set before LoadPage finishes the host.
        Ppp = new TFrame_PPP(this, 1);
        // Read between building the frame and LoadPage, the one moment at which the test can see
        // whether the frame left tracking off. Moving this line below LoadPage would read the
        // host's state instead.
        TrackingAfterFrame = MainForm->ChangeTracking;
        Ppp->ApplyCompactLayout(3);
        LoadPage();
    }
    TFrame_PPP* Ppp;
    bool TrackingAfterFrame = true;

protected:
    // Nothing to do for the host, because the embedded frame has filled its own rows by now; a
    // store does have to be passed on.
    void LoadData() override {}
    void StoreData() override { Ppp->TransferData(1); }
};

// If the embedded frame switched tracking on itself, whatever the host loads afterwards would
// count as a user's change. So tracking is off after the frame, on after LoadPage, and Modified is
// still false.
TEST_F(FramePPPTest, EmbeddedFrameLeavesTrackingOffUntilItsHostHasLoaded) {
    LoadNamed(9);
    auto host = std::make_unique<HostPage>(form.get());
    host->setGeometry(130, 60, 890, 615);
    host->show();
    EXPECT_FALSE(host->TrackingAfterFrame);
    EXPECT_TRUE(form->ChangeTracking);
    EXPECT_FALSE(form->Modified);
    TFramePPP_Ziel* row = Row(*host->Ppp, 0);
    EXPECT_TRUE(row->EditName1->isHidden());
    EXPECT_FALSE(row->EditEinwKnoten->isHidden()) << "the IP page keeps the dial-in node";
    EXPECT_EQ(row->EditEinwKnoten->width(), 100);

    host->Ppp->SetRowsEnabled(false);
    EXPECT_FALSE(row->CoBoxPrtk1->isEnabled());
    // Enabling the rows again must not enable each widget blindly. The user name still depends on
    // the protocol, and none is chosen here.
    host->Ppp->SetRowsEnabled(true);
    EXPECT_TRUE(row->CoBoxPrtk1->isEnabled());
    EXPECT_FALSE(row->EditUser1->isEnabled()) << "no protocol, no user name";

    // Typing one octet makes the page modified and leaves the address incomplete, 1 followed by
    // three blanks, so the store below refuses it. The message has no leading row number, as this
    // frame is embedded.
    gui::TypeInto(row->EditIp1Adr.Octets[0], "1");
    EXPECT_TRUE(form->Modified);
    dialogs.Clear();
    host->TransferData(1);
    EXPECT_EQ(Messages(), QStringList{Text("PPP", "LabelIP") + ", " + Text("Allg", "MsgIPAdrError")});
    // Destroying the host destroys the frame as its child; the form must not be left with a
    // pointer to it.
    host.reset();
    EXPECT_EQ(form->PppPage, nullptr);
}

TEST_F(FramePPPTest, LockedConfigurationShowsAndStoresNothing) {
    LoadNamed(1);
    // Locked before the page is opened, since the page takes its disabled state from the lock
    // while it is built.
    LockCustomer();
    auto page = Open();
    EXPECT_FALSE(page->isEnabled());
    // setText works on a disabled widget too, so the edit really differs from the record when the
    // store is tried.
    Row(*page, 0)->EditName1->setText("Anders");
    Store(*page);
    EXPECT_EQ(TextOf(Record(0).Name), "Provider");
}

} // namespace

namespace {

// Adds nothing to the fixture; it gives the file tests a suite name of their own while they reuse
// the helpers above.
class PppSaveTest : public FramePPPTest {};

// Follows a named record from the widgets through the image into a file and back, once for each of
// three types with their own file extension. An unnamed record goes along to show what the file
// leaves out.
TEST_F(PppSaveTest, NamedRecordsKeepEveryFieldAcrossSaveAndOpen) {
    const std::pair<int, const char*> types[] = {{1, "ISDNGSM"}, {7, "IPGPRS"}, {9, "IP"}};
    for (const auto& [type, extension] : types) {
        SCOPED_TRACE(type);
        Configuration configuration;
        NewConfigurationChoice choice;
        choice.ConfigType = type;
        choice.SystemName = "Kunde";
        ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
        configuration.Options.SmsChannelOn = 0;
        SetText(configuration.Image.PppTargetTable[0].Name, "Provider");
        for (VpnEntry& vpn : configuration.Image.VpnTable) {
            vpn.VpnByte = 255;
        }
        Load(configuration);
        {
            // The inner block destroys the page before the image is saved, overwritten and opened
            // again, so no widget is left showing or storing old records.
            auto page = Open();
            TFramePPP_Ziel* row = Row(*page, 0);
            row->CoBoxPrtk1->SetItemIndex(2);
            row->CoBoxPrtk1Change();
            row->EditUser1->setText("benutzer");
            row->EditPwd1->setText("geheim");
            row->EditVBTime1->setText("15");
            row->EditIdelTime1->setText("90");
            row->ChBoxFirewall->SetChecked(true);
            // The dial-in node differs by type, which is why Login1 is later compared with the
            // saved record and not with a fixed text.
            row->EditEinwKnoten->setText(type == 1 ? "0301234" : "");
            for (int i = 0; i < 4; ++i) {
                row->EditIp1Adr.Octets[i]->setText(QString::number(10 + i));
                row->EditIp2Adr.Octets[i]->setText(QString::number(20 + i));
            }
            Store(*page);
            ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
        }
        // Record 3 has contents but no name. After opening, its text is empty, Value1 is 0 and not
        // 5, and Value2 is the default 30.
        SetText(Record(3).Text1, "ohne Namen");
        Record(3).Value1 = 5;
        // A copy and not a reference, because the table it comes from is overwritten before the
        // comparison.
        const PppTargetEntry saved = Record(0);
        const QString path = QString::fromStdString((dir / (std::string("Kunde.") + extension)).string());
        ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
        // Fills the table with a pattern, so a field that opening the file fails to set shows up
        // as wrong and can't pass with its old value.
        std::memset(form->WorkingImage.PppTargetTable, 0x5A, sizeof form->WorkingImage.PppTargetTable);
        ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();

        const PppTargetEntry& opened = Record(0);
        EXPECT_EQ(TextOf(opened.Name), "Provider");
        EXPECT_EQ(opened.Mode, saved.Mode);
        EXPECT_EQ(opened.PairSelect, saved.PairSelect);
        EXPECT_EQ(opened.Option0, saved.Option0);
        EXPECT_EQ(TextOf(opened.Text1), "benutzer");
        EXPECT_EQ(TextOf(opened.Text2), "geheim");
        EXPECT_EQ(opened.Option2, 1);
        EXPECT_EQ(opened.Option3, 0);
        EXPECT_EQ(opened.Value1, 15);
        EXPECT_EQ(opened.Value2, 90);
        EXPECT_EQ(TextOf(opened.Login1), TextOf(saved.Login1));
        EXPECT_EQ(std::vector<int>(opened.Address1, opened.Address1 + 4), (std::vector<int>{10, 11, 12, 13}));
        EXPECT_EQ(std::vector<int>(opened.Address2, opened.Address2 + 4), (std::vector<int>{20, 21, 22, 23}));
        EXPECT_EQ(TextOf(Record(3).Text1), "") << "an unnamed record is not in the file";
        EXPECT_EQ(Record(3).Value1, 0);
        EXPECT_EQ(Record(3).Value2, 30);
    }
}

} // namespace
