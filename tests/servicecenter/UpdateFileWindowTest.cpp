/*
 * Applies update files to a loaded configuration and checks what becomes of the working records,
 * the page on view and the modified state. A row of the service centre names an ini file in the
 * folder Update; the button stores the row, asks, writes the file's values into the records and
 * reloads the page. Most tests compare the records before and after and read the recorded
 * messages, so those have to be cleared before the step under test. One test takes the result
 * through saving and reopening for twelve types, and the last covers the menu that fills in the
 * file name.
 */
#include "pages/Pages.h"
#include "pages/system/Framekunde.h"
#include "tests/servicecenter/ServiceCentreFixture.h"
#include "widgets/Edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

#include <cstring>
#include <sstream>

namespace {

// A customer file "nord" loaded through its row, the customer page on view, and update files in
// the folder Update.
class UpdateFileWindowTest : public ServiceCentreFixture {
protected:
    // The order matters: the page factory must be in place before the tree node is selected, and
    // the customer file must exist before the row opens it.
    void SetUp() override {
        ServiceCentreFixture::SetUp();
        form->PageFactory = [](TMainForm& owner, const PageRequest& request) -> PageFrame* {
            // The assignment inside the expression also enters the page as the form's
            // CustomerPage, which EditText reads. Other kinds of page get none.
            return request.Kind == PageKind::Kunde ? owner.CustomerPage = new TFrame_Kunde(owner.centralWidget())
                                                   : nullptr;
        };
        std::filesystem::create_directories(dir / "Update");
        // The byte F6 is ö in Windows-1252. The escape ends there because the letter after it is
        // no hex digit.
        TempDir::WriteFile(dir / "Update" / "upd.ini", "[Kunde]\r\nName=Neuer Kunde\r\nOrt=K\xF6ln\r\n");
        // Two asterisks as a value count as nothing to set; the test of a file without effect
        // relies on that.
        TempDir::WriteFile(dir / "Update" / "leer.ini", "[Kunde]\r\nName=**\r\n");
        // The file's name has to agree with the row below: the stem is its ColDateiname, the
        // ending is the text of type 1 as in its ColQXTyp.
        WriteCustomerFile(dir / "Daten" / ("nord." + form->TypeText(1).toStdString()),
                          {1, "nord", "Kunde Nord", "0301"});
        centre = Activate();
        ASSERT_NE(centre, nullptr);
        SiteValues values;
        values[ColStandort] = "Nord";
        values[ColDateiname] = "nord";
        values[ColRufnummer] = "0301";
        values[ColWeg] = "ISDN";
        values[ColQXTyp] = form->TypeText(1).toStdString();
        values[ColUpdate] = "upd.ini";
        centre->Table->Append(values);
        centre->TableConVer.First();
        centre->OpenRowConfiguration();
        const QList<QTreeWidgetItem*> nodes =
            form->TreeView->findItems(form->Texts.TreeTexts[17], Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one node may carry the text, or the selection could land on another page.
        ASSERT_EQ(nodes.size(), 1);
        form->TreeView->setCurrentItem(nodes.front());
        ASSERT_NE(form->CustomerPage, nullptr);
        // Fixes the starting point: the page shows the old name and nothing is marked modified, so
        // a later change comes from the update.
        ASSERT_EQ(EditText("EditKndName"), "Kunde Nord");
        ASSERT_FALSE(form->Modified);
        form->Settings.LogLevel = 8;
        form->Trace().SetLevel(8);
        // The tests read the log file while the form is still alive, so lines must not wait in a
        // buffer.
        form->Trace().SetWriteDirect(true);
        dialogs.Clear();
    }

    QString EditText(const char* name) const { return gui::Find<Edit>(form->CustomerPage, name)->text(); }
    // Goes through the cursor, so the row passes the same duplicate check as a user's store and
    // can be refused.
    void SetRowUpdate(const std::string& name) {
        centre->TableConVer.SetValue(ColUpdate, name);
        centre->TableConVer.Post();
    }
    // The answer is set ahead of the click, which does not return before the question has been
    // dealt with.
    void ClickUpdate(MsgResult answer = MsgResult::Ok) {
        dialogs.AnswerMessage(answer);
        gui::Click(gui::Find<QPushButton>(centre, "ButtonUpdate"));
    }
    // Searches the whole log, and a line once written stays there. A check that something was not
    // traced therefore has to come before the first successful application in a test.
    bool Traced(const std::string& text) const {
        return TempDir::ReadFile(dir / "QX2Konf.log").find(text) != std::string::npos;
    }
    // The working records as bytes.
    std::string Records() const {
        // Image and option block one after the other, so a single changed byte in either makes two
        // results differ.
        std::string bytes(reinterpret_cast<const char*>(&form->WorkingImage), sizeof(ConfigImage));
        bytes.append(reinterpret_cast<const char*>(&form->WorkingOptionBlock), sizeof(OptionBlock));
        return bytes;
    }

    TFormConversion_Center* centre = nullptr;
};

TEST_F(UpdateFileWindowTest, AppliedFileChangesTheImageAndTheShownPageAndMarksModified) {
    // A copy, not a view into the record, because it has to outlast the update. The file does not
    // name the street, so it must come through unchanged.
    const std::string street(TextOf(form->WorkingOptionBlock.CustomerRecord.Street));
    ClickUpdate();
    // The question is the only message; a successful application adds none.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgCfgUpdate"});
    const CustomerRecord& customer = form->WorkingOptionBlock.CustomerRecord;
    EXPECT_EQ(TextOf(customer.CustomerName), "Neuer Kunde");
    EXPECT_EQ(TextOf(customer.City), "K\xF6ln") << "Windows-1252 in the record";
    EXPECT_EQ(TextOf(customer.Street), street);
    EXPECT_EQ(EditText("EditKndName"), "Neuer Kunde") << "the page on view reloaded";
    // The same city in the page's text: the single byte F6 of the record has become a proper ö.
    EXPECT_EQ(EditText("EditOrt"), QString::fromUtf8("Köln"));
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
    EXPECT_TRUE(form->BitBtnBack->isEnabled());
    EXPECT_TRUE(Traced("ConvTool Update laden: upd.ini"));
}

TEST_F(UpdateFileWindowTest, CancelledConfirmationAndAFileThatSetsNothing) {
    const std::string before = Records();
    // First half: the question is asked, and Abort leaves records, modified state and log as they
    // were.
    ClickUpdate(MsgResult::Abort);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgCfgUpdate"});
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(form->Modified);
    EXPECT_FALSE(Traced("ConvTool Update laden"));

    SetRowUpdate("leer.ini");
    // Called directly, so no question comes first. The result is true although nothing changed: it
    // tells that the file was usable, not that it set something, and the log line is written as
    // well.
    EXPECT_TRUE(centre->ApplyUpdateFile("leer.ini"));
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(form->Modified) << "an application that sets nothing marks nothing";
    EXPECT_TRUE(Traced("ConvTool Update laden: leer.ini"));
}

// A call number for a target without a name would set nothing the configuration keeps: it is not
// applied, the keys are named, and nothing is marked modified; with the name it is applied.
TEST_F(UpdateFileWindowTest, TargetNumberWithoutANameIsNamedAsNotApplied) {
    // Target 1 of the file is entry 0 of the table. Its name must be empty at the start, or the
    // first file would have a named target to work on.
    ASSERT_EQ(TextOf(form->WorkingImage.NslTargetTable[0].Name), "");
    TempDir::WriteFile(dir / "Update" / "nummer.ini",
                       "[Ziele]\r\nZiel1_Ruf_Adr1=0309999\r\nZiel1_Pollf=30\r\n");
    TempDir::WriteFile(dir / "Update" / "ziel.ini",
                       "[Ziele]\r\nZiel1_Name=Leitstelle\r\nZiel1_Ruf_Adr1=0309999\r\n");
    const std::string before = Records();
    EXPECT_TRUE(centre->ApplyUpdateFile("nummer.ini"));
    // Compared inside EXPECT_TRUE, so a failure does not print both records as raw bytes.
    EXPECT_TRUE(Records() == before) << "nothing set";
    EXPECT_FALSE(form->Modified);
    // The keys follow in the order they have in the file, separated by commas.
    const QString named = "FormConversionCenter.MsgUpdateNotApplied Ziel1_Ruf_Adr1, Ziel1_Pollf";
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{named});
    // The same text also goes into the window's own information field, where it stays after the
    // dialog is gone.
    EXPECT_TRUE(centre->RichEditVerbInfos->toPlainText().contains(named));

