/*
 * Tests the widget that edits an IPv4 address with an optional port, both by itself and against
 * the plain function CheckIpAddressEntry. The widget works directly on two fields of the working
 * image, so a test sets those fields, creates the widget, enters text and stores, then looks at
 * the fields, the messages and StoreError. Marker values in the fields tell "not written" from
 * "written". Later tests use real keys, clicks and window changes to check how typed digits
 * replace the shown ones.
 */
#include "common/IpAddressEntry.h"
#include "pages/paths/Frameipadr.h"
#include "tests/pages/paths/AddressTyping.h"
#include "tests/support/PageHarness.h"
#include "widgets/Edit.h"

#include <QApplication>
#include <QLabel>

#include <array>
#include <cstdint>

namespace {

// One entry and its expected verdict. It must be declared before the include below, which supplies
// the table of cases built from it.
struct IpEntryCase {
    std::array<const char*, 4> Octets;
    const char* Port;
    bool WithPort;
    bool EmptyIsNone;
    IpEntryCheck Expected;
};

#include "tests/pages/paths/IpEntryOracleCases.inc"

constexpr std::int32_t ZeroAddress[4] = {0, 0, 0, 0};
constexpr std::int32_t NoAddress[4] = {255, 255, 255, 255};
constexpr std::uint8_t Sentinel[4] = {7, 7, 7, 7};
constexpr std::int32_t SentinelPort = 77;

class FrameipadrTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        // Created after the form, which is its parent, and released in TearDown before the harness
        // ends; the other order would delete it twice.
        host = std::make_unique<QWidget>(form.get());
        host->setGeometry(130, 60, 400, 100);
        host->show();
        std::copy(std::begin(Sentinel), std::end(Sentinel), Address());
        Port() = SentinelPort;
    }
    void TearDown() override {
        host.reset();
        PageHarness::TearDown();
    }
    // Points into the image itself, so what the widget stores is visible here without any further
    // step, and a test can set the bytes before the widget loads them.
    std::uint8_t* Address() { return form->WorkingImage.IpPathBlock.WanAddress1; }
    std::int32_t& Port() { return form->WorkingImage.IpPathBlock.SourcePort; }
    std::array<int, 4> Stored() {
        return {Address()[0], Address()[1], Address()[2], Address()[3]};
    }

    // Builds the widget on the image fields; the image must hold the wanted values by then. The
    // error text is always "Fehler", which the message checks rely on.
    std::unique_ptr<TFrameIP_Adr> Create(bool withPort, bool emptyIsNone, const std::string& key = {},
                                         const std::int32_t* defaults = ZeroAddress, std::int32_t defaultPort = 0) {
        auto widget = std::make_unique<TFrameIP_Adr>(host.get(), "PPP", key, Address(), defaults, "Fehler",
                                                     &Port(), defaultPort, withPort, emptyIsNone);
        widget->setObjectName("FrameIpAdr");
        widget->show();
        // The widget leaves tracking off after construction, as a later test checks. No page is
        // there to switch it on again, so it is done here; without it, typing wouldn't set
        // Modified.
        form->ChangeTracking = true;
        return widget;
    }
    // setText bypasses the key filter, which lets a test enter blanks or numbers such as 300 that
    // need the check at store time.
    static void Enter(TFrameIP_Adr& widget, const std::array<QString, 4>& octets, const QString& port) {
        for (int i = 0; i < 4; ++i) {
            widget.EditAdr[i]->setText(octets[i]);
        }
        widget.EditPort->setText(port);
    }
    void Store(TFrameIP_Adr& widget) {
        // Both are reset, so a refusal from an earlier store can't be taken for one from this
        // store.
        form->StoreError = false;
        dialogs.Clear();
        widget.TransferData(1);
    }

    std::unique_ptr<QWidget> host;
};

