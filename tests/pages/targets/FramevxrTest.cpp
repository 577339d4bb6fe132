/*
 * Tests the VXR target page, whose row edits entry 0 of the image's VxrTargetTable. The fixture
 * opens the page through the page registration, keeps it in page_ and works on the image behind
 * it: TransferData(0) loads the row, TransferData(1) stores it. FeatureFlag::DnsNames decides how
 * the address is edited, as one text when it is set and through an octet and port widget
 * otherwise. A test therefore sets the bit before opening the page, or calls RevalidateRows
 * afterwards. Expected captions and messages are written as section and key, the form in which the
 * harness shows them.
 */
#include "pages/targets/Framevxr.h"
#include "model/FieldText.h"
#include "model/OptionFlags.h"
#include "pages/paths/Frameipadr.h"
#include "pages/targets/Framevxrziel.h"
#include "pages/targets/TargetPages.h"
#include "shell/Globalfkt.h"
#include "shell/PageHosting.h"
#include "tests/pages/paths/AddressTyping.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <cstring>
#include <memory>
#include <string>

namespace {

QString Allg(const char* key) {
    return QString("Allg.") + key;
}

QString Vxr(const char* key) {
    return QString("VXR.") + key;
}

class VxrPageTest : public PageHarness {
protected:
    // Destroying the page clears form->VxrPage, so the page has to go before the base class takes
    // down the harness.
    void TearDown() override {
        page_.reset();
        PageHarness::TearDown();
    }

    VxrTargetEntry& Row() { return form->WorkingImage.VxrTargetTable[0]; }
    // Changes this one bit and leaves the other features alone. With a page already open,
    // RevalidateRows has to follow, which rebuilds the address control.
    void TextMode(bool on) {
        std::int32_t& bits = form->WorkingOptionBlock.FeatureBits;
        bits = on ? bits | FeatureFlag::DnsNames : bits & ~FeatureFlag::DnsNames;
    }
    void StoreRow(const char* name, const char* address, const char* id) {
        SetText(Row().Name, name);
        SetText(Row().Address, address);
        SetText(Row().Id, id);
    }

    // page_.reset comes last, so an older page would still exist while the new one is built and be
    // destroyed after it. Tests that open in a loop therefore empty page_ at the end of each
    // round.
    TFrame_VXR* Open() {
        RegisterTargetPages();
        auto* page = static_cast<TFrame_VXR*>(CreateConfigurationPage(*form, PageRequest{PageKind::VXR}));
        form->PlaceFrame(page);
        page_.reset(page);
        return page;
    }
    template <typename T> T* In(const QString& name) const {
        return gui::Find<T>(gui::Find<QWidget>(page_.get(), "FrameVXRZ1"), name);
    }
    // Null in text mode, where the page has no such widget, and the tests check for that.
    TFrameIP_Adr* Widget() const { return page_->findChild<TFrameIP_Adr*>("FrameOwnAdr"); }
    void Enter(const char* name, const char* address, const char* id) {
        In<Edit>("EditName1")->setText(name);
        In<Edit>("EditVXRAdr")->setText(address);
        In<Edit>("EditVXRId")->setText(id);
    }
    void Store() { page_->TransferData(1); }