    dialogs.Clear();
    // The same number with a name beside it: now it reaches the first call number of entry 0, and
    // no key is reported.
    EXPECT_TRUE(centre->ApplyUpdateFile("ziel.ini"));
    EXPECT_EQ(TextOf(form->WorkingImage.NslTargetTable[0].CallNumber[0]), "0309999");
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
}

TEST_F(UpdateFileWindowTest, LockedConfigurationIsWrittenButNotMarkedModified) {
    // Locks the loaded configuration; the assertion makes sure the menu entry switched the lock on
    // and not off.
    form->MenuDateiSperrenClick();
    ASSERT_EQ(form->WorkingOptionBlock.LockState, 1);
    ClickUpdate();
    // Record and page take the new name just as in an unlocked configuration. The difference lies
    // in the modified state and in the two buttons that depend on it.
    EXPECT_EQ(TextOf(form->WorkingOptionBlock.CustomerRecord.CustomerName), "Neuer Kunde");
    EXPECT_EQ(EditText("EditKndName"), "Neuer Kunde");
    EXPECT_FALSE(form->Modified);
    EXPECT_FALSE(form->BitBtnSpeichern->isEnabled());
    EXPECT_FALSE(form->BitBtnBack->isEnabled());
}

TEST_F(UpdateFileWindowTest, MissingUnreadableOrNonPlainNameIsRefusedWithItsName) {
    // Lies next to the folder Update, so "../draussen.ini" leads to a file that exists. Its
    // refusal is then due to the name and not to a missing file.
    TempDir::WriteFile(dir / "draussen.ini", "[Kunde]\r\nName=Draussen\r\n");
    std::filesystem::create_directories(dir / "Update" / "sub");
    TempDir::WriteFile(dir / "Update" / "sub" / "u.ini", "[Kunde]\r\nName=Unterordner\r\n");
    // On Linux a backslash is an ordinary character, so this creates a file of that name directly
    // in Update, and the name has to be refused all the same.
    TempDir::WriteFile(dir / "Update" / "sub\\u.ini", "[Kunde]\r\nName=Backslash\r\n");
    std::filesystem::create_directories(dir / "Update" / "Ordner");
    // An edit on the page that is not stored: a reload would replace it.
    gui::Find<Edit>(form->CustomerPage, "EditFirma")->setText("ungespeichert");
    // Setting the text may have marked the configuration modified. The flag is reset so that the
    // checks below see what the update does.
    form->ClearBackAndModified();
    const std::string before = Records();
    // The first name has no file behind it, the next three have one but are not plain names, and
    // the last two are folders.
    for (const char* name : {"fehlt.ini", "../draussen.ini", "sub/u.ini", "sub\\u.ini", "Ordner", ".."}) {
        SCOPED_TRACE(name);
        SetRowUpdate(name);
        dialogs.Clear();
        ClickUpdate();
        // The question comes before the refusal, so the name is examined after the user has
        // agreed.
        EXPECT_EQ(dialogs.MessageTexts(), (QStringList{"FormConversionCenter.MsgCfgUpdate",
                                                       QString("FormConversionCenter.MsgNoFileUpdate: ") + name}));
        EXPECT_EQ(Records(), before);
        EXPECT_FALSE(form->Modified);
        EXPECT_EQ(EditText("EditFirma"), "ungespeichert") << "no reload";
        EXPECT_FALSE(centre->ApplyUpdateFile(name));
        EXPECT_EQ(centre->NoUpdateFileText(name), QString("FormConversionCenter.MsgNoFileUpdate: ") + name);
    }
    // An empty name is refused by the direct call as well, not just by the button.
    EXPECT_FALSE(centre->ApplyUpdateFile(""));
    EXPECT_FALSE(form->Modified);
    // Covers all names above at once, since the log is never emptied in between.
    EXPECT_FALSE(Traced("ConvTool Update laden"));
}

// Differs from an unusable name in two ways: no question is asked first, and the message carries
// no file name.
TEST_F(UpdateFileWindowTest, RowWithoutAFileShowsTheMessageWithoutAsking) {
    SetRowUpdate("");
    const std::string before = Records();
    ClickUpdate();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgNoFileUpdate"});
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(form->Modified);
}

TEST_F(UpdateFileWindowTest, DuplicatePathStopsTheButtonOutsideReadMode) {
    SiteValues other;
    other[ColStandort] = "Zweiter";
    other[ColRufnummer] = "0301";
    other[ColWeg] = "ISDN";
    // Goes straight to the table and not through the cursor, which is how a second row on ISDN
    // 0301 can exist beside Nord.
    centre->Table->Append(other);
    centre->TableConVer.Last(); // the later of the two rows on ISDN 0301
    SetRowUpdate("upd.ini");
    dialogs.Clear(); // its store was refused as well
    const std::string before = Records();
    // The button tries to store the row first. The refusal ends the click, so the question about
    // the update is never reached.
    ClickUpdate();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgRecordError"});
    EXPECT_EQ(centre->TableConVer.Value(ColRufnummer), "0301") << "the row keeps its own path";
    EXPECT_EQ(centre->TableConVer.Value(ColWeg), "ISDN");
    EXPECT_EQ(Records(), before);

    centre->TableConVer.Cancel();
    // The row still shares its path with Nord, but in read mode the click gets as far as the
    // question and the update is applied. The duplicate is thus no obstacle there.
    gui::Find<QCheckBox>(centre, "ChBoxReadModus")->setChecked(true);
    dialogs.Clear();
    ClickUpdate();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgCfgUpdate"});
    EXPECT_EQ(TextOf(form->WorkingOptionBlock.CustomerRecord.CustomerName), "Neuer Kunde");
}

// An update file that names target 1, applied with the Update button while another page is on view
// and saved: the target keeps the path, kind and KWOD box the targets page showed for it, and the
// page can be left.
class UpdateTargetsTest : public ServiceCentreFixture {
protected:
    // Registers the pages before the base class sets up its part, so that they are known by the
    // time a node is selected.
    void SetUp() override {
        RegisterConfigurationPages();
        ServiceCentreFixture::SetUp();
    }
    void ShowPage(int node) {
        const QList<QTreeWidgetItem*> nodes =
            form->TreeView->findItems(form->Texts.TreeTexts[node], Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodes.size(), 1);
        form->TreeView->setCurrentItem(nodes.front());
    }
    // What the targets page shows for target 1: its path, its kind and its KWOD box.
    QStringList TargetOneShown() {
        // Selecting the node brings the targets page into view and leaves it there. The last check
        // of the test below depends on that.
        ShowPage(16);
        QStringList shown;
        for (const char* name : {"CBoxWeg1", "CBoxTyp1"}) {
            // Taken as shown texts, so the state before and after can be compared without knowing
            // how the record encodes it.
            shown << gui::Find<QComboBox>(form.get(), name)->currentText();
        }
        shown << (gui::Find<QCheckBox>(form.get(), "ChBoxKwod1")->isChecked() ? "KWOD" : "-");
        return shown;
    }
};

TEST_F(UpdateTargetsTest, FieldsTheFileDoesNotNameStayAsTheyWere) {
    std::filesystem::create_directories(dir / "Update");
    TempDir::WriteFile(dir / "Update" / "ziel.ini",
                       "[Ziele]\r\nZiel1_Name=Leitstelle\r\nZiel1_ID=123456\r\nZiel1_Ruf_Adr1=0309999\r\n");
    TempDir::WriteFile(dir / "Update" / "zielip.ini",
                       "[Ziele]\r\nZiel1_Name=Leitstelle\r\nZiel1_ID=123456\r\nZiel1_Ruf_Adr1=10.1.2.3:9000\r\n");
    // Every type gets a new form and a customer file of its own, ziele0 to ziele11.
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        StartForm();
        // Removes the table of the previous type before the window opens. Otherwise First() could
        // land on an old row and open the wrong file.
        std::filesystem::remove_all(dir / "dbf");
        const std::string stem = "ziele" + std::to_string(type);
        const std::string file = stem + "." + form->TypeText(type).toStdString();
        WriteCustomerFile(dir / "Daten" / file, {type, stem, "Kunde", ""});
        TFormConversion_Center* centre = Activate();
        ASSERT_NE(centre, nullptr);
        SiteValues values;
        values[ColStandort] = "Ziele";
        values[ColDateiname] = stem;
        values[ColQXTyp] = form->TypeText(type).toStdString();
        // The first path of types 7, 9 and 11 takes addresses.
        values[ColUpdate] = type == 7 || type == 9 || type == 11 ? "zielip.ini" : "ziel.ini";
        centre->Table->Append(values);
        centre->TableConVer.First();
        centre->OpenRowConfiguration();
        // The reference for the comparison at the end, taken before any update has touched the
        // target.
        const QStringList before = TargetOneShown();
        // The file once more, the targets page not visited.
        ShowPage(17);
        form->ClearBackAndModified();
        // Opening the file again replaces the working records, so nothing the visited page may
        // have stored is left in them. The update then meets the values as they are in the file.
        ASSERT_EQ(form->OpenConfigurationFile(QString::fromStdString((dir / "Daten" / file).string())), 0);
        form->ShowOpenedConfiguration();
        dialogs.Clear();
        dialogs.AnswerMessage(MsgResult::Ok);
        gui::Click(gui::Find<QPushButton>(centre, "ButtonUpdate"));
        // Saved and opened once more, so the checks below look at what the file kept and not at
        // what was in memory.
        gui::Click(form->BitBtnSpeichern);
        ASSERT_FALSE(form->StoreError);
        ASSERT_EQ(form->OpenConfigurationFile(QString::fromStdString((dir / "Daten" / file).string())), 0);
        form->ShowOpenedConfiguration();
        EXPECT_EQ(std::string(TextOf(form->WorkingImage.NslTargetTable[0].Name)), "Leitstelle");
        EXPECT_EQ(TargetOneShown(), before);
        dialogs.Clear();
        // The targets page is on view after the comparison, so this stores that page. It must
        // accept the updated target without a message, or the user could not leave it.
        EXPECT_TRUE(form->StoreActiveFrame()) << dialogs.MessageTexts().join(" | ").toStdString();
        EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join(" | ").toStdString();
    }
}

