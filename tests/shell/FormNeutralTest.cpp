#include "shell/Form_neutral.h"
#include "shell/Globalfkt.h"
#include "shell/PageFrame.h"
#include "tests/support/PageHarness.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// A hosted sub-page over the first octet of the DHCP range start; "x" is refused.
class TestSubPage : public PageFrame, public HostedFrame {
public:
    explicit TestSubPage(QWidget* owner) : PageFrame(owner, "FrameNeutral") {
        setObjectName("TestSubPage");
        resize(300, 200);
        GroupBox = NewControl<QGroupBox>(this, "GroupBoxTest");
        // The x position of 40 matters: the placement test expects the alarm box's Store button
        // relative to it.
        GroupBox->setGeometry(40, 20, 200, 100);
        EditOctet = NewControl<Edit>(this, "EditOctet");
        EditOctet->setGeometry(50, 40, 40, 21);
        // Typing has to mark the configuration as modified, which the Store test checks before it
        // clicks.
        EditOctet->OnChange = [](QWidget*) { MarkModified(); };
        // Comes after the controls are made, because LoadData writes into EditOctet.
        LoadPage();
    }
    QWidget* FrameWidget() override { return this; }
    // One override serves both base classes. The tests call it with mode 1 to store the page
    // without pressing a button.
    void TransferData(int mode) override { PageFrame::TransferData(mode); }
    QWidget* StoreButtonAnchor() override { return GroupBox; }

    QGroupBox* GroupBox;
    Edit* EditOctet;

protected:
    void LoadData() override {
        EditOctet->setText(QString::number(MainForm->WorkingImage.DhcpServerBlock.RangeStart[0]));
    }
    void StoreData() override {
        // Returns before either write, so a refused text leaves both image values as they were.
        if (EditOctet->text() == "x") {
            Refuse("refused");
            return;
        }
        // The cast keeps the low eight bits, so 300 would become 44; the tests stay between 20 and
        // 40.
        MainForm->WorkingImage.DhcpServerBlock.RangeStart[0] =
            static_cast<std::uint8_t>(EditOctet->text().toInt());
        // The same number also goes into a second region, which lets the Back test see that the
        // alarm box is not restored.
        MainForm->WorkingImage.AlarmBoxBlock.AlarmBoxPort = EditOctet->text().toInt();
    }
};

class FormNeutralTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        for (auto kind : Kinds) {
            TFormNeutral::SetFrameFactory(kind, [](QWidget* owner) { return new TestSubPage(owner); });
        }
        Configuration configuration = ConfigurationOfType(2);
        // A start value other than zero, so that the locked test can tell a restored 10 from an
        // empty field.
        configuration.Image.DhcpServerBlock.RangeStart[0] = 10;
        Load(configuration);
    }
    void TearDown() override {
        for (auto kind : Kinds) {
            TFormNeutral::SetFrameFactory(kind, nullptr);
        }
        PageHarness::TearDown();
    }
    static TestSubPage* SubPage(const TFormNeutral& dialog) {
        return gui::Find<TestSubPage>(&dialog, "TestSubPage");
    }
    // The user types a value into the sub-page and edits another page's region meanwhile.
    static void Edit(TFormNeutral& dialog, const QString& value) {
        TestSubPage* page = SubPage(dialog);
        // Selecting the old text makes the typing replace it; otherwise "20" could end up joined
        // to the loaded "10".
        page->EditOctet->selectAll();
        gui::TypeInto(page->EditOctet, value);
        MainForm->WorkingImage.DhcpServerBlock.RangeEnd[0] = 99;
        MainForm->WorkingImage.PortForwardTable[0].Port1 = 8080;
    }

    // Unknown is left out, so no factory is set for it and its dialog is expected to have no
    // sub-page.
    static constexpr TFormNeutral::Kind Kinds[] = {
        TFormNeutral::Kind::DhcpServer, TFormNeutral::Kind::PortForwarding, TFormNeutral::Kind::Vpn,
        TFormNeutral::Kind::AlarmBox, TFormNeutral::Kind::ZajMeasurement};
};

