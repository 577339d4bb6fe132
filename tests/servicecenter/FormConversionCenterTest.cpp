/*
 * Drives the service-center window through its real widgets and checks the result against the main
 * form, the files under dir and the recorded dialogs. A test calls Activate(), which returns the
 * window, or null when the table is refused, then clicks children found by object name. Expected
 * texts are mostly language keys, because these tests see the keys themselves as captions and
 * messages. Dialog answers are queued before the action that raises the question. Closing the
 * window clears the form's pointer at once, but the object goes only when the deferred delete is
 * delivered, so tests that look for it afterwards flush that event themselves.
 */
#include "tests/servicecenter/ServiceCentreFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace {

using Window = TFormConversion_Center;

class ConversionCenterTest : public ServiceCentreFixture {};

TEST_F(ConversionCenterTest, FirstStartCreatesFoldersTableAndWindow) {
    QPushButton* const toolButtons[] = {form->BitBtnSpeichern, form->BitBtnBack, form->BitBtnBeenden};
    // Taken before activation, because opening the window moves these buttons; the loop at the end
    // compares by the same index.
    std::vector<QRect> before;
    for (const QPushButton* button : toolButtons) {
        before.push_back(button->geometry());
    }
    Window* centre = Activate();
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(form->ServiceCenterMode);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Update"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "dbf" / "ConvCfg.dbf"));
    EXPECT_EQ(centre->size(), QSize(973, 373));
    EXPECT_EQ(centre->windowTitle(), "FormConversionCenter.FormName");

    auto* grid = gui::Find<QTableView>(centre, "DBGrid1");
    ASSERT_EQ(grid->model()->columnCount(), 16);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Only column 6 is hidden. It still counts in the model, so the last header is index 15 and
    // not 14.
    for (int column = 0; column < 16; ++column) {
        EXPECT_EQ(grid->isColumnHidden(column), column == 6) << column;
    }
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "FormConversionCenter.TitelStandort");
    EXPECT_EQ(grid->model()->headerData(15, Qt::Horizontal).toString(), "FormConversionCenter.TitelDatum");
    EXPECT_EQ(grid->columnWidth(8), 110);
    EXPECT_EQ(gui::Find<QRadioButton>(centre, "RadioButtonEmpf")->text(), "FormDatTrans.RadioEmpf");
    EXPECT_TRUE(gui::Find<QRadioButton>(centre, "RadioButtonEmpf")->isChecked());
    EXPECT_EQ(gui::Find<QRadioButton>(centre, "RadioButtonHelpdesk")->text(), "Helpdesk");
    EXPECT_FALSE(gui::Find<QRadioButton>(centre, "RadioButtonTerminal")->isVisible());
    EXPECT_FALSE(gui::Find<QPushButton>(centre, "ButtonTrennen")->isEnabled());
    const std::pair<const char*, int> timers[] = {{"TimerCfgData", 8000},    {"TimerKeepAlive", 8000},
                                                  {"TimerCtrl", 60000},      {"TimerUserRequest", 6000},
                                                  {"TimerDisconnet", 100},   {"TimerStoppImport", 200},
                                                  {"TimerAufbau", 20000}};
    for (const auto& [name, interval] : timers) {
        auto* timer = centre->findChild<QTimer*>(name);
        // Stops the test on a misspelled or absent timer, since the next two checks dereference
        // the pointer.
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), interval) << name;
        // The timers are configured with the window but must stay idle until something starts
        // them.
        EXPECT_FALSE(timer->isActive()) << name;
    }
    // Service-centre tool bar.
    // Places in the row of buttons: Neu's left plus steps of Neu to Oeffnen.
    const int left = form->BitBtnNeu->x();
    // The hidden Oeffnen button still reports its position, so it can serve as the measure. With
    // Neu at x 10 and Oeffnen at x 50 the step is 40, and Speichern, Back and Beenden are expected
    // at 50, 90 and 130.
    const int step = form->BitBtnOeffnen->x() - left;
    EXPECT_FALSE(form->BitBtnOeffnen->isVisible());
    EXPECT_FALSE(form->BitBtnDatentrans->isVisible());
    EXPECT_FALSE(form->MenuItem("MenuDateiNeu")->isVisible());
    EXPECT_EQ(form->BitBtnSpeichern->x(), left + step);
    EXPECT_EQ(form->BitBtnBack->x(), left + 2 * step);
    EXPECT_EQ(form->BitBtnBeenden->x(), left + 3 * step);
    // right() is the last pixel inside the button (left + width - 1), so "greater" lets two
    // buttons touch but not overlap.
    EXPECT_GT(form->BitBtnSpeichern->x(), form->BitBtnNeu->geometry().right()) << "no button covers another";
    EXPECT_FALSE(form->MenuItem("MenuBearbeitenDatentransfer")->isEnabled());

    std::vector<std::string> missing;
    for (const std::string& key : LanguageTexts::MissingKeys()) {
        if (key.starts_with("FormConversionCenter.") || key.starts_with("FormDatTrans.")) {
            missing.push_back(key);
        }
    }
    // front() on an empty vector would be undefined, but the streamed message is evaluated only
    // when the expectation fails, and then there is at least one key.
    EXPECT_TRUE(missing.empty()) << missing.front();

    gui::Click(gui::Find<QPushButton>(centre, "ButtonBeenden"));
    EXPECT_FALSE(form->ServiceCenterMode);
    EXPECT_EQ(form->ConversionCenterWindow, nullptr);
    // No event loop runs here, so the deferred delete has to be delivered by hand; without it
    // findChild would still see the closed window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->findChild<Window*>(), nullptr);
    EXPECT_TRUE(form->BitBtnOeffnen->isVisible());
    for (std::size_t i = 0; i < std::size(toolButtons); ++i) {
        EXPECT_EQ(toolButtons[i]->geometry(), before[i]) << "back in place: " << toolButtons[i]->objectName().toStdString();
    }
    EXPECT_GT(form->BitBtnSpeichern->x(), form->BitBtnHlpDsk->geometry().right());
    EXPECT_TRUE(form->MenuItem("MenuBearbeitenDatentransfer")->isEnabled());
}