class UpdateMenuTest : public ServiceCentreFixture {
protected:
    void SetUp() override {
        ServiceCentreFixture::SetUp();
        std::filesystem::create_directories(dir / "Update");
        for (const char* name : {"a.ini", "b.ini"}) {
            // A bare section is enough, as these tests deal with the names of the files and not
            // with their content.
            TempDir::WriteFile(dir / "Update" / name, "[Kunde]\r\n");
        }
        centre = Activate();
        ASSERT_NE(centre, nullptr);
        for (const char* site : {"Nord", "Sued"}) {
            SiteValues values;
            values[ColStandort] = site;
            centre->Table->Append(values);
        }
        // The cursor starts on Nord, so the right click on the second row has to move it.
        centre->TableConVer.First();
        centre->ShowCursorRow();
        grid = gui::Find<QTableView>(centre, "DBGrid1");
    }
    // Finds an entry by its object name, not by the text it shows.
    QAction* Entry(const char* name) const { return centre->PopupMenuUpdate->findChild<QAction*>(name); }
    // A right click on a cell of the grid.
    void RightClick(int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        // Sent as a context menu event of its own, because a right click simulated with QTest does
        // not produce one. It needs the place in the viewport and on the screen, and sendEvent
        // returns after it has been handled, so the menu can be checked at once.
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &event);
    }

    TFormConversion_Center* centre = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(UpdateMenuTest, RightClickInTheUpdateColumnOffersTheFilesAndAnEntryFillsTheRow) {
    // Comes first, while the menu has not been opened yet; afterwards it could be visible from an
    // earlier click.
    RightClick(1, ColLWVers);
    EXPECT_FALSE(centre->PopupMenuUpdate->isVisible()) << "only the Update column has the menu";
    RightClick(1, ColUpdate);
    EXPECT_TRUE(centre->PopupMenuUpdate->isVisible());
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Sued") << "the clicked row is the current one";
    // The second entry stands for b.ini. Its name appears in the cursor and in the grid before the
    // row is posted.
    Entry("Datei2")->trigger();
    EXPECT_EQ(centre->TableConVer.Value(ColUpdate), "b.ini");
    EXPECT_EQ(grid->model()->index(1, ColUpdate).data().toString(), "b.ini");
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, ColUpdate)) << "the cell stays current";
    centre->TableConVer.Post();
    // Reads the table's own record after the post, which shows that the value got past the cursor.
    EXPECT_EQ(centre->Table->RowAt(*centre->TableConVer.RecordNumber()).Values[ColUpdate], "b.ini");
    EXPECT_EQ(Row(0, ColUpdate), "") << "the other row keeps its column";

    Entry("None")->trigger();
    EXPECT_EQ(centre->TableConVer.Value(ColUpdate), "") << "three blanks are no file";
    dialogs.Clear();
    // An emptied column behaves like one never filled: the message comes without a question.
    gui::Click(gui::Find<QPushButton>(centre, "ButtonUpdate"));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgNoFileUpdate"});

    // Passes an action of another menu as the sender. The column is empty at this point, so a name
    // taken over by mistake would show.
    centre->Datei1Click(centre->PopupMenuWeg->actions().front());
    EXPECT_EQ(centre->TableConVer.Value(ColUpdate), "") << "a sender that is no entry of the menu";
    // A popup left open would outlast the checks and could take the input meant for other windows.
    centre->PopupMenuUpdate->close();
}

} // namespace