TEST_F(FormNeutralTest, KindsByTextCaptionsAndButtons) {
    struct Case {
        QString kind;
        TFormNeutral::Kind expected;
        QString caption;
        bool storeVisible;
    };
    // A leading zero is accepted in "01", which means kind 1, but "00" does not count as "0" and
    // gives Unknown.
    const Case cases[] = {
        {"0", TFormNeutral::Kind::DhcpServer, Text("FrameNeutral", "FrameCaption"), true},
        {"01", TFormNeutral::Kind::PortForwarding, Text("FrameNeutral", "FrameCaption"), true},
        {"2", TFormNeutral::Kind::Vpn, Text("FrameNeutral", "FrameCaption"), true},
        {"3", TFormNeutral::Kind::AlarmBox, Text("FrameWeg", "ButtonAlarmbox"), true},
        {"4", TFormNeutral::Kind::ZajMeasurement, Text("LinieZAJMessPara", "CaptionZAJMess"), false},
        {"00", TFormNeutral::Kind::Unknown, Text("FrameNeutral", "FrameCaption"), true},
    };
    for (const Case& c : cases) {
        TFormNeutral dialog(form.get(), c.kind);
        // isVisible is true only once the dialog itself is shown, so the Store button check
        // depends on this call.
        dialog.show();
        EXPECT_EQ(TFormNeutral::KindOf(c.kind), c.expected) << c.kind.toStdString();
        EXPECT_EQ(dialog.windowTitle(), c.caption) << c.kind.toStdString();
        EXPECT_EQ(gui::ValueOf(&dialog, "ButtonStore"), Text("FrameNeutral", "ButtonStore"));
        EXPECT_EQ(gui::ValueOf(&dialog, "ButtonBack"), Text("FrameNeutral", "ButtonBack"));
        EXPECT_EQ(dialog.ButtonStore->isVisible(), c.storeVisible) << c.kind.toStdString();
        EXPECT_EQ(dialog.findChild<QWidget*>("TestSubPage") != nullptr,
                  c.expected != TFormNeutral::Kind::Unknown);
        for (QPushButton* button : {dialog.ButtonStore, dialog.ButtonBack}) {
            // Both buttons end 20 pixels above the lower edge of the panel, whatever the kind.
            EXPECT_EQ(Bottom(button), dialog.PanelNeutral->height() - 20) << c.kind.toStdString();
        }
    }
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(FormNeutralTest, SubPagePlacement) {
    TFormNeutral alarmBox(form.get(), "3");
    // The page starts at x 0 and its group box at 40, and the button sits one pixel further in, at
    // 41.
    EXPECT_EQ(alarmBox.ButtonStore->x(), 0 + 40 + 1) << "at the group box";
    EXPECT_EQ(alarmBox.ButtonBack->x(), Right(alarmBox.ButtonStore) + 2);
    EXPECT_EQ(SubPage(alarmBox)->pos(), QPoint(0, 10));

    TFormNeutral vpn(form.get(), "2");
    EXPECT_EQ(vpn.Label1->text(), Text("FrameWegIpIntern", "TabSheetVPN1"));
    EXPECT_FALSE(vpn.Label1->isHidden());
    EXPECT_EQ(SubPage(vpn)->pos(), QPoint(vpn.Label1->x(), Bottom(vpn.Label1) + 15));

    TFormNeutral dhcp(form.get(), "0");
    EXPECT_EQ(Right(dhcp.ButtonBack), dhcp.PanelNeutral->width() - 25);
    // Here the buttons are aligned to the right and touch, while the alarm box leaves two pixels
    // between them.
    EXPECT_EQ(Right(dhcp.ButtonStore), dhcp.ButtonBack->x());
}

TEST_F(FormNeutralTest, StoreKeepsTheEditsAndTakesTheWholeSnapshot) {
    TFormNeutral dialog(form.get(), "0");
    // open() returns at once, unlike exec(), so the test can go on typing and clicking while the
    // dialog is up.
    dialog.open();
    EXPECT_TRUE(form->SubPageDialogOpen);
    Edit(dialog, "20");
    EXPECT_TRUE(form->Modified);
    EXPECT_FALSE(form->BackPossible) << "the main window's Back stays as it was";
    gui::Click(dialog.ButtonStore);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(form->WorkingImage.DhcpServerBlock.RangeStart[0], 20);
    EXPECT_EQ(form->ReferenceImage.DhcpServerBlock.RangeStart[0], 20);
    EXPECT_EQ(form->ReferenceImage.PortForwardTable[0].Port1, 8080) << "the snapshot is the whole image";
}

TEST_F(FormNeutralTest, BackRestoresOnlyTheHostedRegion) {
    struct Case {
        QString kind;
        bool dhcpRestored;
        bool portForwardingRestored;
    };
    const Case cases[] = {{"0", true, false}, {"1", false, true}, {"3", false, false}};
    for (const Case& c : cases) {
        // Loads afresh for each kind, so the regions start at zero and a zero after Back means
        // restored.
        Load(ConfigurationOfType(2));
        TFormNeutral dialog(form.get(), c.kind);
        dialog.open();
        Edit(dialog, "20");
        dialog.ButtonStore->setFocus();
        // Puts the typed 20 into WorkingImage without touching ReferenceImage, so Back has a
        // stored change to undo.
        SubPage(dialog)->TransferData(1);
        gui::Click(dialog.ButtonBack);
        EXPECT_FALSE(dialog.isVisible());
        const ConfigImage& image = form->WorkingImage;
        // Compares two truth values: for kind "1" the octet must still be 20, because Back
        // restored a different region.
        EXPECT_EQ(image.DhcpServerBlock.RangeStart[0] == 0, c.dhcpRestored) << c.kind.toStdString();
        EXPECT_EQ(image.DhcpServerBlock.RangeEnd[0] == 0, c.dhcpRestored) << c.kind.toStdString();
        EXPECT_EQ(image.PortForwardTable[0].Port1 == 0, c.portForwardingRestored) << c.kind.toStdString();
        EXPECT_EQ(image.AlarmBoxBlock.AlarmBoxPort, 20) << "the alarm box is never put back";
    }
}

TEST_F(FormNeutralTest, RefusedStoreKeepsTheDialogOpenButTakesTheSnapshot) {
    TFormNeutral dialog(form.get(), "0");
    dialog.open();
    Edit(dialog, "30");
    SubPage(dialog)->TransferData(1); // stored, then refused below
    SubPage(dialog)->EditOctet->setText("x");
    gui::Click(dialog.ButtonStore);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Messages(), QStringList{"refused"});
    // The snapshot was taken despite the refusal, so it holds the 30 stored earlier and no longer
    // the loaded 10.
    EXPECT_EQ(form->ReferenceImage.DhcpServerBlock.RangeStart[0], 30);

    gui::Click(dialog.ButtonBack);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(form->WorkingImage.DhcpServerBlock.RangeStart[0], 30)
        << "Back restores the partly stored snapshot";
}