// Each case goes through the function and the widget, so the two can't drift apart. The verdict
// decides what must be in the image: the markers if refused, 255 in each byte for no address, or
// the typed numbers if accepted.
TEST_F(FrameipadrTest, AcceptsWhatTheOracleAcceptsAndStoresIt) {
    for (const IpEntryCase& c : IpEntryCases) {
        const std::string name = std::string(c.Octets[0]) + "." + c.Octets[1] + "." + c.Octets[2] + "." +
                                 c.Octets[3] + ":" + c.Port + (c.WithPort ? " with port" : "") +
                                 (c.EmptyIsNone ? " empty is none" : "");
        SCOPED_TRACE(name);
        // The previous case may have written to the fields, so the markers are set again for each
        // one.
        std::copy(std::begin(Sentinel), std::end(Sentinel), Address());
        Port() = SentinelPort;
        auto widget = Create(c.WithPort, c.EmptyIsNone);
        Enter(*widget, {c.Octets[0], c.Octets[1], c.Octets[2], c.Octets[3]}, c.Port);
        Store(*widget);
        Ipv4Texts octets{c.Octets[0], c.Octets[1], c.Octets[2], c.Octets[3]};
        EXPECT_EQ(CheckIpAddressEntry(octets, c.Port, c.WithPort, c.EmptyIsNone), c.Expected);
        switch (c.Expected) {
        case IpEntryCheck::Refused:
            EXPECT_TRUE(form->StoreError);
            EXPECT_EQ(Messages(), QStringList{"Fehler"});
            EXPECT_EQ(Stored(), (std::array<int, 4>{7, 7, 7, 7}));
            EXPECT_EQ(Port(), SentinelPort);
            break;
        case IpEntryCheck::None:
            EXPECT_FALSE(form->StoreError);
            EXPECT_EQ(Stored(), (std::array<int, 4>{255, 255, 255, 255}));
            // Without a port the port word isn't touched and keeps 77, for an accepted address as
            // well.
            EXPECT_EQ(Port(), c.WithPort ? 255 : SentinelPort);
            break;
        case IpEntryCheck::Accepted:
            EXPECT_FALSE(form->StoreError);
            EXPECT_TRUE(Messages().isEmpty());
            // atoi reads decimal digits, so a part with a leading zero, such as "010", is expected
            // as 10.
            EXPECT_EQ(Stored(), (std::array<int, 4>{std::atoi(c.Octets[0]), std::atoi(c.Octets[1]),
                                                     std::atoi(c.Octets[2]), std::atoi(c.Octets[3])}));
            EXPECT_EQ(Port(), c.WithPort ? std::atoi(c.Port) : SentinelPort);
            break;
        }
    }
}

TEST_F(FrameipadrTest, ShowsTheImageWithTheEmptyFormsOfNoAddressAndNoPort) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> address;
        std::int32_t port;
        bool emptyIsNone;
        std::array<QString, 4> octets;
        QString portText;
    };
    const Case cases[] = {
        {"no address", {255, 255, 255, 255}, 255, true, {"", "", "", ""}, ""},
        {"no port under a real address", {10, 0, 0, 1}, 255, true, {"10", "0", "0", "1"}, ""},
        {"255s without the empty rule", {255, 255, 255, 255}, 255, false, {"255", "255", "255", "255"}, "255"},
        {"a port word above 16 bits", {1, 2, 3, 4}, 70000, true, {"1", "2", "3", "4"}, "70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(c.address.begin(), c.address.end(), Address());
        Port() = c.port;
        auto widget = Create(true, c.emptyIsNone);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(widget->EditAdr[i]->text(), c.octets[i]);
        }
        EXPECT_EQ(widget->EditPort->text(), c.portText);
    }

    // Without the empty rule the 255s are ordinary numbers, so an unchanged store returns the same
    // bytes.
    std::copy(NoAddress, NoAddress + 4, Address());
    auto widget = Create(false, false);
    Store(*widget);
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(Stored(), (std::array<int, 4>{255, 255, 255, 255})) << "written back unchanged";

    Address()[0] = 10;
    Port() = 255;
    auto withPort = Create(true, true);
    Store(*withPort);
    EXPECT_TRUE(form->StoreError) << "the empty port is refused";
}