TEST_F(ConversionCenterTest, CloseBoxWithUnsavedChangesAndAbortKeepsTheWindow) {
    Window* centre = Activate();
    ASSERT_NE(centre, nullptr);
    form->Modified = true;
    // Queued before close(), because the save question is asked and answered inside that call.
    dialogs.AnswerMessage(MsgResult::Abort);
    // QWidget::close() returns false when the close event is ignored, which is how the aborted
    // question shows up here.
    EXPECT_FALSE(centre->close());
    EXPECT_EQ(form->ConversionCenterWindow, centre);
    EXPECT_TRUE(form->ServiceCenterMode);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "the save question";

    // With nothing left to save, the second close goes through and ends the service-center mode.
    form->Modified = false;
    centre->close();
    EXPECT_FALSE(form->ServiceCenterMode);
}

TEST_F(ConversionCenterTest, BackgroundHidesAndTheMenuBringsTheWindowBack) {
    Window* centre = Activate();
    gui::Click(gui::Find<QPushButton>(centre, "ButtonHintergrund"));
    EXPECT_FALSE(centre->isVisible());
    EXPECT_TRUE(centre->Background);
    // Going to the background only hides the window, so the second activation must return the same
    // pointer and clear the Background flag.
    EXPECT_EQ(Activate(), centre) << "the window exists once";
    EXPECT_TRUE(centre->isVisible());
    EXPECT_FALSE(centre->Background);
    centre->AppendConnectionInfo("Zeile");
    EXPECT_EQ(gui::Find<QTextEdit>(centre, "RichEditVerbInfos")->toPlainText(), "Zeile");
    gui::Click(gui::Find<QPushButton>(centre, "ButtonDelInfo"));
    EXPECT_EQ(gui::Find<QTextEdit>(centre, "RichEditVerbInfos")->toPlainText(), "");
}