TEST_F(FormNeutralTest, LockedConfigurationCannotStoreButBackStillRestores) {
    LockCustomer();
    auto dialog = std::make_unique<TFormNeutral>(form.get(), "0");
    dialog->open();
    EXPECT_FALSE(dialog->ButtonStore->isEnabled());
    // Writes to the image directly, because Store is disabled and Back needs a difference to undo.
    form->WorkingImage.DhcpServerBlock.RangeStart[0] = 77;
    // Escape acts like Back here: it closes the dialog and turns the 77 into 10 again.
    gui::Key(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->WorkingImage.DhcpServerBlock.RangeStart[0], 10);
    // The flag is checked after the dialog is destroyed, which is why this test keeps it in a
    // unique_ptr.
    dialog.reset();
    EXPECT_FALSE(form->SubPageDialogOpen);
}

TEST_F(FormNeutralTest, PortForwardingReloadBuildsTheListAgain) {
    TFormNeutral dialog(form.get(), "1");
    Edit(dialog, "40");
    // QPointer becomes null when its widget is destroyed, so it can show that the old page is gone
    // without touching freed memory.
    const QPointer<QWidget> before = SubPage(dialog);
    dialog.ReloadPortForwarding();
    QApplication::processEvents();
    const TestSubPage* after = SubPage(dialog);
    EXPECT_TRUE(before.isNull()) << "the old list is gone";
    EXPECT_EQ(dialog.findChildren<QWidget*>("TestSubPage").size(), 1);
    // Had the reload skipped storing, the new page would show the loaded 10 instead of 40.
    EXPECT_EQ(after->EditOctet->text(), "40") << "stored first, then loaded by the new list";

    TFormNeutral dhcp(form.get(), "0");
    const TestSubPage* hosted = SubPage(dhcp);
    // For a dialog of another kind the call does nothing to the page: the same object stays
    // hosted.
    dhcp.ReloadPortForwarding();
    EXPECT_EQ(SubPage(dhcp), hosted);
}

} // namespace
