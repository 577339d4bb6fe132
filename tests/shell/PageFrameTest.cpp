/*
 * Checks how a page moves data between its controls and the main form's working data, and how the
 * main window hosts such a page. TestPage fills its controls in LoadData and writes them back in
 * StoreData; TransferData(0) leads to the first, TransferData(1) to the second. StepPage logs the
 * steps the main window runs on it and comes from a factory registered for a page kind. The
 * outcome shows in the form's shared flags: Modified, ChangeTracking and StoreError. Both
 * constructors call LoadPage last, because loading needs the finished controls.
 */
#include "shell/PageFrame.h"
#include "shell/Globalfkt.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {

// Fills the whole field: up to size - 1 bytes of text, then zeros. The field so ends in a zero
// byte and keeps nothing of a longer old value. With a size of 6, "1234567" is stored as "12345"
// and a zero.
void CopyText(char* to, std::size_t size, const QString& text) {
    const QByteArray bytes = text.toLatin1().left(static_cast<qsizetype>(size - 1));
    std::memset(to, 0, size);
    std::memcpy(to, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A small page over the customer name, the zip code and two words of the IP path.
class TestPage : public PageFrame {
public:
    explicit TestPage(QWidget* owner) : PageFrame(owner, "MainForm") {
        setObjectName("TestPage");
        LabelKndName = NewControl<QLabel>(this, "LabelKndName");
        LabelKndName->setText(Text("LabelPlayVoice"));
        EditKndName = NewControl<Edit>(this, "EditKndName");
        EditPlz = NewControl<Edit>(this, "EditPlz");
        ChBoxPing = NewControl<CheckBox>(this, "ChBoxPing");
        CBoxLanMode = NewControl<ComboBox>(this, "CBoxLanMode");
        // The items must be in the box before LoadPage, since LoadData selects one by index: 2
        // shows "10FD".
        CBoxLanMode->SetItems({"Auto", "10HD", "10FD"});
        int top = 10;
        // Puts the controls in rows 25 pixels apart, with tops at 10, 35, 60, 85 and 110. The
        // casts give the braced list a single element type, without which the loop would not
        // compile.
        for (QWidget* control : {static_cast<QWidget*>(LabelKndName), static_cast<QWidget*>(EditKndName),
                                 static_cast<QWidget*>(EditPlz), static_cast<QWidget*>(ChBoxPing),
                                 static_cast<QWidget*>(CBoxLanMode)}) {
            control->setGeometry(10, top, 200, 21);
            top += 25;
        }
        // The handlers are connected before LoadPage on purpose: loading then triggers them, and
        // the first test can show that this marks nothing.
        EditKndName->OnChange = EditPlz->OnChange = [this](QWidget*) { EditKndNameChange(); };
        ChBoxPing->OnClick = [this](QWidget*) { EditKndNameChange(); };
        CBoxLanMode->OnChange = [this](QWidget*) { EditKndNameChange(); };
        // The key is passed by reference, so the filter can alter it before the field takes it. It
        // acts on typed keys only; setText still gets letters into the field, which the exit check
        // then has to catch.
        Events(EditPlz).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
        Events(EditPlz).OnExit = [this](QWidget*) { RunExitValidators(); };
        // LoadData is virtual, and the call from here reaches the version below because the object
        // is already a TestPage. A class derived from this one would not get its own LoadData
        // called at this point.
        LoadPage();
    }

    // Counts before marking, so Changes also grows while change tracking is off and the form stays
    // unmodified.
    void EditKndNameChange() {
        ++Changes;
        MarkModified();
    }
    // Runs when the zip field loses the focus and when called directly. While BackButtonHover is
    // set the check is left out, so the text stays and no message appears. Otherwise a text with a
    // letter is reported and the field emptied.
    void RunExitValidators() override {
        if (!ExitChecksSkipped()) {
            MainForm->GlobalFkt->CheckDigitsOnly(EditPlz);
        }
    }

    QLabel* LabelKndName;
    Edit* EditKndName;
    Edit* EditPlz;
    CheckBox* ChBoxPing;
    ComboBox* CBoxLanMode;
    int Changes = 0;

protected:
    void LoadData() override {
        CustomerRecord& record = MainForm->WorkingOptionBlock.CustomerRecord;
        EditKndName->setText(QString::fromLatin1(record.CustomerName));
        EditPlz->setText(QString::fromLatin1(record.ZipCode));
        // A Ping other than 0 shows as checked, but StoreData writes back only 0 or 1.
        ChBoxPing->SetChecked(MainForm->WorkingImage.IpPathBlock.Ping != 0);
        CBoxLanMode->SetItemIndex(MainForm->WorkingImage.IpPathBlock.LanModeWan);
    }
    // The order decides what a refused store leaves behind: the zip code is written before the
    // name is checked, while the name, Ping and LanModeWan come after the check and keep their old
    // values.
    void StoreData() override {
        CustomerRecord& record = MainForm->WorkingOptionBlock.CustomerRecord;
        CopyText(record.ZipCode, sizeof record.ZipCode, EditPlz->text());
        if (EditKndName->text().contains(';')) {
            // The return is needed after Refuse, or the name with the semicolon would still be
            // copied.
            Refuse(Text("Allg", "MsgKndSemikError"));
            return;
        }
        CopyText(record.CustomerName, sizeof record.CustomerName, EditKndName->text());
        MainForm->WorkingImage.IpPathBlock.Ping = ChBoxPing->Checked() ? 1 : 0;
        MainForm->WorkingImage.IpPathBlock.LanModeWan = CBoxLanMode->ItemIndex();
    }
};

class PageFrameTest : public PageHarness {
protected:
    // These four values are what the tests compare with. LanModeWan must stay a valid index into
    // the three items of the page.
    void SetUp() override {
        PageHarness::SetUp();
        Configuration configuration = ConfigurationOfType(9);
        std::strcpy(configuration.Options.CustomerRecord.CustomerName, "Muster");
        std::strcpy(configuration.Options.CustomerRecord.ZipCode, "12345");
        configuration.Image.IpPathBlock.Ping = 1;
        configuration.Image.IpPathBlock.LanModeWan = 2;
        Load(configuration);
    }
    // The page has the form as its Qt parent, yet the caller owns it. The pointer is local to the
    // test, so the page is gone, and off the form's list of children, before the form is
    // destroyed.
    std::unique_ptr<TestPage> Open() {
        auto page = std::make_unique<TestPage>(form.get());
        page->setGeometry(130, 60, 400, 200);
        page->show();
        return page;
    }
};

TEST_F(PageFrameTest, LoadsItsRegionWithoutMarkingTheConfigurationModified) {
    auto page = Open();
    EXPECT_EQ(gui::ValueOf(page.get(), "LabelKndName"), Text("MainForm", "LabelPlayVoice"));
    EXPECT_EQ(gui::ValueOf(page.get(), "EditKndName"), "Muster");
    EXPECT_EQ(gui::ValueOf(page.get(), "ChBoxPing"), "1");
    EXPECT_EQ(gui::ValueOf(page.get(), "CBoxLanMode"), "10FD");
    EXPECT_GT(page->Changes, 0) << "the change handlers ran while loading";
    EXPECT_FALSE(form->Modified);
    EXPECT_FALSE(form->BitBtnSpeichern->isEnabled());
    EXPECT_TRUE(form->ChangeTracking);

    // Written past the page, so only a real reload can bring "Neu" into the field.
    std::strcpy(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Neu");
    page->TransferData(0);
    EXPECT_EQ(page->EditKndName->text(), "Neu");
    EXPECT_FALSE(form->Modified) << "a reload marks nothing either";
    EXPECT_TRUE(form->ChangeTracking);
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(PageFrameTest, UserEditMarksModifiedAndStoreWritesTheRegion) {
    auto page = Open();
    page->EditKndName->selectAll();
    gui::TypeInto(page->EditKndName, "Beispiel");
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->BackPossible);
    EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
    // The fixture starts with Ping 1 and index 2: the click turns the first into 0, and the Up key
    // moves the second to 1.
    gui::Click(page->ChBoxPing);
    gui::MoveFocus(page->CBoxLanMode);
    gui::Key(page->CBoxLanMode, Qt::Key_Up);

    page->TransferData(1);
    EXPECT_FALSE(form->StoreError);
    EXPECT_STREQ(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Beispiel");
    EXPECT_EQ(form->WorkingImage.IpPathBlock.Ping, 0);
    EXPECT_EQ(form->WorkingImage.IpPathBlock.LanModeWan, 1);
    EXPECT_STREQ(form->ReferenceOptionBlock.CustomerRecord.CustomerName, "Muster") << "the snapshot stays";

    page->TransferData(0);
    EXPECT_EQ(page->EditKndName->text(), "Beispiel");
    EXPECT_EQ(page->CBoxLanMode->ItemIndex(), 1);
}

TEST_F(PageFrameTest, RefusedStoreShowsItsMessageAndSetsStoreError) {
    auto page = Open();
    page->EditKndName->setText("A;B");
    page->EditPlz->setText("999");
    page->TransferData(1);
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgKndSemikError")});
    EXPECT_STREQ(form->WorkingOptionBlock.CustomerRecord.ZipCode, "999") << "what came before is stored";
    EXPECT_STREQ(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Muster");

    page->EditKndName->setText("AB");
    page->TransferData(1);
    EXPECT_FALSE(form->StoreError) << "the next store starts clear";
}

TEST_F(PageFrameTest, LockedCustomerShowsThePageDisabledAndStoresNothing) {
    // Locks before the page is built, so the page has to come up disabled by itself.
    LockCustomer();
    auto page = Open();
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(page->EditKndName->text(), "Muster") << "the values still show";
    page->EditKndName->setText("Anders");
    // A store that runs clears this flag first, so setting it here shows whether TransferData got
    // that far.
    form->StoreError = true;
    page->TransferData(1);
    EXPECT_STREQ(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Muster");
    EXPECT_TRUE(form->StoreError) << "nothing runs, not even the clearing";
    EXPECT_FALSE(form->Modified);
}

TEST_F(PageFrameTest, ExitValidatorsRunOnExitAndForTheMainWindowButNotOverBack) {
    auto page = Open();
    const QString onlyNumeric = Text("Allg", "MsgOnlyNumeric");
    page->EditPlz->setText("12a");
    // The field must hold the focus first, as only leaving it fires OnExit.
    gui::MoveFocus(page->EditPlz);
    gui::MoveFocus(page->EditKndName);
    EXPECT_EQ(Messages(), QStringList{onlyNumeric});
    EXPECT_EQ(page->EditPlz->text(), "");

    dialogs.Clear();
    form->BackButtonHover = true;
    page->EditPlz->setText("12a");
    gui::MoveFocus(page->EditPlz);
    gui::MoveFocus(page->EditKndName);
    page->RunExitValidators();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(page->EditPlz->text(), "12a");

    form->BackButtonHover = false;
    page->RunExitValidators();
    EXPECT_EQ(Messages(), QStringList{onlyNumeric});
}

TEST_F(PageFrameTest, KeyFilterOfThePageDropsWhatItRefuses) {
    auto page = Open();
    // Removes the loaded "12345", so the result holds only typed keys: "a" and "." are dropped, 1,
    // 2 and 3 stay.
    page->EditPlz->clear();
    gui::TypeInto(page->EditPlz, "1a2.3");
    EXPECT_EQ(page->EditPlz->text(), "123");
}

// A page that logs the steps the main window runs on it, over the base's own steps.
class StepPage : public PageFrame {
public:
    // Builds the inner page before its own LoadPage and notes the tracking state in between. The
    // inner page gets the default false, so the nesting ends after one level.
    explicit StepPage(QWidget* owner, bool withSubFrame = false) : PageFrame(owner, "MainForm") {
        setObjectName("StepPage");
        MainForm->HelpContext = 3;
        if (withSubFrame) {
            SubFrame = new StepPage(this);
            TrackingAfterSubFrame = MainForm->ChangeTracking;
        }
        LoadPage();
    }
    void SetPageEnabled(bool enable) override {
        Steps << QString("enable %1").arg(enable);
        PageFrame::SetPageEnabled(enable);
    }
    void ReloadPage() override {
        Steps << "reload";
        PageFrame::ReloadPage();
    }
    // Logs Reverting at the moment of the call, because it is false again once RevertToSaved has
    // returned.
    void ReloadAfterBack() override {
        Steps << QString("back reverting=%1").arg(MainForm->Reverting);
        PageFrame::ReloadAfterBack();
    }

    QStringList Steps;
    StepPage* SubFrame = nullptr;
    // Starts as true, so a false can only come from the constructor's reading.
    bool TrackingAfterSubFrame = true;
    int Loads = 0;
    int LoadedTime = 0;

protected:
    void LoadData() override {
        ++Loads;
        LoadedTime = MainForm->WorkingImage.SystemSettings.ZeitBisStoe;
    }
    void StoreData() override {}
};

class PageHostingTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        RegisterConfigurationPage(PageKind::Kunde, [](PageHost& owner, const PageRequest&) {
            return new StepPage(owner.HostWindow());
        });
        form->TreeView->clear();
        auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[17]});  // 17_Knd
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[19]});  // 19_Routine
        form->TreeView->expandAll();
        form->TreeView->setVisible(true);
    }
    // The registration is not tied to the form and would last into later tests, so it is taken
    // back here.
    void TearDown() override {
        RegisterConfigurationPage(PageKind::Kunde, nullptr);
        PageHarness::TearDown();
    }
    // Null when no page is active and also when the active one is of another class.
    StepPage* Shown() const { return dynamic_cast<StepPage*>(form->ActiveFrame()); }
};