TEST_F(ConversionCenterTest, UpdateFilesInNameOrderAtMostTen) {
    std::filesystem::create_directories(dir / "Update");
    // Written out of name order, so a menu that listed the files as they were created would fail
    // the checks below.
    for (const char* name : {"u09.ini", "u01.ini", "u05.ini", "u02.ini", "u03.ini", "u04.ini", "u06.ini", "u07.ini",
                             "u08.ini", "u10.ini", "ein_zu_langer_name.ini"}) {
        TempDir::WriteFile(dir / "Update" / name, "[Kunde]\r\n");
    }
    // A directory inside Update must not take up one of the ten places or cause the message.
    std::filesystem::create_directories(dir / "Update" / "Ordner");
    Window* centre = Activate();
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << "ten files and one name longer than the column";
    for (int k = 1; k <= 10; ++k) {
        auto* entry = centre->PopupMenuUpdate->findChild<QAction*>(QString("Datei%1").arg(k));
        // The arguments pad k to two digits in base 10 with zeros: 1 gives "u01.ini" and 10 gives
        // "u10.ini".
        EXPECT_EQ(entry->text(), QString("u%1.ini").arg(k, 2, 10, QChar('0')));
        EXPECT_TRUE(entry->isVisible());
        // UpdateFileNames is used from index 1, in step with the action names Datei1 to Datei10,
        // so index 10 is the last file and not one past it.
        EXPECT_EQ(centre->UpdateFileNames[static_cast<std::size_t>(k)], entry->text());
    }
    EXPECT_EQ(centre->PopupMenuUpdate->findChild<QAction*>("None")->text(), "   ");

    // The list is checked again on a newly opened window, so the first one is closed and its
    // deferred delete delivered before the next activation.
    centre->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The eleventh name that fits. It sorts behind u10.ini, so the message appears while the first
    // ten keep their places.
    TempDir::WriteFile(dir / "Update" / "u11.ini", "[Kunde]\r\n");
    dialogs.Clear();
    centre = Activate();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Update File Error, max. Files 10"});
    EXPECT_EQ(centre->UpdateFileNames[10], "u10.ini");
}

// The refusal names the file and says why.
TEST_F(ConversionCenterTest, TableOfAnotherLayoutOpensNoWindow) {
    std::filesystem::create_directories(dir / "dbf");
    // 65 bytes is the size of a 32-byte header, one 32-byte field descriptor and the terminator.
    // The version byte alone must lead to the refusal.
    std::string memo(65, '\0');
    memo[0] = static_cast<char>(0x83); // dBASE III with memo
    // Room for the header, 17 field descriptors and the terminator, 32 + 544 + 1 = 577 bytes; the
    // grid has 16 columns.
    std::string overcounted(32 + 17 * 32 + 1, '\0');
    overcounted[0] = '\x03';
    // The missing records are a second defect, yet the expected reason is the field count, so that
    // check has to come before any reading of records.
    overcounted[4] = 5; // five records, none in the file
    // The header length is stored low byte first: 577 is 0x0241, so byte 8 becomes 0x41 and byte 9
    // becomes 0x02.
    overcounted[8] = static_cast<char>(overcounted.size() & 0xFF);
    overcounted[9] = static_cast<char>(overcounted.size() >> 8);
    // The ten-byte case carries the plain version byte 0x03 but is shorter than a 32-byte header,
    // so it counts as unreadable and not as a wrong version.
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {memo, "FormConversionCenter.MsgTableVersion"},
        {std::string(10, '\x03'), "FormConversionCenter.MsgTableUnreadable"},
        {overcounted, "FormConversionCenter.MsgTableFieldCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir::WriteFile(dir / "dbf" / "ConvCfg.dbf", c.bytes);
        dialogs.Clear();
        EXPECT_EQ(Activate(), nullptr);
        EXPECT_FALSE(form->ServiceCenterMode);
        // Must be fatal, because the lines below index the first message.
        ASSERT_EQ(dialogs.MessageTexts().size(), 1);
        EXPECT_TRUE(dialogs.MessageTexts()[0].contains("FormConversionCenter.MsgTableError"));
        EXPECT_TRUE(dialogs.MessageTexts()[0].contains(
            QString::fromStdString((dir / "dbf" / "ConvCfg.dbf").string())));
        EXPECT_TRUE(dialogs.MessageTexts()[0].contains(c.reason)) << dialogs.MessageTexts()[0].toStdString();
        EXPECT_EQ(form->findChild<Window*>(), nullptr);
        // A refused table stays on disk byte for byte; it must not be replaced by a new empty one.
        EXPECT_EQ(TempDir::ReadFile(dir / "dbf" / "ConvCfg.dbf"), c.bytes);
    }
}