    std::unique_ptr<TFrame_VXR> page_;
};

TEST_F(VxrPageTest, TextModeChecksTheAddressAndTheRowsCompleteness) {
    struct Case {
        const char* Name;
        const char* Address;
        const char* Id;
        QString Message; // empty: stored
    };
    // A partly filled row gets one message that joins the captions of its missing fields in the
    // order name, address, ID and closes with the general part.
    const QString incomplete = Vxr("MsgErrorAdr") + ", " + Vxr("MsgErrorId") + ", " + Vxr("MsgErrorAllg");
    // A complete row can still fail: port 0 or octet 300 gives MsgIpErrorDatF, a missing port or
    // 65536 gives MsgHostPortError. A row with all three fields empty is accepted and stored
    // empty.
    const Case cases[] = {
        {"Relay", "10.1.2.3:4000", "123456789012", {}},
        {"Relay", "relay.example.de:4000", "42", {}},
        {"Relay", "10.1.2.3:0", "42", Allg("MsgIpErrorDatF")},
        {"Relay", "10.1.2.300:80", "42", Allg("MsgIpErrorDatF")},
        {"Relay", "10.1.2.3", "42", Allg("MsgHostPortError")},
        {"Relay", "relay.example.de", "42", Allg("MsgHostPortError")},
        {"Relay", "relay:65536", "42", Allg("MsgHostPortError")},
        {"Relay", "", "", incomplete},
        {"", "relay:80", "", Vxr("MsgErrorBez") + ", " + Vxr("MsgErrorId") + ", " + Vxr("MsgErrorAllg")},
        {"", "", "", {}},
    };
    TextMode(true);
    Open();
    EXPECT_TRUE(In<Edit>("EditVXRAdr")->isVisible());
    EXPECT_EQ(Widget(), nullptr);
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Name) + " / " + test.Address + " / " + test.Id);
        // Each round starts from a known old row, so a refused store shows by the name still being
        // alt and Option still being 0 although the box was ticked.
        StoreRow("alt", "alt:1", "9");
        Row().Option = 0;
        page_->TransferData(0);
        Enter(test.Name, test.Address, test.Id);
        In<CheckBox>("ChBoxOpt1")->SetChecked(true);
        dialogs.Clear();
        Store();
        if (test.Message.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            EXPECT_FALSE(form->StoreError);
            EXPECT_EQ(TextOf(Row().Name), test.Name);
            EXPECT_EQ(TextOf(Row().Address), test.Address);
            EXPECT_EQ(TextOf(Row().Id), test.Id);
            EXPECT_EQ(Row().Option, 1);
        } else {
            EXPECT_EQ(Messages(), QStringList{test.Message});
            EXPECT_TRUE(form->StoreError);
            EXPECT_EQ(TextOf(Row().Name), "alt") << "nothing stored";
            EXPECT_EQ(Row().Option, 0);
        }
    }
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(VxrPageTest, WidgetModeEditsTheAddressTextThroughOctetsAndPort) {
    StoreRow("Relay", "10.1.2.3:4000", "77");
    Open();
    EXPECT_FALSE(In<Edit>("EditVXRAdr")->isVisible());
    TFrameIP_Adr* widget = Widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->pos(), In<Edit>("EditVXRAdr")->pos());
    EXPECT_FALSE(widget->LabelAdr->isVisible());
    const char* shown[] = {"10", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(widget->EditAdr[i]->text(), shown[i]);
    }
    EXPECT_EQ(widget->EditPort->text(), "4000");
    EXPECT_FALSE(form->Modified);

    widget->EditAdr[3]->setText("9");
    widget->EditPort->setText("4711");
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(TextOf(Row().Address), "10.1.2.9:4711");

    // A refused port keeps the last good address and stores the other fields.
    widget->EditPort->setText("0");
    In<Edit>("EditName1")->setText("Neu");
    Store();
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Allg("MsgIpErrorDatF")});
    EXPECT_EQ(TextOf(Row().Address), "10.1.2.9:4711");
    EXPECT_EQ(TextOf(Row().Name), "Neu");

    // Name and ID are emptied along with the five address fields, so the row counts as unused
    // instead of incomplete.
    for (Edit* edit : widget->EditAdr) {
        edit->clear();
    }
    widget->EditPort->clear();
    In<Edit>("EditName1")->clear();
    In<Edit>("EditVXRId")->clear();
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(TextOf(Row().Address), "") << "an address left empty";
}

TEST_F(VxrPageTest, TypedAddressStaysAsTyped) {
    StoreRow("Relay", "0.0.0.0:4000", "77");
    Open();
    EXPECT_EQ(addresstyping::ExpectTypedAddressesStay(page_.get()), 1);
    addresstyping::ClickPart(Widget()->EditAdr[0]);
    // The whole address is typed from the first octet on, so the full stops have to move the input
    // along. The port 4000 is not typed; it comes from the stored row.
    addresstyping::TypeAtFocus("192.168.1.10");
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(TextOf(Row().Address), "192.168.1.10:4000");
}

// The octets have no place for a host name, so relay.example.de:4000 opens as four zeros with port
// 4000.
TEST_F(VxrPageTest, AHostNameOpensInTheWidgetAsZeroOctetsWithItsPort) {
    const std::pair<const char*, std::array<const char*, 5>> cases[] = {
        {"relay.example.de:4000", {"0", "0", "0", "0", "4000"}},
        {"relay:80", {"0", "0", "0", "0", "80"}},
        {"1.2.3.4:5", {"1", "2", "3", "4", "5"}},
    };
    for (const auto& [address, shown] : cases) {
        SCOPED_TRACE(address);
        StoreRow("Relay", address, "1");
        Open();
        ASSERT_NE(Widget(), nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Widget()->EditAdr[i]->text(), shown[i]);
        }
        EXPECT_EQ(Widget()->EditPort->text(), shown[4]);
        page_.reset();
    }
}