TEST_F(FrameipadrTest, RefusalNamesTheLabelWhenThereIsOne) {
    auto labelled = Create(true, false, "LabelIP");
    EXPECT_FALSE(labelled->LabelAdr->isHidden());
    EXPECT_EQ(labelled->LabelAdr->text(), Text("PPP", "LabelIP"));
    EXPECT_EQ(labelled->width(), 265);
    // The address is complete, so the empty port alone causes this refusal. The message starts
    // with the label text because a key was given.
    Enter(*labelled, {"10", "0", "0", "1"}, "");
    Store(*labelled);
    EXPECT_EQ(Messages(), QStringList{Text("PPP", "LabelIP") + " --> Fehler"});

    auto bare = Create(false, false);
    EXPECT_TRUE(bare->LabelAdr->isHidden());
    EXPECT_EQ(bare->width(), 119);
    EXPECT_EQ(bare->EditAdr[0]->x(), 8);
    // Without a port the hidden part must not take the focus, or Tab would stop at something the
    // user can't see.
    EXPECT_EQ(bare->EditPort->focusPolicy(), Qt::NoFocus);
    // The empty second octet is the error here; the empty port doesn't matter without a port.
    Enter(*bare, {"10", "", "0", "1"}, "");
    Store(*bare);
    EXPECT_EQ(Messages(), QStringList{"Fehler"});
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(FrameipadrTest, DisabledEditsWriteWhatTheyShow) {
    const std::int32_t mask[4] = {255, 255, 255, 0};
    Address()[0] = 192;
    auto widget = Create(true, false, {}, mask, 8080);
    EXPECT_EQ(widget->EditAdr[0]->text(), "192");
    widget->SetEditsEnabled(false);
    EXPECT_FALSE(widget->EditPort->isEnabled());
    Store(*widget);
    EXPECT_FALSE(form->StoreError) << "the port 77 is not checked while disabled";
    EXPECT_EQ(Stored(), (std::array<int, 4>{192, 7, 7, 7}));

    widget->SetEditable(false);
    EXPECT_EQ(widget->EditAdr[3]->text(), "0");
    Store(*widget);
    EXPECT_EQ(Stored(), (std::array<int, 4>{255, 255, 255, 0}));
    EXPECT_EQ(Port(), 8080);

    // Being disabled doesn't spare an octet the range check, but the value is written all the
    // same: 300 ends up as 44 in the byte.
    widget->EditAdr[2]->setText("300");
    Store(*widget);
    EXPECT_TRUE(form->StoreError) << "a disabled octet above 255 is still reported";
    EXPECT_EQ(Messages(), QStringList{"Fehler"});
    EXPECT_EQ(Address()[2], 300 % 256) << "and written modulo 256";
}

TEST_F(FrameipadrTest, KeysFilterDigitsAndTheFullStopJumps) {
    auto widget = Create(true, false);
    Enter(*widget, {"", "", "", ""}, "");
    gui::TypeInto(widget->EditAdr[0], "1a9");
    EXPECT_EQ(widget->EditAdr[0]->text(), "19");
    EXPECT_TRUE(form->Modified);
    // The full stop moves on to the next octet and leaves no character behind. In the last octet
    // there is nowhere to jump, so the focus stays and doesn't move to the port.
    gui::Key(widget->EditAdr[0], Qt::Key_Period);
    EXPECT_TRUE(widget->EditAdr[1]->hasFocus());
    gui::Key(widget->EditAdr[1], Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_TRUE(widget->EditAdr[1]->hasFocus()) << "the keypad's decimal key does not jump";
    EXPECT_EQ(widget->EditAdr[1]->text(), "");
    gui::MoveFocus(widget->EditAdr[3]);
    gui::Key(widget->EditAdr[3], Qt::Key_Period);
    EXPECT_TRUE(widget->EditAdr[3]->hasFocus());
    EXPECT_EQ(widget->EditAdr[3]->text(), "");
    // The port takes digits only and gives the full stop no special meaning, so "8.0" becomes 80.
    gui::TypeInto(widget->EditPort, "8.0");
    EXPECT_EQ(widget->EditPort->text(), "80");
}

// Entering a part selects it, so what is typed replaces the shown number: by Tab, by the full stop,
// by a click; a lone 0 gives way to the first digit however the caret stands; Ctrl+A selects.
TEST_F(FrameipadrTest, TypedPartsReplaceWhatTheyShow) {
    auto widget = Create(true, false);
    EXPECT_EQ(addresstyping::ExpectTypedAddressesStay(host.get()), 1);

    Enter(*widget, {"0", "0", "0", "0"}, "80");
    gui::MoveFocus(widget->EditAdr[0]);
    // The first 0 is selected on entry and becomes 10, the full stop jumps and selects the next 0,
    // and 1 replaces it. The third part then gets 7, which gives 10.1.7.0.
    addresstyping::TypeAtFocus("10.1");
    gui::MoveFocus(widget->EditAdr[2]);
    addresstyping::TypeAtFocus("7");
    EXPECT_EQ(addresstyping::Shown(widget.get()), "10.1.7.0");

    widget->EditAdr[3]->setFocus(Qt::OtherFocusReason);
    // Puts the caret behind the 0 with nothing selected, so the replacement below comes from the
    // rule for a lone 0 and not from a selection.
    widget->EditAdr[3]->end(false);
    addresstyping::TypeAtFocus("5");
    EXPECT_EQ(widget->EditAdr[3]->text(), "5") << "the lone 0 is replaced, the caret behind it";
    addresstyping::TypeAtFocus("4");
    EXPECT_EQ(widget->EditAdr[3]->text(), "54") << "other digits are added as usual";
    gui::Key(widget->EditAdr[3], Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(widget->EditAdr[3]->selectedText(), "54");
    addresstyping::TypeAtFocus("9");
    EXPECT_EQ(widget->EditAdr[3]->text(), "9");

    Store(*widget);
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(Stored(), (std::array<int, 4>{10, 1, 7, 9}));
}

// Coming back to the window enters the part again: a click into the part that kept the focus, and
// a click into the window in the background that its activation follows (the order such a click can
// take), select the part, so what is typed replaces it.
TEST_F(FrameipadrTest, APartEnteredAgainWithItsWindowIsReplaced) {
    auto widget = Create(true, false);
    Enter(*widget, {"192", "168", "1", "10"}, "80");
    QWidget* window = host->window();
    // A second top-level window, needed to take the activation away; it has no parent and goes
    // away with the test.
    QWidget other;
    other.setGeometry(600, 60, 100, 100);
    other.show();
    const auto activate = [](QWidget* w) {
        w->activateWindow();
        // Activation arrives later through the window system, so the result is waited for, and the
        // callers stop the test if it doesn't come.
        return QTest::qWaitForWindowActive(w);
    };
    ASSERT_TRUE(activate(window));
    // Gives part 1 the focus before the windows change, so the later click lands in a part that
    // already has it and no change of focus between parts occurs.
    addresstyping::ClickPart(widget->EditAdr[1]);
    ASSERT_TRUE(activate(&other));
    ASSERT_TRUE(activate(window));
    addresstyping::ClickPart(widget->EditAdr[1]);
    addresstyping::TypeAtFocus("10");
    EXPECT_EQ(addresstyping::Shown(widget.get()), "192.10.1.10")
        << "a click into the part that kept the focus";

    ASSERT_TRUE(activate(&other));
    // The click comes while the other window is still active and the activation follows. The
    // selection made by the click has to survive it, so that 7 replaces the 1.
    addresstyping::ClickPart(widget->EditAdr[2]);
    ASSERT_TRUE(activate(window));
    addresstyping::TypeAtFocus("7");
    EXPECT_EQ(addresstyping::Shown(widget.get()), "192.10.7.10") << "a click that the activation follows";
}

TEST_F(FrameipadrTest, ConstructionLeavesTrackingOffAndALockedWidgetWritesNothing) {
    // Built directly and not through Create, which would switch tracking on and hide what is
    // checked here.
    auto loading = std::make_unique<TFrameIP_Adr>(host.get(), "PPP", "", Address(), ZeroAddress, "Fehler", &Port(),
                                                  0, true, false);
    EXPECT_FALSE(form->ChangeTracking) << "the host switches tracking on when it has loaded";
    EXPECT_FALSE(form->Modified);

    LockCustomer();
    auto widget = Create(true, false);
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_EQ(widget->EditAdr[0]->text(), "7");
    Enter(*widget, {"1", "2", "3", "4"}, "5");
    Store(*widget);
    EXPECT_EQ(Stored(), (std::array<int, 4>{7, 7, 7, 7}));
    EXPECT_EQ(Port(), SentinelPort);
}

} // namespace
