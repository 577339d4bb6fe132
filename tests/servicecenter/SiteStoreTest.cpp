// Storing and deleting grid rows, whatever starts it: the duplicate check on every store, the
// question on every delete, and a grid that shows what the file holds after a failed write.
#include "tests/servicecenter/ServiceCentreFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The file cannot be written by this thread: read-only, and the override of file permissions
// that root has is dropped from the thread's effective capabilities while this lives.
class ReadOnlyFile {
public:
    // Sets the mode first, then reads the thread's capabilities into saved_ and installs a copy
    // with one bit cleared. saved_ itself stays unmodified, because the destructor installs it
    // again. The file must exist already: this overload of permissions throws when it cannot
    // change the mode.
    explicit ReadOnlyFile(const std::filesystem::path& path) : path_(path) {
        std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
        // The kernel reads the version before anything else. Version 3 carries 64 capability bits
        // in two 32-bit structures, hence the arrays of two.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        // CAP_DAC_OVERRIDE is number 1, so the mask clears the bit with value 2 in the first
        // structure. The permitted set keeps it, which is what lets the destructor raise it again.
        dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        ::syscall(SYS_capset, &header_, dropped);
    }
    // Undoes both steps. With perm_options::add the read bits set by the constructor remain, and
    // the owner's write bit joins them.
    ~ReadOnlyFile() {
        ::syscall(SYS_capset, &header_, saved_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }

private:
    std::filesystem::path path_;
    // Zeroed, so its pid is 0, which means the calling thread. Code on another thread would keep
    // its own capabilities.
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

// Three rows on path ISDN, A with 0301, B with 0302 and C with 0303. The tests drive the window's
// own buttons and cells, then compare the recorded messages and a fresh reading of the file.
class SiteStoreTest : public ServiceCentreFixture {
protected:
    void SetUp() override {
        ServiceCentreFixture::SetUp();
        centre = Activate();
        ASSERT_NE(centre, nullptr);
        grid = gui::Find<QTableView>(centre, "DBGrid1");
        for (const auto& [site, number] :
             {std::pair{"A", "0301"}, std::pair{"B", "0302"}, std::pair{"C", "0303"}}) {
            SiteValues values;
            values[ColStandort] = site;
            values[ColWeg] = "ISDN";
            values[ColRufnummer] = number;
            // The numbers differ, so no row collides with another until a test types a duplicate.
            ASSERT_TRUE(centre->Table->Append(values));
        }
        centre->TableConVer.First();
        centre->ShowCursorRow();
        gui::ShowActive(centre);
        // Comes last, so that a message shown during the setup is not counted by a test.
        dialogs.Clear();
    }
    std::filesystem::path TablePath() const { return dir / "dbf" / "ConvCfg.dbf"; }
    // Searches by site, because a title click can change the order and a place remembered earlier
    // may then belong to another row. Gives -1 when no row has the site.
    int PlaceOf(const std::string& site) const {
        for (int place = 0; place < centre->TableConVer.Count(); ++place) {
            if (Row(place, ColStandort) == site) {
                return place;
            }
        }
        return -1;
    }
    // Qt puts a cell editor directly under the viewport and deletes a closed one later, so a
    // hidden leftover can still be among the children. The visibility test skips it.
    QLineEdit* OpenEditor() const {
        for (auto* editor :
             grid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (editor->isVisible()) {
                return editor;
            }
        }
        return nullptr;
    }
    // Types the text into a cell of a row, as the user does: a click, a double click, the keys; the
    // editor stays open.
    void TypeIntoCell(const std::string& site, int column, const QString& text) {
        // A failed assertion here leaves this helper, not the test that called it.
        const int place = PlaceOf(site);
        ASSERT_GE(place, 0) << site;
        const QRect cell = grid->visualRect(grid->model()->index(place, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QLineEdit* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        // The keys replace the old text; without the selection they would be added to it, and 0302
        // would not become 0301.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        ASSERT_EQ(editor->text(), text);
    }
    // The numbers the file holds, by site.
    std::map<std::string, std::string> StoredNumbers() const {
        // A second table opened from disk shows what was really written, not what the window holds
        // in memory. Rows marked as deleted are still among the records and are skipped. Two rows
        // of one site would share a map entry, the later one winning.
        SiteTable stored;
        EXPECT_TRUE(stored.Open(TablePath()));
        std::map<std::string, std::string> numbers;
        for (std::size_t record = 0; record < stored.RecordCount(); ++record) {
            if (!stored.RowAt(record).Deleted) {
                numbers[stored.RowAt(record).Values[ColStandort]] = stored.RowAt(record).Values[ColRufnummer];
            }
        }
        return numbers;
    }
    void Press(const char* button) { gui::Click(gui::Find<QToolButton>(centre, button)); }

    TFormConversion_Center* centre = nullptr;
    QTableView* grid = nullptr;
};

// Comparing whole maps catches a lost, an added and a changed row alike.
const std::map<std::string, std::string> Untouched = {{"A", "0301"}, {"B", "0302"}, {"C", "0303"}};

// B given A's path and number is refused with its old number, whichever way its store starts.
TEST_F(SiteStoreTest, EveryStoreOfAnEditedRowRefusesADuplicatePath) {
    // Ways to leave or store the edited row. The lambdas run with B's editor still open, so the
    // store has to pick up the typed text as well.
    const struct {
        const char* name;
        std::function<void()> store;
    } paths[] = {
        {"post", [&] { Press("DBNavigatorPost"); }},
        {"insert",
         [&] {
             // Insert has to store B first. Cancel then gives up the new row, so the next pass
             // starts with three rows again.
             Press("DBNavigatorInsert");
             Press("DBNavigatorCancel");
         }},
        {"next row", [&] { Press("DBNavigatorNext"); }},
        {"first row", [&] { Press("DBNavigatorFirst"); }},
        {"title click", [&] { emit grid->horizontalHeader()->sectionClicked(ColStandort); }},
        {"search",
         [&] {
             QTest::keyClicks(centre->EditSurch, "C");
             gui::Click(centre->Image1);
             centre->EditSurch->clear();
         }},
        {"click on another row",
         [&] {
             // The place of C is looked up at the moment of the click, since the title click
             // earlier in the table may have sorted the rows.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(PlaceOf("C"), ColStandort)).center());
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        // ISDN with 0301 belongs to A. The same edit works on every pass because the refusal
        // before it gave B its 0302 back.
        TypeIntoCell("B", ColRufnummer, "0301");
        dialogs.Clear();
        path.store();
        // The grid hands an editor's text over on the next turn of the event loop.
        QCoreApplication::processEvents();
        // The whole list is compared, so a second message for one store fails as well.
        EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgRecordError"});
        EXPECT_EQ(StoredNumbers(), Untouched);
        // An edit left pending would leak into the next pass.
        EXPECT_EQ(centre->TableConVer.CurrentState(), SiteCursor::State::Browse);
    }
}

TEST_F(SiteStoreTest, ClosingTheWindowRefusesADuplicatePath) {
    TypeIntoCell("B", ColRufnummer, "0301");
    dialogs.Clear();
    gui::Click(centre->ButtonBeenden);
    ASSERT_EQ(Centre(), nullptr);
    // Runs the postponed destruction now, so that a store done while the window goes away has
    // happened before the messages and the file are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asks for the message among others, since closing may show more than this one.
    EXPECT_TRUE(dialogs.MessageTexts().contains("FormConversionCenter.MsgRecordError"))
        << dialogs.MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(StoredNumbers(), Untouched);
}

// "−" asks before a row goes, in every order and after a search; a refused question keeps it.
TEST_F(SiteStoreTest, EveryDeleteAsks) {
    // Steps that bring the grid into a different state before the delete: a title click for each
    // column, then a sort by site followed by a search.
    std::vector<std::function<void()>> before;
    for (int column = 0; column < static_cast<int>(SiteFieldCount); ++column) {
        before.emplace_back([this, column] { emit grid->horizontalHeader()->sectionClicked(column); });
    }
    before.emplace_back([this] {
        emit grid->horizontalHeader()->sectionClicked(ColStandort);
        QTest::keyClicks(centre->EditSurch, "B");
        gui::Click(centre->Image1);
        centre->EditSurch->clear();
    });
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        before[i]();
        dialogs.Clear();
        // The answer has to be ready before the press, because the question is asked while the
        // click is handled.
        dialogs.AnswerMessage(MsgResult::Abort);
        Press("DBNavigatorDelete");
        // On an empty list value(0) gives an empty string, so a missing question fails the
        // comparison instead of ending the run.
        EXPECT_EQ(dialogs.MessageTexts().value(0), "FormConversionCenter.MsgDelete");
        EXPECT_EQ(centre->TableConVer.Count(), 3);
        EXPECT_EQ(StoredNumbers(), Untouched);
    }
    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Ok);
    // One accepted question after all the refused ones: the grid goes from 3 rows to 2, and the
    // file with it.
    Press("DBNavigatorDelete");
    EXPECT_EQ(dialogs.MessageTexts().value(0), "FormConversionCenter.MsgDelete");
    EXPECT_EQ(centre->TableConVer.Count(), 2);
    EXPECT_EQ(StoredNumbers().size(), 2u);
}

// A post the file refuses leaves the grid with what the file holds.
TEST_F(SiteStoreTest, FailedWriteShowsWhatTheFileHolds) {
    // Lives until the end of the test, so both posts below meet the same locked file.
    const ReadOnlyFile readOnly(TablePath());
    // The site changes and the number stays 0302, so the duplicate check has nothing to refuse and
    // the store gets as far as the write.
    TypeIntoCell("B", ColStandort, "Bneu");
    dialogs.Clear();
    Press("DBNavigatorPost");
    EXPECT_TRUE(dialogs.MessageTexts().value(0).startsWith("FormConversionCenter.MsgTableWriteError"));
    EXPECT_EQ(PlaceOf("Bneu"), -1) << "the grid shows a value the file does not hold";
    EXPECT_GE(PlaceOf("B"), 0);
    // The second half does the same with a new row instead of a changed one.
    Press("DBNavigatorInsert");
    centre->TableConVer.SetValue(ColStandort, "D");
    dialogs.Clear();
    Press("DBNavigatorPost");
    EXPECT_TRUE(dialogs.MessageTexts().value(0).startsWith("FormConversionCenter.MsgTableWriteError"))
        << "a read-only file is not replaced either";
    EXPECT_EQ(PlaceOf("D"), -1) << "a row the file does not hold";
    // The cursor and the grid's model are counted separately, as a row left over in either would
    // show up there.
    EXPECT_EQ(centre->TableConVer.Count(), 3);
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

} // namespace