TEST_F(ConversionCenterTest, NavigatorInsertsPostsAndDeletesRows) {
    Window* centre = Activate();
    auto* grid = gui::Find<QTableView>(centre, "DBGrid1");
    gui::Click(gui::Find<QWidget>(centre, "DBNavigatorInsert"));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    centre->TableConVer.SetValue(ColStandort, "Nord");
    gui::Click(gui::Find<QWidget>(centre, "DBNavigatorPost"));
    gui::Click(gui::Find<QWidget>(centre, "DBNavigatorInsert"));
    centre->TableConVer.SetValue(ColStandort, "Alpha");
    gui::Click(gui::Find<QWidget>(centre, "DBNavigatorPost"));
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Nord was posted first, yet Alpha is in row 0: the grid is ordered by site and not by record
    // number.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "Alpha");
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the grid follows the posted row";
    // Selecting a grid row moves the table's cursor too, and the delete below acts on that cursor
    // row.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Nord");
    // Answers only the first delete question. The second click finds no queued answer, and the
    // default reply lets the delete proceed.
    dialogs.AnswerMessage(MsgResult::Abort);
    gui::Click(gui::Find<QWidget>(centre, "DBNavigatorDelete"));
    EXPECT_EQ(grid->model()->rowCount(), 2) << "cancelled";
    gui::Click(gui::Find<QWidget>(centre, "DBNavigatorDelete"));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(dialogs.MessageTexts().back(), "FormConversionCenter.MsgDelete");
    SiteTable reread;
    ASSERT_TRUE(reread.Open(dir / "dbf" / "ConvCfg.dbf"));
    // Deleting marks the record and does not remove it, so the file still holds two. Nord was
    // appended first and is record 0 here, although it stood in grid row 1.
    EXPECT_EQ(reread.RecordCount(), 2u);
    EXPECT_TRUE(reread.RowAt(0).Deleted);
}

// A box the service center causes, as it was shown: its text, the window that owns it and whether
// it is kept above stay-on-top windows. Each is answered with its default button.
struct ShownBox {
    QString Text;
    QWidget* Owner;
    bool OnTop;
};

// Stands in for the user while real message boxes are open. A modal box blocks its caller in a
// nested event loop, but timers still fire there, so the poll can record the box and click it
// away. An instance must exist before the action that opens a box, or that action would not
// return.
class ShownBoxes {
public:
    ShownBoxes() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The cast gives null when no modal widget is active or it is not a message box. A box
            // without a default button is left alone, as there is nothing to click.
            if (box && box->isVisible() && box->defaultButton()) {
                // Recorded before the click, since the click closes the box and its caller may
                // then destroy it. window() turns a parent that is a child widget into its
                // top-level window.
                Boxes.push_back({box->text(), box->parentWidget() ? box->parentWidget()->window() : nullptr,
                                 box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
                box->defaultButton()->click();
            }
        });
        poll_.start(5);
    }
    std::vector<ShownBox> Boxes;

private:
    // Declared after Boxes and therefore destroyed first, so the timer cannot call the lambda once
    // the vector is gone.
    QTimer poll_;
};

// The boxes after a delete and after a search (the row's customer file cannot be opened) belong to
// the stay-on-top service center and stand above it.
TEST_F(ConversionCenterTest, BoxesAfterADeleteOrASearchStandAboveTheWindow) {
    Window* centre = Activate();
    ASSERT_NE(centre, nullptr);
    // The precondition of the test: only above a stay-on-top owner does a box need the flag
    // itself.
    ASSERT_TRUE(centre->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (const char* site : {"A", "B", "C"}) {
        SiteValues values;
        values[ColStandort] = site;
        values[ColDateiname] = std::string("fehlt") + site;
        values[ColQXTyp] = form->TypeText(1).toStdString();
        ASSERT_TRUE(centre->Table->Append(values));
    }
    // The rows were appended through Table, so the cursor is set to A and the window brought in
    // line with it before the delete.
    centre->TableConVer.First();
    centre->ShowCursorRow();
    gui::ShowActive(centre);
    // From here on message boxes are real and modal, and the clicks below return only because
    // ShownBoxes answers them.
    ShowRealDialogs();
    ShownBoxes shown;
    gui::Click(gui::Find<QToolButton>(centre, "DBNavigatorDelete"));
    ASSERT_EQ(centre->TableConVer.Count(), 2);
    // With A deleted the cursor lands on B, whose missing file causes the second box.
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "B");
    // Kept as a baseline, so that the search has to add at least one box of its own.
    const std::size_t afterDelete = shown.Boxes.size();
    EXPECT_GE(afterDelete, 2u) << "the delete question and the box of the file that cannot be opened";
    centre->EditSurch->setText("C");
    gui::Click(centre->Image1);
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "C");
    EXPECT_GT(shown.Boxes.size(), afterDelete) << "the found row's file cannot be opened either";
    for (const ShownBox& box : shown.Boxes) {
        SCOPED_TRACE(box.Text.toStdString());
        EXPECT_EQ(box.Owner, centre);
        EXPECT_TRUE(box.OnTop);
    }
}

} // namespace