TEST_F(PageHostingTest, TreeNodeCreatesTheRegisteredPageOnly) {
    form->SelectTreeNode(1);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->parentWidget(), form->centralWidget());
    EXPECT_EQ(form->HelpContext, 3);

    form->SelectTreeNode(2);
    EXPECT_EQ(form->ActiveFrame(), nullptr) << "no page is registered for the routine calls";
    EXPECT_EQ(form->HelpContext, 1) << "the page set it back when it was destroyed";
    EXPECT_EQ(CreateConfigurationPage(*form, PageRequest{PageKind::Routine}), nullptr);
}

TEST_F(PageHostingTest, LockReloadAndBackRunThePageSteps) {
    form->SelectTreeNode(1);
    StepPage* page = Shown();
    ASSERT_NE(page, nullptr);
    form->MenuDateiSperrenClick();
    EXPECT_FALSE(page->isEnabled());
    form->MenuDateiEntSperrenClick();
    EXPECT_TRUE(page->isEnabled());

    form->WorkingImage.SystemSettings.ZeitBisStoe = 77;
    form->ReloadActiveFrame();
    EXPECT_EQ(page->LoadedTime, 77);

    // Only the reference image changes here, while LoadData reads the working image. A LoadedTime
    // of 240 therefore proves that the reference was copied before the page reloaded.
    form->ReferenceImage.SystemSettings.ZeitBisStoe = 240;
    form->RevertToSaved();
    EXPECT_EQ(page->LoadedTime, 240);
    // "reload" appears once, so the step back does not pass through the overridden ReloadPage.
    EXPECT_EQ(page->Steps, (QStringList{"enable 0", "enable 1", "reload", "back reverting=1"}));
    EXPECT_FALSE(form->Reverting);
    EXPECT_FALSE(form->Modified);
}

TEST_F(PageHostingTest, SubFrameBuiltInsideAPageLeavesTrackingOffUntilThePageHasLoaded) {
    auto page = std::make_unique<StepPage>(form.get(), true);
    EXPECT_FALSE(page->TrackingAfterSubFrame);
    EXPECT_EQ(page->SubFrame->Loads, 1);
    EXPECT_TRUE(form->ChangeTracking);
}

// Each value is replaced by section and key, as in "Kunde.LabelKunde". The section named in the
// list and [Version], which is not in it, keep their values; line ends and blank lines stay too.
TEST(FixtureLanguageTest, EveryTextBecomesItsSectionAndKey) {
    const std::string shipped =
        "[Version]\r\nVers=2.2\r\n\r\n[Kunde]\r\nLabelKunde=Kunde\r\n[TypText]\r\nQXTYP_IP=IP\r\n";
    EXPECT_EQ(FixtureLanguageText(shipped, {"TypText"}), "[Version]\r\nVers=2.2\r\n\r\n[Kunde]\r\nLabelKunde="
                                                         "Kunde.LabelKunde\r\n[TypText]\r\nQXTYP_IP=IP\r\n");
}

} // namespace