TEST_F(VxrPageTest, SwitchingTheFeatureBitRebuildsTheAddressControlAndReloads) {
    StoreRow("Relay", "relay.example.de:4000", "5");
    TextMode(true);
    Open();
    EXPECT_EQ(Widget(), nullptr);
    // Left unstored: rebuilding the address control reloads the row, which must replace this text
    // with the stored name.
    In<Edit>("EditName1")->setText("nicht gespeichert");

    TextMode(false);
    page_->RevalidateRows();
    ASSERT_NE(Widget(), nullptr);
    EXPECT_TRUE(Widget()->isVisible());
    EXPECT_FALSE(In<Edit>("EditVXRAdr")->isVisible());
    EXPECT_EQ(In<Edit>("EditName1")->text(), "Relay") << "reloaded from the image";
    EXPECT_EQ(Widget()->EditPort->text(), "4000");

    TextMode(true);
    page_->RevalidateRows();
    EXPECT_EQ(Widget(), nullptr);
    EXPECT_TRUE(In<Edit>("EditVXRAdr")->isVisible());
    // The host name is back because the zero octets shown in between were not stored.
    EXPECT_EQ(In<Edit>("EditVXRAdr")->text(), "relay.example.de:4000");
    Store();
    EXPECT_FALSE(form->StoreError);
}

TEST_F(VxrPageTest, RelayIdTakesDigitsOnly) {
    TextMode(true);
    Open();
    Edit* id = In<Edit>("EditVXRId");
    gui::TypeInto(id, "12a3");
    EXPECT_EQ(id->text(), "123") << "letters are not typed";
    EXPECT_TRUE(Messages().isEmpty());
    // Pasted text does not pass through single key presses, so it is checked as a whole: one
    // letter empties the field and brings the message.
    QApplication::clipboard()->setText("45x");
    id->selectAll();
    id->paste();
    EXPECT_EQ(id->text(), "");
    EXPECT_EQ(Messages(), QStringList{Allg("MsgOnlyNumeric")});
    EXPECT_TRUE(form->Modified);
}

TEST_F(VxrPageTest, PathListNamesTheTypesPathsAndIsFixedForSomeTypes) {
    struct Case {
        int Type;
        bool Enabled;
    };
    const Case cases[] = {{1, true},  {2, false}, {3, false},  {5, false}, {7, true},
                          {8, false}, {9, false}, {11, false}, {6, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Type);
        Load(ConfigurationOfType(test.Type));
        // Set after Load, which puts a new configuration into the working image.
        Row().Direction = 1;
        Open();
        auto* path = In<ComboBox>("CoBoxVbDir1");
        EXPECT_EQ(path->isEnabled(), test.Enabled);
        EXPECT_EQ(gui::Items(path), (QStringList{form->GlobalFkt->InsertPathNames("%1"),
                                                 form->GlobalFkt->InsertPathNames("%2")}));
        EXPECT_EQ(path->ItemIndex(), 1) << "the stored path is shown as it is";
        page_.reset();
    }
}

TEST_F(VxrPageTest, PageLayoutLockAndRegistration) {
    Open();
    EXPECT_EQ(static_cast<void*>(form->VxrPage), static_cast<void*>(page_.get()));
    EXPECT_EQ(gui::ValueOf(page_.get(), "LabelVXR"), Vxr("LabelVXR"));
    EXPECT_EQ(In<QLabel>("LabelNr1")->text(), "1");
    EXPECT_EQ(In<CheckBox>("ChBoxOpt1")->text(), Vxr("ChBoxOpt1"));
    const std::pair<const char*, const char*> columns[] = {{"LabelZielName", "EditName1"},
                                                           {"LabelVbDir", "CoBoxVbDir1"},
                                                           {"LabelID", "EditVXRId"},
                                                           {"LabelOption", "ChBoxOpt1"}};
    for (const auto& [label, control] : columns) {
        auto* heading = gui::Find<QLabel>(page_.get(), label);
        EXPECT_EQ(heading->text(), Vxr(label));
        // Heading and control are compared in global coordinates because the control lies inside
        // the row's frame. The heading sits one pixel to the right of its control.
        EXPECT_EQ(heading->mapToGlobal(QPoint(0, 0)).x(),
                  In<QWidget>(control)->mapToGlobal(QPoint(0, 0)).x() + 1)
            << label;
    }
    EXPECT_FALSE(form->Modified);
    EXPECT_TRUE(form->ChangeTracking);
    page_.reset();
    EXPECT_EQ(form->VxrPage, nullptr);

    StoreRow("Relay", "relay:80", "1");
    LockCustomer();
    Open();
    EXPECT_FALSE(page_->isEnabled());
    // setText also works on a disabled page, so this checks that the store itself leaves a locked
    // customer's row alone.
    In<Edit>("EditName1")->setText("Neu");
    Store();
    EXPECT_EQ(TextOf(Row().Name), "Relay");
    EXPECT_TRUE(MissingKeys().empty());
}

} // namespace
