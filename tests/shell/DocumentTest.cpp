/*
 * Takes a configuration document through its life in the main window: new, edit, save, close,
 * open, import of older formats, lock, and the checks made before a save. The fixture gives the
 * form a three-node tree and a page factory that yields a one-field page. Input goes from that
 * field to WorkingImage on a node change or save, from there to a file in Daten, and back on open;
 * ReferenceImage is the snapshot that Back restores. Dialogs are answered by the test, so an
 * answer has to be set before the action that raises the dialog.
 */
#include "codec/ConfigFile.h"
#include "common/Scrambler.h"
#include "model/FieldText.h"
#include "shell/Formkundeneu.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"
#include "shell/PageFrame.h"
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/OldFormatFile.h"
#include "tests/codec/OldFormatFile.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A page that edits one word of the image and records what the main window asks of it. "x" is refused.
class RecordingPage : public PageFrame {
public:
    // One static list serves every page the factory makes, so calls can be read without holding a
    // page pointer. It outlives a test, which is why SetUp empties it.
    static inline QStringList Calls;

    // The object name carries the key index of the request, which lets a test tell which node's
    // page is up: "RecordingPage17" belongs to Kunde and "RecordingPage13" to System.
    RecordingPage(QWidget* owner, const PageRequest& request) : PageFrame(owner, "FrameNeutral") {
        setObjectName(QString("RecordingPage%1").arg(request.KeyIndex));
        edit_ = new QLineEdit(this);
        edit_->setObjectName("EditWert");
        // textEdited reports typing but not setText, so filling the field in LoadData does not
        // mark the document as modified.
        connect(edit_, &QLineEdit::textEdited, this, [] { MarkModified(); });
        // LoadData writes into edit_, so the field has to exist before the page is loaded.
        LoadPage();
    }

protected:
    void LoadData() override {
        Calls.append("load");
        edit_->setText(QString::number(MainForm->WorkingImage.SystemSettings.ZeitBisStoe));
    }
    void StoreData() override {
        Calls.append("store");
        // A refusal returns before the image is touched, so the previous number stays. Other text
        // that is no number is not refused; toInt turns it into 0.
        if (edit_->text() == "x") {
            Refuse("Ungültige Eingabe");
            return;
        }
        MainForm->WorkingImage.SystemSettings.ZeitBisStoe = edit_->text().toInt();
    }

private:
    QLineEdit* edit_;
};

// The record-area start of each configuration type in its file.
constexpr std::size_t RecordAreaStart[12] = {1844, 2056, 2152, 2004, 2140, 2236,
                                             1884, 1840, 1892, 1748, 1652, 1744};

// Reads a word stored low byte first: the bytes 10 06 give 0x0610. The casts to an unsigned byte
// keep values from 0x80 up from being sign-extended into the high half where char is signed.
std::uint16_t U16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// The counterpart of U16: 0x0610 is stored as 10 06. The string must already hold both bytes,
// since nothing is appended.
void PutU16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// A file of the given version word, with its checksum made right again.
std::string WithVersion(std::string bytes, std::uint16_t version) {
    // The version goes in before the sum is formed, so that the sum is taken over the changed
    // bytes.
    PutU16(bytes, ConfigFile::VersionOffset, version);
    const std::uint16_t length = U16(bytes, ConfigFile::LengthOffset);
    // The sum runs from the length word up to, but not including, the offset the length word
    // names, so bytes after that end do not count. It wraps at 16 bits: 0xFFFF plus a byte of 2
    // gives 1.
    std::uint16_t sum = 0;
    for (std::size_t i = ConfigFile::LengthOffset; i < length; ++i) {
        sum = static_cast<std::uint16_t>(sum + static_cast<std::uint8_t>(bytes[i]));
    }
    PutU16(bytes, ConfigFile::ChecksumOffset, sum);
    return bytes;
}

// The regions of the image, to name where two images differ.
#define KORVEL_REGION(name)                                                                                  \
    { #name, offsetof(ConfigImage, name), sizeof(ConfigImage::name) }
// Offset and size are in bytes from the start of ConfigImage, so a region can be compared as raw
// memory whatever its type.
struct Region {
    const char* name;
    std::size_t offset;
    std::size_t size;
};
// The macro takes name, offset and size from one token, so the three cannot drift apart. A member
// of ConfigImage that has no entry here is not compared by FirstDifference, so a new region needs
// a line of its own.
const Region Regions[] = {
    KORVEL_REGION(ImageHeader),         KORVEL_REGION(OptionText),        KORVEL_REGION(SystemName),
    KORVEL_REGION(TransferUserText),    KORVEL_REGION(SystemTypeWords),   KORVEL_REGION(PasswordTable),
    KORVEL_REGION(SystemWordsB),        KORVEL_REGION(AnnouncementNames), KORVEL_REGION(SystemSettings),
    KORVEL_REGION(BoardSlotTable),      KORVEL_REGION(SystemFlagsTail),   KORVEL_REGION(SmsFormatTable),
    KORVEL_REGION(IsdnPathBlock),       KORVEL_REGION(IsdnRemoteTable),   KORVEL_REGION(GsmPathBlock),
    KORVEL_REGION(GsmRemoteTable),      KORVEL_REGION(GprsText),          KORVEL_REGION(UmtsPathBlock),
    KORVEL_REGION(X31PathBlock),        KORVEL_REGION(IpPathBlock),       KORVEL_REGION(IpRemoteTable),
    KORVEL_REGION(AlarmBoxBlock),       KORVEL_REGION(IpLanBlock),        KORVEL_REGION(VpnTable),
    KORVEL_REGION(PstnPathBlock),       KORVEL_REGION(PstnRemoteTable),   KORVEL_REGION(PstnLineParams),
    KORVEL_REGION(NslTargetTable),      KORVEL_REGION(SmsTargetTable),    KORVEL_REGION(VoiceTargetTable),
    KORVEL_REGION(LineTable),           KORVEL_REGION(LineNslTable),      KORVEL_REGION(LineSmsTable),
    KORVEL_REGION(LineVoiceTable),      KORVEL_REGION(PortTable),         KORVEL_REGION(RoutineNslTable),
    KORVEL_REGION(RoutineSmsTable),     KORVEL_REGION(RoutineVoiceTable), KORVEL_REGION(RoutineTwoWayRecord),
    KORVEL_REGION(FaultCallTable),      KORVEL_REGION(SysMsgNslTable),    KORVEL_REGION(SysMsgSmsTable),
    KORVEL_REGION(SysMsgVoiceTable),    KORVEL_REGION(VirtualLineTable),  KORVEL_REGION(PppTargetTable),
    KORVEL_REGION(SingleDetectorBlock), KORVEL_REGION(PortForwardTable),  KORVEL_REGION(DhcpServerBlock),
    KORVEL_REGION(BitPatternTable),     KORVEL_REGION(VxrTargetTable),
};
#undef KORVEL_REGION

// The names of the regions in which the two images differ, "" when they are equal.
std::string FirstDifference(const ConfigImage& a, const ConfigImage& b) {
    // The regions are compared one by one instead of the whole image at once, so that a failing
    // test names the place. If SystemName and LineTable differ, the result is "SystemName
    // LineTable".
    std::string names;
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (const Region& region : Regions) {
        if (std::memcmp(x + region.offset, y + region.offset, region.size) != 0) {
            names += std::string(names.empty() ? "" : " ") + region.name;
        }
    }
    return names;
}

// A line of that area, function code and virtual line, everything else zero.
LineEntry Line(int area, int kind, int virtualLine = 0) {
    LineEntry line{};
    line.GroupKey = area;
    line.Kind = kind;
    line.Reference = virtualLine;
    return line;
}

// Gives the image the other one's save time, so that two images from different saves can be
// compared for everything else. The image is passed by value; the form's own one is not changed.
ConfigImage WithTimeStampOf(ConfigImage image, const ConfigImage& other) {
    image.SystemTypeWords.TimeStamp = other.SystemTypeWords.TimeStamp;
    return image;
}

// The file with the checksum and the time stamp of the save blanked.
std::string WithoutTimeStamp(std::string bytes) {
    // The four bytes of the save time follow directly on the two-byte version word.
    constexpr std::size_t TimeStampAt = ConfigFile::VersionOffset + 2; // the file offset of the save time
    // The checksum is blanked together with the time, since it changes whenever the time does.
    // Both calls put in as many zeros as they take out, so the length and the later offsets stay
    // the same.
    bytes.replace(ConfigFile::ChecksumOffset, 2, 2, '\0');
    bytes.replace(TimeStampAt, 4, 4, '\0');
    return bytes;
}

// Each test starts with a shown form, no document and an empty dialog record. The helpers act on
// real widgets with clicks and key presses, so the form's own handlers run in their usual order.
class DocumentTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        RecordingPage::Calls.clear();
        StartForm();
    }
    void TearDown() override { form.reset(); }

    // Also called in the middle of a test that needs a fresh form, for instance after the ini file
    // has changed. An ASSERT in here or in another helper ends only that helper, not the test that
    // called it.
    void StartForm() {
        // Assigning the new form alone would construct it while the old one is still alive; the
        // reset makes sure that the old one is gone first.
        form.reset();
        form = std::make_unique<TMainForm>(Directory(), QString());
        ASSERT_FALSE(form->ExitRequested);
        gui::ShowActive(form.get());
        form->PageFactory = [](TMainForm& owner, const PageRequest& request) -> PageFrame* {
            return new RecordingPage(owner.centralWidget(), request);
        };
        // The tree is replaced by three nodes with fixed texts, which ClickNode looks up. It is
        // expanded and shown because a mouse click needs an item with a visible rectangle.
        form->TreeView->clear();
        auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
        new QTreeWidgetItem(root, QStringList{"Kunde"});
        new QTreeWidgetItem(root, QStringList{"System"});
        new QTreeWidgetItem(root, QStringList{"Routinerufe"});
        form->TreeView->expandAll();
        form->TreeView->setVisible(true);
        // Drops whatever was recorded during the start, so that a test sees only the dialogs it
        // causes itself.
        dialogs.Clear();
    }

    QString DataPath(const QString& name) const { return Directory() + "/Daten/" + name; }

    // New through the button and the dialog, with the type (and IP type index) chosen by the user.
    void NewConfiguration(int type, int ipIndex = 0) {
        // The handler has to be in place before the button is clicked: the click does not return
        // until the modal dialog is closed. The type is set before the IP type, because the choice
        // of IP types depends on it.
        gui::WhenModal([type, ipIndex](QWidget* dialog) {
            gui::Find<QComboBox>(dialog, "CBoxType")->setCurrentIndex(type);
            gui::Find<QComboBox>(dialog, "CBoxIpTyp")->setCurrentIndex(ipIndex);
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
        });
        gui::Click(form->BitBtnNeu);
    }
    void ClickNode(const QString& text) {
        // value(0) gives a null pointer when nothing matches, so an unknown text fails the
        // assertion below instead of reading past an empty list.
        QTreeWidgetItem* item =
            form->TreeView->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(item, nullptr);
        const QRect rect = form->TreeView->visualItemRect(item);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget around it.
        QTest::mouseClick(form->TreeView->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Null while no page is shown; a test that goes on to use the field checks that first.
    QLineEdit* PageEdit() const {
        return form->ActiveFrame() ? form->ActiveFrame()->findChild<QLineEdit*>("EditWert") : nullptr;
    }
    void TypeIntoPage(const QString& text) {
        QLineEdit* edit = PageEdit();
        ASSERT_NE(edit, nullptr);
        // The loaded number is selected so that typing replaces it: a 7 typed over 0 gives "7" and
        // not "07" or "70".
        edit->selectAll();
        gui::TypeInto(edit, text);
    }
    // Save through the button; the save dialog gets `answer` when it is shown.
    void SaveAs(const QString& answer) {
        dialogs.AnswerFile(answer);
        gui::Click(form->BitBtnSpeichern);
    }
    void Trigger(const char* menuItem) { form->MenuItem(menuItem)->trigger(); }

    std::unique_ptr<TMainForm> form;
};

} // namespace

// Every type makes the same round trip: new, save, close, open, save again, open again. The first
// part checks names, states and the layout of the file, the last part that a second save changes
// nothing but the time and the checksum.
TEST_F(DocumentTest, NewSaveCloseOpenKeepsTheImageForEveryType) {
    const char* const extensions[12] = {"ISDN", "ISDNGSM", "ISDNIP",   "IPGSM", "PSTNGSM", "PSTNIP",
                                        "PSTN", "IPGPRS",  "ISDNGPRS", "IP",    "GSM",     "UMTSGSM"};
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        NewConfiguration(type);
        ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type);
        EXPECT_TRUE(form->Modified);
        EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
        EXPECT_TRUE(form->MenuItem("MenuDateiClose")->isEnabled());
        EXPECT_TRUE(form->windowTitle().contains(QString("Unbekannt   ") + extensions[type]));

        const QString path = DataPath(QString("Kunde%1.%2").arg(type).arg(extensions[type]));
        // The record is emptied so that the first entry after the save is the save dialog and not
        // something left from creating the document.
        dialogs.Clear();
        // The answer has no extension; the form adds the one of the type, so "Kunde3" for type 3
        // becomes Kunde3.IPGSM.
        SaveAs(DataPath(QString("Kunde%1").arg(type)));
        const ShownDialog& saveDialog = dialogs.Shown().front();
        EXPECT_EQ(saveDialog.kind, ShownDialog::Kind::SaveFile);
        EXPECT_EQ(saveDialog.directory, DataPath(""));
        EXPECT_EQ(saveDialog.fileName, QString("Unbekannt.") + extensions[type]);
        ASSERT_TRUE(QFile::exists(path)) << dialogs.MessageTexts().join("|").toStdString();
        EXPECT_FALSE(form->Modified);
        // A save takes the file name the user chose, without its extension, as the system name.
        EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde" + std::to_string(type));
        const ConfigImage saved = form->WorkingImage;

        const std::string bytes = TempDir::ReadFile(path.toStdString());
        // Two words stand directly before the record area; for type 0, whose area starts at 1844,
        // they are at 1840 and 1842. They count from the start of the area, must not decrease, and
        // must stay inside the length given in the file.
        const std::size_t start = RecordAreaStart[type];
        const std::uint16_t length = U16(bytes, ConfigFile::LengthOffset);
        const std::uint16_t s1 = U16(bytes, start - 4);
        const std::uint16_t s2 = U16(bytes, start - 2);
        EXPECT_GT(s1, 0);
        EXPECT_GE(s2, s1);
        EXPECT_LE(start + s2, length);
        // The length word does not cover the whole file: two zero bytes follow at the offset it
        // names.
        EXPECT_EQ(bytes[length], 0);
        EXPECT_EQ(bytes[length + 1], 0);

        Trigger("MenuDateiClose");
        EXPECT_FALSE(form->TreeView->isVisible());
        EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, 0);
        EXPECT_FALSE(form->MenuItem("MenuDateiSave")->isEnabled());
        // Closing has hidden the tree, so it is shown again as StartForm left it.
        form->TreeView->setVisible(true);

        dialogs.AnswerFile(path);
        gui::Click(form->BitBtnOeffnen);
        ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type)
            << dialogs.MessageTexts().join("|").toStdString();
        EXPECT_EQ(TextOf(form->WorkingImage.SystemName), TextOf(saved.SystemName));
        EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigSubType, saved.SystemTypeWords.ConfigSubType);
        EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, 2);
        EXPECT_FALSE(form->Modified);
        EXPECT_TRUE(form->windowTitle().contains(QString("Kunde%1   ").arg(type) + extensions[type]));

        // What was opened is saved and opened again unchanged.
        const ConfigImage opened = form->WorkingImage;
        dialogs.AnswerFile(path);
        Trigger("MenuDateiSave");
        // The second save has its own time, so the files are compared with time and checksum
        // blanked; any other byte that differs fails the test.
        EXPECT_EQ(WithoutTimeStamp(TempDir::ReadFile(path.toStdString())), WithoutTimeStamp(bytes));
        Trigger("MenuDateiClose");
        dialogs.AnswerFile(path);
        Trigger("MenuDateiOeffnen");
        // The form now holds the time of the second save. It is replaced by the first one, and an
        // empty result then means that every region in the table is equal.
        EXPECT_EQ(FirstDifference(WithTimeStampOf(form->WorkingImage, opened), opened), "");
    }
}

// The values 111 and 222 go in on two different nodes, with a node change between them, so the
// test can tell the last snapshot from the document's first state.
TEST_F(DocumentTest, BackRestoresTheImageOfTheLastNodeChange) {
    NewConfiguration(0);
    ClickNode("Kunde");
    ASSERT_NE(PageEdit(), nullptr);
    TypeIntoPage("111");
    EXPECT_TRUE(form->BitBtnBack->isEnabled());
    // Leaving the node stores the page and takes the new image as the snapshot. 111 is therefore
    // in ReferenceImage, and Back is off because there is nothing to restore yet.
    ClickNode("System");
    EXPECT_EQ(form->ReferenceImage.SystemSettings.ZeitBisStoe, 111);
    EXPECT_FALSE(form->BitBtnBack->isEnabled());
    TypeIntoPage("222");
    ASSERT_TRUE(form->BitBtnBack->isEnabled());
    // Emptied here so that the list below holds only what Back itself asked of the page.
    RecordingPage::Calls.clear();

    gui::Click(form->BitBtnBack);
    EXPECT_EQ(form->WorkingImage.SystemSettings.ZeitBisStoe, 111);
    EXPECT_EQ(PageEdit()->text(), "111");
    // Back loads the page without storing it first. A store would carry the 222 still in the field
    // into the image that has just been restored.
    EXPECT_EQ(RecordingPage::Calls, QStringList{"load"});
    // Back undoes the edits since the last node change, not those before it. The new configuration
    // has never been saved, so it still counts as modified.
    EXPECT_TRUE(form->Modified);
    EXPECT_FALSE(form->BitBtnBack->isEnabled());
}

TEST_F(DocumentTest, RefusedInputKeepsTheUserOnThePage) {
    NewConfiguration(0);
    ClickNode("Kunde");
    TypeIntoPage("x");
    // The click first makes the page store its field. The refusal of "x" stops the change, and
    // both the current item and the page go back to, or stay with, Kunde.
    ClickNode("System");
    EXPECT_EQ(form->TreeView->currentItem()->text(0), "Kunde");
    EXPECT_EQ(form->ActiveFrame()->objectName(), "RecordingPage17");
    EXPECT_TRUE(dialogs.MessageTexts().contains("Ungültige Eingabe"));
    // Pending events run first, so that the selection is read in its settled state.
    QApplication::processEvents();
    const QList<QTreeWidgetItem*> highlighted = form->TreeView->selectedItems();
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted[0]->text(0), "Kunde") << "the highlight stays with the page shown";
    // A valid number ends the refusal: the same click on System now goes through, and 5 reaches
    // the image.
    TypeIntoPage("5");
    ClickNode("System");
    EXPECT_EQ(form->ActiveFrame()->objectName(), "RecordingPage13");
    EXPECT_EQ(form->WorkingImage.SystemSettings.ZeitBisStoe, 5);
}

// Closing a modified document with Yes to the save question only closes it when that save
// succeeds. The cases stop the save at three points, in the page's store, in the save dialog and
// in the write, and let it pass in the last one.
TEST_F(DocumentTest, CloseKeepsTheDocumentUnlessTheSaveWentThrough) {
    struct Case {
        const char* name;
        const char* pageInput;
        std::optional<QString> saveAnswer; // none: no save dialog comes up; empty: it is cancelled
        bool closed;
    };
    // The failed write uses a folder that does not exist, so the dialog returns a path but no file
    // can be created there.
    const Case cases[] = {
        {"refused store", "x", std::nullopt, false},
        {"cancelled dialog", "7", "", false},
        {"failed write", "7", Directory() + "/keinOrdner/Kunde", false},
        {"saved", "7", DataPath("Kunde"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type 1 is used because a closed document reads as type 0; with type 0 the check below
        // could not tell open from closed.
        NewConfiguration(1);
        ClickNode("Kunde");
        TypeIntoPage(c.pageInput);
        dialogs.AnswerMessage(MsgResult::Yes);
        if (c.saveAnswer) {
            dialogs.AnswerFile(*c.saveAnswer);
        }
        Trigger("MenuDateiClose");
        EXPECT_EQ(form->Modified, !c.closed);
        EXPECT_EQ(form->LastResult, 0);
        EXPECT_EQ(form->ActiveFrame() == nullptr, c.closed);
        EXPECT_EQ(form->MenuItem("MenuDateiSave")->isEnabled(), !c.closed);
        EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, c.closed ? 0 : 1);
        // Three of the cases leave a modified document behind, the first one also a refused store.
        // Both flags are cleared by hand so that the second close goes through without a question
        // and the next case starts with no document.
        form->StoreError = false;
        form->GlobalFkt->ClearModifiedFlag();
        Trigger("MenuDateiClose");
    }
}

// A save that fails must leave the document modified, the snapshot as it was and the earlier file
// byte for byte intact. The two cases fail at different points: one target cannot be written at
// all, the other write breaks off part way.
TEST_F(DocumentTest, FailedWriteLeavesModifiedAndTheOldFile) {
    NewConfiguration(9);
    SaveAs(DataPath("Alt"));
    const std::string old = TempDir::ReadFile((dir / "Daten" / "Alt.IP"));
    ASSERT_FALSE(old.empty());
    struct Case {
        const char* name;
        // A document that already has a system name is saved under it without a dialog. Setting
        // the name to "Ordner" thus aims the save at Daten/Ordner.IP, which the first case has
        // made a folder.
        const char* systemName;
        std::function<void()> arrange;
        std::function<void()> restore;
    };
    // The file size limit holds for the whole process, so the old value is kept and put back;
    // otherwise later writes in this run would fail too.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const Case cases[] = {
        {"target path is a folder", "Ordner",
         [&] { std::filesystem::create_directory(dir / "Daten" / "Ordner.IP"); }, [] {}},
        {"file size limit below the file", "Alt",
         [&] {
             // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the
             // signal ignored, the write returns an error that the form can handle.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // Only the soft limit is lowered, so that the process may raise it again without
             // special rights. The record area of an IP file starts at 1748, so 1000 bytes cannot
             // hold the file.
             small.rlim_cur = 1000;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &saved); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickNode("Kunde");
        TypeIntoPage("9");
        ASSERT_TRUE(form->Modified);
        // The node click above has already taken its snapshot, so this copy is what ReferenceImage
        // must still be after the failed save.
        const ConfigImage snapshot = form->ReferenceImage;
        c.arrange();
        SetText(form->WorkingImage.SystemName, c.systemName);
        dialogs.Clear();
        gui::Click(form->BitBtnSpeichern);
        // The limit is lifted before the checks, so that nothing but the save itself runs under
        // it.
        c.restore();
        EXPECT_TRUE(form->Modified);
        EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
        EXPECT_EQ(std::memcmp(&form->ReferenceImage, &snapshot, sizeof snapshot), 0);
        EXPECT_TRUE(dialogs.MessageTexts().contains("Die Konfigurationsdatei kann nicht geöffnet werden."));
        // In the size limit case the target is Alt.IP itself, so this shows that a write that
        // breaks off does not damage the file already there.
        EXPECT_EQ(TempDir::ReadFile(dir / "Daten" / "Alt.IP"), old);
    }
}

// One valid file is given different version words and put in different places; its body stays the
// same. The outcome therefore depends only on the folder check and on the reader chosen by the
// version.
TEST_F(DocumentTest, OpenTakesFilesOfTheDataFolderAndDispatchesByVersion) {
    NewConfiguration(9);
    SaveAs(DataPath("Kunde"));
    const std::string file = TempDir::ReadFile(dir / "Daten" / "Kunde.IP");
    std::filesystem::create_directories(dir / "Daten" / "Unter");
    std::filesystem::create_directories(dir / "Anderswo");
    struct Case {
        const char* name;
        QString path;
        std::uint16_t version;
        bool loaded;
        QString message;
    };
    const QString outside = Directory() + "/Anderswo/Kunde.IP";
    const QString refused = "Die Konfigurationsdatei ist fehlerhaft oder hat ein ungültiges Format.";
    // The importers of the older formats know no configuration type 9.
    const QString unknownType = "Unbekannter Konfigurationstyp";
    // The digits of the version word are the version: 0x0431 is 4.31 and still takes the current
    // reader, while 0x0430 goes to an importer. That pair pins the border; 4.25, 3.29, 2.92 and
    // 2.91 are other versions handed to importers.
    const Case cases[] = {
        {"current format", DataPath("Kunde.IP"), 0x0610, true, ""},
        {"subfolder", DataPath("Unter/Kunde.IP"), 0x0610, true, ""},
        {"next after 4.30", DataPath("Kunde.IP"), 0x0431, true, ""},
        {"4.30", DataPath("Kunde.IP"), 0x0430, false, unknownType},
        {"4.25", DataPath("Kunde.IP"), 0x0425, false, unknownType},
        {"3.30", DataPath("Kunde.IP"), 0x0330, false, refused}, // its format byte is 2
        {"3.29", DataPath("Kunde.IP"), 0x0329, false, unknownType},
        {"2.92", DataPath("Kunde.IP"), 0x0292, false, unknownType},
        {"2.91", DataPath("Kunde.IP"), 0x0291, false, unknownType},
        {"outside", outside, 0x0610, false,
         "Kundendateien können nur aus dem Ordner \"Daten\" geöffnet werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is closed first, so that type 0 after the open means that nothing was
        // loaded, and 9 that the file was.
        Trigger("MenuDateiClose");
        form->TreeView->setVisible(true);
        // The checksum is formed anew for each version; otherwise the file could be refused as
        // damaged before its version matters.
        const std::string bytes = WithVersion(file, c.version);
        // All three places get the same bytes, so the case from outside can fail only because of
        // its path.
        TempDir::WriteFile(dir / "Daten" / "Kunde.IP", bytes);
        TempDir::WriteFile(dir / "Daten" / "Unter" / "Kunde.IP", bytes);
        TempDir::WriteFile(dir / "Anderswo" / "Kunde.IP", bytes);
        dialogs.Clear();
        dialogs.AnswerFile(c.path);
        Trigger("MenuDateiOeffnen");
        EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, c.loaded ? 9 : 0);
        EXPECT_EQ(form->MenuItem("MenuDateiClose")->isEnabled(), c.loaded);
        // The whole list is compared: a successful open shows no message at all, and a refused one
        // exactly one.
        EXPECT_EQ(dialogs.MessageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

// The open dialog's "Alle Kunden" shows the file of every configuration type, and each type has an
// entry of its own.
TEST_F(DocumentTest, OpenFilterListsEveryCustomerType) {
    const QStringList extensions{"ISDN",  "ISDNGSM", "ISDNIP",   "IPGSM", "PSTNGSM", "PSTNIP",
                                 "PSTN",  "IPGPRS",  "ISDNGPRS", "IP",    "GSM",     "UMTSGSM"};
    for (const QString& extension : extensions) {
        // Empty files are enough, because only their names are matched and none of them is opened.
        TempDir::WriteFile(dir / "Daten" / ("Kunde." + extension).toStdString(), "");
    }
    Trigger("MenuDateiOeffnen");
    ASSERT_EQ(dialogs.Shown().size(), 1U);
    const QStringList parts = dialogs.Shown()[0].filter.split('|');
    // The filter alternates label and pattern. One pair for all customers and twelve for the types
    // make 13 pairs, or 26 parts.
    ASSERT_EQ(parts.size(), 2 * (1 + extensions.size()));
    EXPECT_EQ(parts[0], "Alle Kunden");
    const QStringList patterns = parts[1].split(';');
    // The combined pattern is applied to the real folder instead of being compared as text, so the
    // order of its extensions does not matter. Both lists are sorted below for the same reason.
    QStringList shown = QDir(DataPath("")).entryList(patterns, QDir::Files);
    QStringList expected;
    for (const QString& extension : extensions) {
        expected << "Kunde." + extension;
    }
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    for (qsizetype i = 0; i < extensions.size(); ++i) {
        // Pair i stands at 2 + 2 * i: ISDN with i = 0 is in parts 2 and 3, UMTSGSM with i = 11 in
        // parts 24 and 25.
        EXPECT_EQ(parts[2 + 2 * i], "Kunden(*." + extensions[i] + ")");
        EXPECT_EQ(parts[3 + 2 * i], "*." + extensions[i]);
    }
}

// An empty file is refused as a damaged one is, and the open configuration stays.
TEST_F(DocumentTest, EmptyFileShowsTheDamagedFileMessageAndKeepsTheConfiguration) {
    NewConfiguration(9);
    SaveAs(DataPath("Kunde"));
    std::string damaged = TempDir::ReadFile(dir / "Daten" / "Kunde.IP");
    // One byte in the middle is changed and the checksum left as it was. An exclusive or with a
    // value other than zero changes the byte whatever it held before.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
    TempDir::WriteFile(dir / "Daten" / "Kaputt.IP", damaged);
    TempDir::WriteFile(dir / "Daten" / "Leer.IP", "");
    QStringList shown;
    for (const char* name : {"Kaputt.IP", "Leer.IP"}) {
        SCOPED_TRACE(name);
        dialogs.Clear();
        dialogs.AnswerFile(DataPath(name));
        Trigger("MenuDateiOeffnen");
        // Exactly one message per file, so that shown[0] belongs to Kaputt.IP and shown[1] to
        // Leer.IP in the comparison after the loop.
        ASSERT_EQ(dialogs.MessageTexts().size(), 1);
        shown << dialogs.MessageTexts();
        EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, 9);
        EXPECT_EQ(QString::fromStdString(std::string(TextOf(form->WorkingImage.SystemName))), "Kunde");
        EXPECT_TRUE(form->MenuItem("MenuDateiClose")->isEnabled());
    }
    EXPECT_EQ(shown[1], shown[0]);
}

// A 2.91 file is imported, marked modified at once and its announcement warning shown; a 3.30 file
// naming its device family opens unmodified.
TEST_F(DocumentTest, OpeningOlderFormatsImportsThem) {
    OldFormatFile old(0x0291, 0, 1760);
    old.U16(1352, old.Text1("0301234"));
    old.U16(8, old.Text2("0;1;1;1;"));
    LayoutBytes reference(10);
    reference.U16(8, 1);
    LayoutBytes routine(4);
    // The records are built from the inside out: storing one returns the value its owner refers to
    // it by. The reference record goes into the routine record, and that one is then entered in
    // the file at 1172.
    routine.U16(2, old.Record(reference));
    old.U16(1172, old.Record(routine));
    const auto oldBytes = old.File();
    TempDir::WriteFile(dir / "Daten" / "Alt.ISDN", std::string(oldBytes.begin(), oldBytes.end()));
    dialogs.AnswerFile(DataPath("Alt.ISDN"));
    // Answers the question for the device family with its first entry, which becomes family 1
    // below.
    dialogs.AnswerChoice(0);
    Trigger("MenuDateiOeffnen");
    EXPECT_EQ(TextOf(form->WorkingImage.IsdnPathBlock.WegNr), "0301234");
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Alt");
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
    EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, 1);
    EXPECT_TRUE(dialogs.MessageTexts().contains(
        QString::fromUtf8("Die Datei hat ein älteres Format. Bitte prüfen Sie die Ansagen.")));

    // The import has left the document modified. Clearing the flag lets the next open go ahead
    // without the save question.
    form->Modified = false;
    OldFormatFile later(0x0330, 0, 1844);
    later.U8(4, 2);
    later.U16(1392, later.Text1("0309876"));
    later.U16(8, later.Text2("0;1;1;1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2;0;0;0;0;"));
    const auto laterBytes = later.File();
    TempDir::WriteFile(dir / "Daten" / "Neu.ISDN", std::string(laterBytes.begin(), laterBytes.end()));
    dialogs.Clear();
    // No choice is prepared for this file: it names its family itself, so no question is expected
    // and the list of messages stays empty.
    dialogs.AnswerFile(DataPath("Neu.ISDN"));
    Trigger("MenuDateiOeffnen");
    EXPECT_EQ(TextOf(form->WorkingImage.IsdnPathBlock.WegNr), "0309876");
    EXPECT_FALSE(form->Modified);
    EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, 2);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{});
}

// Each key of the main window does what its menu entry does; Ctrl+S what the Save button does.
TEST_F(DocumentTest, ShortcutsDoWhatTheirEntriesDo) {
    static int reports = 0;
    // The initializer of a static runs only once per process, so the count is set back here for a
    // repeated run. Being static, it can be used in the lambda below without a capture.
    reports = 0;
    // The hook belongs to the class and not to this form, so it replaces the report window for
    // every form until it is reset at the end of the test.
    TMainForm::ShowReportWindow = [](TMainForm&) { ++reports; };
    // The window is made active before each key, because a shortcut fires only in the active
    // window and an earlier dialog may have taken the focus.
    const auto press = [this](QKeyCombination key) {
        gui::ShowActive(form.get());
        QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
    };
    NewConfiguration(1);
    SaveAs(DataPath("Tasten.ISDNGSM"));
    ClickNode("System");
    TypeIntoPage("7");
    ASSERT_TRUE(form->Modified);
    dialogs.Clear();

    // Save: written at once, as the Save button does (its note that no path is on), without the
    // save question or a name asked.
    press(Qt::CTRL | Qt::Key_S);
    // The effect of a key may come after keyClick has returned, so each step waits for its result
    // while events are processed.
    ASSERT_TRUE(WaitProcessingEvents([this] { return !form->Modified; }));
    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList{form->Texts.AllgText("MsgNoWayActiv") + " " + form->Texts.AllgText("MsgCfgIsStored")});
    // The one entry is the message checked above; a question or a save dialog would have added
    // another.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(form->WorkingImage.SystemSettings.ZeitBisStoe, 7);

    // Print: the configuration report.
    press(Qt::CTRL | Qt::Key_P);
    ASSERT_TRUE(WaitProcessingEvents([] { return reports == 1; }));

    // Open: the open dialog.
    dialogs.Clear();
    press(Qt::CTRL | Qt::Key_O);
    ASSERT_TRUE(WaitProcessingEvents([this] { return !dialogs.Shown().empty(); }));
    EXPECT_EQ(dialogs.Shown().front().kind, ShownDialog::Kind::OpenFile);

    // Help: the manual, which this folder lacks.
    dialogs.Clear();
    press(Qt::Key_F1);
    ASSERT_TRUE(WaitProcessingEvents([this] { return !dialogs.MessageTexts().isEmpty(); }));
    EXPECT_TRUE(dialogs.MessageTexts().front().contains("Dokumentation")) << dialogs.MessageTexts().front().toStdString();

    // New: the new configuration dialog.
    QString opened;
    // Set up before the key is pressed, because the dialog blocks once it is open. Closing it from
    // the handler lets the test go on.
    gui::WhenModal([&opened](QWidget* dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    press(Qt::CTRL | Qt::Key_N);
    ASSERT_TRUE(WaitProcessingEvents([&opened] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, "FormKndNeu");
    // Without this the lambda of this test would stay in place for the tests that follow.
    TMainForm::ShowReportWindow = nullptr;
}

TEST_F(DocumentTest, SaveNamesTheFileAfterTheSystemName) {
    NewConfiguration(3);
    // 75 characters are over the limit of 70. The name is cut to 69 and a '~' put at the end to
    // show the cut; the typed extension ".alt" gives way to the one of the type.
    const QString longName = QString(75, 'k');
    SaveAs(DataPath(longName + ".alt"));
    const QString stem = QString(69, 'k') + "~";
    EXPECT_EQ(QString::fromStdString(std::string(TextOf(form->WorkingImage.SystemName))), stem);
    EXPECT_TRUE(QFile::exists(DataPath(stem + ".IPGSM")));
    EXPECT_TRUE(dialogs.MessageTexts().contains(
        "Dateiname zu lang, er wird auf 70 Zeichen gekürzt, letzte Zeichen ist '~'"));

    // A system name from elsewhere (a device, a page) never leaves the data folder.
    SetText(form->WorkingImage.SystemName, "../../weg/Kunde");
    // The name was set directly in the image, which does not mark the document; the edit on the
    // page does, and that enables the Save button.
    ClickNode("Kunde");
    TypeIntoPage("3");
    dialogs.Clear();
    gui::Click(form->BitBtnSpeichern);
    // The document has a name, so it is saved under the adjusted one without asking the user.
    EXPECT_TRUE(std::none_of(dialogs.Shown().begin(), dialogs.Shown().end(), [](const ShownDialog& shown) {
        return shown.kind == ShownDialog::Kind::SaveFile;
    }));
    EXPECT_TRUE(QFile::exists(DataPath("_.._weg_Kunde.IPGSM")));
    EXPECT_FALSE(form->Modified);

    // Blanks at the end of a customer text do not stand before the extension.
    SetText(form->WorkingImage.SystemName, "IP Testanlage passt  ");
    ClickNode("Kunde");
    TypeIntoPage("4");
    gui::Click(form->BitBtnSpeichern);
    EXPECT_TRUE(QFile::exists(DataPath("IP Testanlage passt.IPGSM")));
    EXPECT_FALSE(QFile::exists(DataPath("IP Testanlage passt  .IPGSM")));
    // The history copy is named after the trimmed name too, so a copy and its file always match.
    EXPECT_EQ(form->NextHistoryCopyName(), DataPath("History/IP Testanlage passt.IPGSM.~1"));
    // So does the file a device's serial number stores at once.
    SetText(form->WorkingImage.SystemName, "Serie ");
    // With the Save button off there is no pending save, so the file below comes from storing the
    // serial number.
    form->BitBtnSpeichern->setEnabled(false);
    form->StoreDeviceSerialNumber("12345678");
    EXPECT_TRUE(QFile::exists(DataPath("Serie.IPGSM")));
}

// In service centre mode each save also leaves a numbered copy. The first save and the two in the
// loop make ~1 to ~3, so the next free number is 4.
TEST_F(DocumentTest, ServiceCentreSaveWritesNumberedHistoryCopies) {
    NewConfiguration(9);
    form->ServiceCenterMode = true;
    SaveAs(DataPath("Kunde"));
    for (int i = 0; i < 2; ++i) {
        ClickNode("Kunde");
        // The page has to be edited before every save, since the Save button does nothing for an
        // unmodified document.
        TypeIntoPage(QString::number(i));
        gui::Click(form->BitBtnSpeichern);
    }
    const QString history = DataPath("History/Kunde.IP.~");
    EXPECT_TRUE(QFile::exists(history + "1"));
    EXPECT_TRUE(QFile::exists(history + "3"));
    EXPECT_EQ(form->NextHistoryCopyName(), history + "4");
}

TEST_F(DocumentTest, SaveStopsAtALineCheck) {
    NewConfiguration(9);
    SaveAs(DataPath("Kunde"));
    ClickNode("Kunde");
    TypeIntoPage("4");
    auto& lines = form->WorkingImage.LineTable;
    lines[2].Kind = 2;
    lines[2].GroupKey = 5;
    lines[6].Kind = 4;
    lines[6].GroupKey = 5;
    dialogs.Clear();
    gui::Click(form->BitBtnSpeichern);
    // The check stops the save before the document is marked as saved, so the edit is not lost.
    EXPECT_TRUE(form->Modified);
    ASSERT_FALSE(dialogs.MessageTexts().isEmpty());
    EXPECT_EQ(dialogs.MessageTexts().first(), "5. Bereich: Mehrere Scharfschaltlinien, Linien 3/7");
}

TEST_F(DocumentTest, LockHidesTheLockItemAndDisablesThePage) {
    NewConfiguration(0);
    ClickNode("Kunde");
    // A new configuration is unsaved, so locking asks first; Abort leaves it unlocked. After the
    // save below the same menu item locks at once.
    dialogs.AnswerMessage(MsgResult::Abort);
    Trigger("MenuDateiSperren");
    EXPECT_EQ(form->WorkingOptionBlock.LockState, 0);
    SaveAs(DataPath("Kunde"));
    Trigger("MenuDateiSperren");
    EXPECT_EQ(form->WorkingOptionBlock.LockState, 1);
    EXPECT_FALSE(form->ActiveFrame()->isEnabled());
    // The lock is not an edit: it changes the lock state without making the document count as
    // modified.
    EXPECT_FALSE(form->Modified);
    Trigger("MenuDateiEntSperren");
    EXPECT_EQ(form->WorkingOptionBlock.LockState, 0);
    EXPECT_TRUE(form->ActiveFrame()->isEnabled());
}

TEST_F(DocumentTest, NewDialogOffersIpTypesByConfigurationType) {
    struct Case {
        int type;
        QStringList ipTypes; // empty: the list is hidden
    };
    const Case cases[] = {
        {0, {}},
        {2, {"Internet gesichert", "Intranet"}},
        {3, {"Internet gesichert", "Intranet", "Dual-IP"}},
        {10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TFormKundeNeu dialog(form.get());
        // isVisible is true only when the dialog itself is shown, so without this call the list
        // would count as hidden for every type.
        dialog.show();
        gui::Find<QComboBox>(&dialog, "CBoxType")->setCurrentIndex(c.type);
        QComboBox* ipTypes = gui::Find<QComboBox>(&dialog, "CBoxIpTyp");
        EXPECT_EQ(ipTypes->isVisible(), !c.ipTypes.isEmpty());
        if (!c.ipTypes.isEmpty()) {
            QStringList items;
            for (int i = 0; i < ipTypes->count(); ++i) {
                items.append(ipTypes->itemText(i));
            }
            EXPECT_EQ(items, c.ipTypes);
            EXPECT_EQ(ipTypes->currentIndex(), 0);
        }
    }
    // A second dialog is built for the texts, since each dialog of the loop is gone with its pass.
    TFormKundeNeu dialog(form.get());
    EXPECT_EQ(dialog.windowTitle(), "Neue Konfiguration");
    EXPECT_EQ(gui::ValueOf(&dialog, "ButtonKndAbb"), "Abbrechen");
}

// New stores the page and takes the snapshot before its dialog opens, so cancelling that dialog
// does not take those two steps back.
TEST_F(DocumentTest, NewAfterCancelStillTakesTheSnapshot) {
    NewConfiguration(0);
    ClickNode("Kunde");
    TypeIntoPage("77");
    // Guards the checks below: 77 is so far only in the field, so finding it in the snapshot
    // afterwards proves that New put it there.
    ASSERT_NE(form->ReferenceImage.SystemSettings.ZeitBisStoe, 77);
    // No answers the question whether to save the modified document; the cancel follows in the
    // dialog for the new configuration.
    dialogs.AnswerMessage(MsgResult::No);
    gui::WhenModal([](QWidget* dialog) { gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndAbb")); });
    gui::Click(form->BitBtnNeu);
    EXPECT_EQ(form->WorkingImage.SystemSettings.ZeitBisStoe, 77);
    EXPECT_EQ(form->ReferenceImage.SystemSettings.ZeitBisStoe, 77);
}

TEST_F(DocumentTest, SecondPasswordOfANewConfigurationComesFromTheSettings) {
    // Written after the form has started, so the value must be read when the configuration is
    // created and not kept from the start.
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Pwd]\r\nNeuKonfigPasswort2=Geheim\r\n");
    NewConfiguration(0);
    // The password is stored scrambled. Scrambling it a second time gives the plain text back, so
    // one function serves both directions; entry 1 is the second password.
    EXPECT_EQ(ScrambleBytes(TextOf(form->WorkingImage.PasswordTable[1].Password)), "Geheim");
}

TEST_F(DocumentTest, ConsistencyChecksNameTheFirstOffendingLineOrPort) {
    const LanguageTexts texts(form->LanguageFilePath());
    const auto allg = [&](const char* key) { return QString::fromStdString(texts.Text("Allg", key)); };
    // References into the form: the lambdas of the cases capture them and run later in the loop,
    // so the form must not be rebuilt in between.
    Global_Fkt& global = *form->GlobalFkt;
    ConfigImage& image = form->WorkingImage;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<QString()> check;
        QString expected;
    };
    // Each case is arranged, then checked. Table entries count from 0 and texts from 1, so
    // LineTable[3] is reported as 4 and PortTable[4] as 5.
    const Case cases[] = {
        {"kind 9 without partner",
         [&] {
             // Area 2 has a line of kind 9, but the other line in it is of kind 2, which is no
             // partner. The next case differs only in using kind 4, and the check is then content.
             image.LineTable[3] = Line(2, 9);
             image.LineTable[7] = Line(2, 2);
         },
         [&] { return global.CheckKind9LinePartners(true); }, allg("MsgMentalLockError") + "4"},
        {"kind 9 with partner",
         [&] {
             image.LineTable[3] = Line(2, 9);
             image.LineTable[7] = Line(2, 4);
         },
         [&] { return global.CheckKind9LinePartners(true); }, ""},
        {"port without area", [&] { image.PortTable[4].Function = 3; },
         [&] { return global.CheckPortsHaveTargets(true); }, allg("MsgPortBereichError") + "5"},
        {"port with area",
         [&] {
             // One set entry in the mask is enough to give the port an area; here it is the one at
             // index 15.
             image.PortTable[4].Function = 4;
             image.PortTable[4].Mask[15] = 1;
         },
         [&] { return global.CheckPortsHaveTargets(true); }, ""},
        {"virtual lines with the area option off",
         [&] {
             image.SystemSettings.MeldgartLock = 1;
             image.LineTable[0] = Line(1, 0, 2);
             image.LineTable[4] = Line(3, 0, 2);
         },
         [&] { return global.CheckVirtualLineConsistency(); }, " "},
        {"virtual line over two areas",
         [&] {
             image.SystemSettings.MeldgartLock = 1;
             form->WorkingOptionBlock.GroupOption = 1;
             image.LineTable[0] = Line(1, 0, 2);
             image.LineTable[4] = Line(3, 0, 2);
             image.LineTable[2] = Line(7, 0, 2); // sends nothing
             image.LineNslTable[2].Mode = 255;
         },
         [&] { return global.CheckVirtualLineConsistency(); },
         allg("MsgVirtBereich") + " \n" + allg("MsgVirtBereich1") + "1  " + allg("MsgVirtBereich2") + "2  " +
             allg("MsgVirtBereich3") + "1 \n" + allg("MsgVirtBereich1") + "5  " + allg("MsgVirtBereich2") +
             "2  " + allg("MsgVirtBereich3") + "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Image and options are cleared for every case, so that no line or option of the case
        // before has a say in the result.
        Clear(image);
        Clear(form->WorkingOptionBlock);
        c.arrange();
        EXPECT_EQ(c.check(), c.expected);
    }
    dialogs.Clear();
    Clear(image);
    image.LineTable[3] = Line(2, 9);
    // The argument selects the form of the answer: with true the text comes back as the result,
    // with false it is shown in a message and the result is just "Error".
    EXPECT_EQ(global.CheckKind9LinePartners(false), "Error");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{allg("MsgMentalLockError") + "4"});
}

TEST_F(DocumentTest, PathActivationAndUsedTargets) {
    Global_Fkt& global = *form->GlobalFkt;
    ConfigImage& image = form->WorkingImage;
    Clear(image);
    image.SystemTypeWords.ConfigType = 9;
    image.SystemTypeWords.ConfigSubType = 5;
    // All three are passed to IsAnyPathActive, which writes into them: with no active path the
    // second one becomes -1, and with TCP on the flag becomes 1.
    int first = 0;
    int second = 0;
    int flag = 0;
    EXPECT_FALSE(global.IsAnyPathActive(first, second, flag));
    EXPECT_EQ(second, -1);
    image.IpLanBlock.TcpActiv = 1;
    EXPECT_TRUE(global.IsAnyPathActive(first, second, flag));
    EXPECT_EQ(flag, 1);

    SetText(image.NslTargetTable[1].Name, "Leitstelle");
    SetText(image.NslTargetTable[4].Name, "Ersatz");
    // SMS and voice targets are in use by their name; a number alone is no target.
    SetText(image.VoiceTargetTable[31].Name, "Wache");
    SetText(image.VoiceTargetTable[3].Number1, "0301234");
    SetText(image.SmsTargetTable[6].Name, "Handy");
    SetText(image.SmsTargetTable[2].Number, "01701234");
    global.BuildUsedTargetIndexes();
    // The list starts at index 1, holds numbers that count from 1 and leaves no gaps: table
    // entries 1 and 4 give targets 2 and 5. NslRunningNumbers is the reverse, so target 5 has
    // running number 2.
    EXPECT_EQ(global.UsedNslTargets, (std::array<std::int32_t, 9>{0, 2, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(global.NslRunningNumbers[5], 2);
    EXPECT_EQ(global.UsedVoiceTargets[1], 32);
    EXPECT_EQ(global.UsedVoiceTargets[2], 0);
    EXPECT_EQ(global.UsedSmsTargets, (std::array<std::int32_t, 9>{0, 7, 0, 0, 0, 0, 0, 0, 0}));
    // The reverse of the list above: target 7 is the first SMS target in use, so entry 7 holds 1.
    EXPECT_EQ(global.SmsRunningNumbers, (std::array<std::int32_t, 9>{0, 0, 0, 0, 0, 0, 0, 1, 0}));
    image.SystemTypeWords.ConfigType = 7;
    // Target 2 names target 5, the entry at index 4, as its substitute. For type 7 a substitute is
    // not listed as a target of its own, so only 2 remains.
    image.NslTargetTable[1].SubstituteTarget = 5;
    global.BuildUsedTargetIndexes();
    EXPECT_EQ(global.UsedNslTargets, (std::array<std::int32_t, 9>{0, 2, 0, 0, 0, 0, 0, 0, 0}));
}

// With the SMS channel on, the format file is required before anything is written: the call fails
// with one message and leaves no file. With the channel off, the same call succeeds without it.
TEST_F(DocumentTest, SmsChannelNeedsTheFormatFile) {
    NewConfiguration(9);
    form->WorkingOptionBlock.SmsChannelOn = 1;
    dialogs.Clear();
    EXPECT_FALSE(form->GlobalFkt->StoreConfigurationFile(0, DataPath("Kunde.IP")));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Die SMS-Formatdatei wurde nicht gefunden."});
    EXPECT_FALSE(QFile::exists(DataPath("Kunde.IP")));
    form->WorkingOptionBlock.SmsChannelOn = 0;
    EXPECT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, DataPath("Kunde.IP")));
}

// The results fit blocks of eight lines per identifier, 9 to 16 for the second and 25 to 32 for
// the fourth. The 16-line option widens the first two to 1 to 16 and 17 to 32. The check returns
// true when a line that sends to the target lies outside its blocks.
TEST_F(DocumentTest, WopanTargetServesOnlyTheLinesOfItsIdentifiers) {
    ConfigImage& image = form->WorkingImage;
    struct Case {
        const char* name;
        int kind;
        int identifier; // the one identifier set, 0-3
        bool sixteenLines;
        bool lineNumbering;
        int position; // of the line sending to target 1, 1-256
        // Matters only with line numbering on: a line at position 5 with number 20 then counts as
        // 20, and without it as 5.
        int ownNumber;
        int slot;
        int mode;
        bool outside;
    };
    const Case cases[] = {
        {"identifier 2 with 16 lines serves line 17", 1, 1, true, false, 17, 0, 0, 0, false},
        {"identifier 2 with 16 lines serves line 32", 1, 1, true, false, 32, 0, 0, 0, false},
        {"identifier 2 with 16 lines misses line 5", 1, 1, true, false, 5, 0, 0, 0, true},
        {"identifier 2 with 16 lines misses line 33", 1, 1, true, false, 33, 0, 0, 0, true},
        {"identifier 2 serves line 9", 1, 1, false, false, 9, 0, 0, 0, false},
        {"identifier 2 misses line 17", 1, 1, false, false, 17, 0, 0, 0, true},
        {"identifier 1 with 16 lines serves line 16", 1, 0, true, false, 16, 0, 0, 0, false},
        {"identifier 3 with 16 lines still serves line 20", 1, 2, true, false, 20, 0, 0, 0, false},
        {"identifier 4 misses line 24", 1, 3, false, false, 24, 0, 0, 0, true},
        {"another type is never checked", 0, 1, true, false, 5, 0, 0, 0, false},
        {"a line without NSL messages", 1, 1, true, false, 5, 0, 0, 255, false},
        {"the line's own number counts with line numbering", 1, 1, true, true, 5, 20, 0, 0, false},
        {"its position counts without", 1, 1, true, false, 20, 5, 0, 0, false},
        {"own number outside", 1, 1, true, true, 20, 5, 0, 0, true},
        {"the last target slot", 1, 1, true, false, 5, 0, 7, 0, true},
        {"slots beyond the eighth name no target", 1, 1, true, false, 5, 0, 8, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(image);
        Clear(form->WorkingOptionBlock);
        NslTargetEntry& target = image.NslTargetTable[0];
        target.TargetKind = c.kind;
        target.KindOneFlags[KindOneWopan16Lines] = c.sixteenLines ? 1 : 0;
        SetText(target.Identifier[c.identifier], "123456");
        form->WorkingOptionBlock.LineNumbering = c.lineNumbering ? 1 : 0;
        // After the clearing every mode is 0, which counts as sending. All lines are set to 255,
        // sending nothing, so that the one line set up below decides the result.
        for (LineNslEntry& nsl : image.LineNslTable) {
            nsl.Mode = 255;
        }
        // Positions and own numbers count from 1 and are stored from 0: position 17 is entry 16.
        // An own number of 0 becomes -1.
        const std::size_t line = static_cast<std::size_t>(c.position - 1);
        image.LineTable[line].Address = c.ownNumber - 1;
        image.LineNslTable[line].Mode = c.mode;
        // Targets also count from 1, so this names the entry at index 0. Slot 7 is the last one
        // looked at; a target in slot 8 is stored but has no effect.
        image.LineNslTable[line].Target[c.slot] = 1;
        EXPECT_EQ(form->GlobalFkt->CheckTargetLineRanges(0), c.outside);
        EXPECT_FALSE(form->GlobalFkt->CheckTargetLineRanges(1)) << "no line sends to target 2";
    }
}

TEST_F(DocumentTest, ImportedTargetsLinkWhenTheirModeIsOne) {
    struct Case {
        int family;
        int linkMode;
        int linkOption;
    };
    // Family, mode and the expected option: the link is set for mode 1 only, and not even then for
    // family 3.
    const Case cases[] = {{0, 1, 1}, {2, 1, 1}, {3, 1, 0}, {0, 0, 0}, {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << ", link mode " << c.linkMode);
        form->WorkingOptionBlock.DeviceFamily = c.family;
        for (NslTargetEntry& target : form->WorkingImage.NslTargetTable) {
            target.LinkMode = c.linkMode;
            // The option starts with the opposite of the expected value, so a target that is left
            // untouched fails the check.
            target.LinkOption = 1 - c.linkOption;
        }
        form->DeriveNslTargetFlags();
        for (const NslTargetEntry& target : form->WorkingImage.NslTargetTable) {
            EXPECT_EQ(target.LinkOption, c.linkOption);
        }
    }
}

// A file of format 4.25, type 8 (ISDN + GPRS), with NSL target 0 in link mode 1 and target 1 in mode 0;
// built from the formats' layout tables.
std::string OldFile425() {
    OldFormatFile file(0x0425, 8, 1992);
    file.U8(20, 1);
    file.U16(8, file.Text2("0;1;1;1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;Kunde Alt;;;;;;;;;;;;;"));
    // Two target records are entered in neighbouring two-byte words: mode 1 at 708 as target 0 and
    // mode 0 at 710 as target 1.
    for (const int mode : {1, 0}) {
        auto target = OldFormatFile::Blank(120);
        OldFormatFile::Put(target, 0, file.Text2(mode == 1 ? "Eins" : "Null"), 2);
        // The mode is kept one bit up in this byte, so mode 1 is stored as 2.
        target[28] = static_cast<std::uint8_t>(mode << 1);
        file.U16(mode == 1 ? 708 : 710, file.Record(target));
    }
    const auto bytes = file.File();
    return {bytes.begin(), bytes.end()};
}

TEST_F(DocumentTest, ImportAsksForTheDeviceFamilyAndDerivesTheLinkOptions) {
    const struct {
        int choice;
        int family;
        int linkOption;
    } cases[] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        Trigger("MenuDateiClose");
        // Written anew for every pass, so that each import starts from the same old file.
        TempDir::WriteFile(dir / "Daten" / "Alt.ISDNGPRS", OldFile425());
        dialogs.Clear();
        dialogs.AnswerFile(DataPath("Alt.ISDNGPRS"));
        dialogs.AnswerChoice(c.choice);
        Trigger("MenuDateiOeffnen");
        ASSERT_TRUE(form->MenuItem("MenuDateiClose")->isEnabled()) << dialogs.MessageTexts().join("|").toStdString();
        ASSERT_FALSE(dialogs.Shown().empty());
        // The question is searched for by kind, because the open dialog and messages are in the
        // same record.
        const auto question = std::find_if(dialogs.Shown().begin(), dialogs.Shown().end(), [](const ShownDialog& d) {
            return d.kind == ShownDialog::Kind::Choice;
        });
        ASSERT_NE(question, dialogs.Shown().end());
        EXPECT_EQ(question->items, (QStringList{"QXA", "QXL", "VQX"}));
        EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, c.family);
        EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, 8);
        EXPECT_EQ(form->WorkingImage.NslTargetTable[0].LinkOption, c.linkOption);
        EXPECT_EQ(form->WorkingImage.NslTargetTable[1].LinkOption, 0);
        EXPECT_EQ(form->WorkingImage.ImageHeader.Version, 0);

        EXPECT_EQ(TextOf(form->WorkingImage.NslTargetTable[0].Name), "Eins");
    }
}

// A choice of -1 stands for a cancelled question. The file is opened all the same, and family 0
// marks the family as still unknown.
TEST_F(DocumentTest, AnImportWhoseFamilyQuestionIsCancelledStaysWithoutFamily) {
    TempDir::WriteFile(dir / "Daten" / "Alt.ISDNGPRS", OldFile425());
    dialogs.AnswerFile(DataPath("Alt.ISDNGPRS"));
    dialogs.AnswerChoice(-1);
    Trigger("MenuDateiOeffnen");
    ASSERT_TRUE(form->MenuItem("MenuDateiClose")->isEnabled());
    EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, 0);
}

namespace {

const QString FamilyQuestion =
    "Die Datei hat ein älteres Format ohne Gerätefamilie. Bitte wählen Sie die Gerätefamilie des Geräts.";
const QString FamilyMissing = "Die Konfiguration hat keine Gerätefamilie und wurde nicht gespeichert. "
                              "Bitte wählen Sie beim Speichern eine Gerätefamilie.";

// A 4.25 file opened with the family question cancelled, then changed on a page: such an import leaves the
// document unmodified, and the Save button saves only a modified document.
class ImportWithoutFamilyTest : public DocumentTest {
protected:
    void OpenWithoutFamilyAndEdit() {
        // The file has the SMS channel on: a save needs the shipped SMS format file.
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.fmt",
                                   dir / "KorvelNG.fmt", std::filesystem::copy_options::overwrite_existing);
        TempDir::WriteFile(dir / "Daten" / "Alt.ISDNGPRS", OldFile425());
        // Both answers are set before the click, since the open dialog and the family question
        // come up one after the other inside it.
        dialogs.AnswerFile(DataPath("Alt.ISDNGPRS"));
        dialogs.AnswerChoice(-1);
        gui::Click(form->BitBtnOeffnen);
        ASSERT_TRUE(form->MenuItem("MenuDateiClose")->isEnabled());
        ASSERT_EQ(form->WorkingOptionBlock.DeviceFamily, 0);
        ClickNode("Kunde");
        TypeIntoPage("7");
        ASSERT_TRUE(form->BitBtnSpeichern->isEnabled());
        // The dialogs of the opening are dropped, so that the tests count only those of the save.
        dialogs.Clear();
    }
    // Folders are listed as well as files, so a history folder created by a refused save would
    // show up too.
    QStringList DataFiles() const {
        return QDir(DataPath("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Returns copies, so the result stays valid when the record is cleared later.
    std::vector<ShownDialog> ShownOf(ShownDialog::Kind kind) const {
        std::vector<ShownDialog> shown;
        std::copy_if(dialogs.Shown().begin(), dialogs.Shown().end(), std::back_inserter(shown),
                     [kind](const ShownDialog& d) { return d.kind == kind; });
        return shown;
    }
};

} // namespace

TEST_F(ImportWithoutFamilyTest, SaveIsRefusedWhenTheFamilyQuestionIsCancelledAgain) {
    const struct {
        const char* way;
        std::function<void()> save;
        // The number of messages expected: the button shows only the refusal, while the menu first
        // asks whether to save and so has two.
        int messages;
    } ways[] = {
        {"Save button", [this] { gui::Click(form->BitBtnSpeichern); }, 1},
        {"Save menu, Yes to the save question",
         [this] {
             dialogs.AnswerMessage(MsgResult::Yes);
             Trigger("MenuDateiSave");
         },
         2},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // A new form for each way, so that the second one does not start with the modified
        // document of the first.
        StartForm();
        OpenWithoutFamilyAndEdit();
        const QStringList files = DataFiles();
        // The question comes again at the save, because the family is still 0; this cancels it a
        // second time.
        dialogs.AnswerChoice(-1);
        way.save();
        const std::vector<ShownDialog> questions = ShownOf(ShownDialog::Kind::Choice);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions.front().text, FamilyQuestion);
        EXPECT_EQ(questions.front().items, (QStringList{"QXA", "QXL", "VQX"}));
        ASSERT_EQ(dialogs.MessageTexts().size(), way.messages)
            << dialogs.MessageTexts().join("|").toStdString();
        EXPECT_EQ(dialogs.MessageTexts().last(), FamilyMissing);
        // The save ends before a file name is asked for. The checks below add that folder, old
        // file, edit and unknown family are all as before.
        EXPECT_TRUE(ShownOf(ShownDialog::Kind::SaveFile).empty());
        EXPECT_EQ(DataFiles(), files);
        EXPECT_EQ(TempDir::ReadFile(dir / "Daten" / "Alt.ISDNGPRS"), OldFile425());
        EXPECT_TRUE(form->Modified);
        EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
        EXPECT_EQ(form->WorkingImage.SystemSettings.ZeitBisStoe, 7);
        EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, 0);
    }
}

TEST_F(ImportWithoutFamilyTest, FamilyChosenAtTheSaveOpensAgainFromTheSavedFile) {
    OpenWithoutFamilyAndEdit();
    dialogs.AnswerChoice(2); // VQX, not the entry shown first
    gui::Click(form->BitBtnSpeichern);
    EXPECT_EQ(ShownOf(ShownDialog::Kind::Choice).size(), 1);
    EXPECT_FALSE(dialogs.MessageTexts().contains(FamilyMissing));
    EXPECT_FALSE(form->Modified);
    // Compared inside EXPECT_TRUE, so that a failure does not print the binary content of both
    // files.
    EXPECT_TRUE(TempDir::ReadFile(dir / "Daten" / "Alt.ISDNGPRS") != OldFile425()) << "the file is written";

    Trigger("MenuDateiClose");
    dialogs.Clear();
    dialogs.AnswerFile(DataPath("Alt.ISDNGPRS"));
    gui::Click(form->BitBtnOeffnen);
    ASSERT_TRUE(form->MenuItem("MenuDateiClose")->isEnabled())
        << dialogs.MessageTexts().join("|").toStdString();
    // The family is now in the file, so the open dialog is the only one; family 3 below is the
    // entry at position 2 chosen earlier.
    EXPECT_TRUE(dialogs.Shown().size() == 1 && dialogs.Shown().front().kind == ShownDialog::Kind::OpenFile)
        << "the saved file opens without a question or message";
    EXPECT_EQ(form->WorkingOptionBlock.DeviceFamily, 3);
    EXPECT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, 8);
    EXPECT_EQ(form->WorkingImage.SystemSettings.ZeitBisStoe, 7);
    EXPECT_TRUE(form->windowTitle().endsWith("VQX"));
}

TEST_F(DocumentTest, UnusableFormatFileStopsTheSaveWithOneMessage) {
    TempDir::WriteFile(dir / "KorvelNG.fmt", "[LINIE]\r\nDEFAULT=7\r\nFmt1=L1\r\nBsp1=l1\r\n");
    NewConfiguration(9);
    // The SMS channel is not yet on, so this save goes through despite the bad format file and
    // leaves a good file to compare with.
    SaveAs(DataPath("Kunde"));
    ASSERT_TRUE(QFile::exists(DataPath("Kunde.IP")));
    const std::string saved = TempDir::ReadFile(dir / "Daten" / "Kunde.IP");
    // Switched on so that a save would leave a history copy. Its absence at the end shows that the
    // format file is checked before the copy is made.
    form->ServiceCenterMode = true;
    ClickNode("Kunde");
    TypeIntoPage("7");
    form->WorkingOptionBlock.SmsChannelOn = 1;
    dialogs.Clear();
    gui::Click(form->BitBtnSpeichern);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Error Korvel.fmt Datei"});
    EXPECT_TRUE(form->Modified);
    EXPECT_EQ(TempDir::ReadFile(dir / "Daten" / "Kunde.IP"), saved);
    EXPECT_FALSE(QFile::exists(DataPath("History/Kunde.IP.~1")));
}

TEST_F(DocumentTest, SaveDialogDefaultsToTheTypeName) {
    // Searches from the end, because messages can follow the save dialog. Without a match it
    // returns an empty entry, so a missing dialog shows up in the checks instead of as a bad
    // access.
    const auto lastSaveDialog = [this] {
        const auto& shown = dialogs.Shown();
        const auto found = std::find_if(shown.rbegin(), shown.rend(), [](const ShownDialog& dialog) {
            return dialog.kind == ShownDialog::Kind::SaveFile;
        });
        return found == shown.rend() ? ShownDialog{} : *found;
    };
    struct Step {
        int type;
        const char* filter;
        const char* suffix;
    };
    // Every type has its own filter, also those the open dialog does not list.
    const Step steps[] = {{0, "Kunden(*.ISDN)|*.ISDN", "ISDN"},
                          {1, "Kunden(*.ISDNGSM)|*.ISDNGSM", "ISDNGSM"},
                          {3, "Kunden(*.IPGSM)|*.IPGSM", "IPGSM"},
                          {6, "Kunden(*.PSTN)|*.PSTN", "PSTN"},
                          {9, "Kunden(*.IP)|*.IP", "IP"},
                          {11, "Kunden(*.UMTSGSM)|*.UMTSGSM", "UMTSGSM"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.type);
        NewConfiguration(step.type);
        dialogs.Clear();
        SaveAs(DataPath(QString("Kunde%1").arg(step.type)));
        const ShownDialog shown = lastSaveDialog();
        EXPECT_EQ(shown.kind, ShownDialog::Kind::SaveFile);
        EXPECT_EQ(shown.filter, step.filter);
        EXPECT_EQ(shown.defaultSuffix, step.suffix);
        // Also a condition for the next step: an unmodified document lets New go ahead without the
        // save question.
        EXPECT_FALSE(form->Modified);
    }
}

TEST_F(DocumentTest, AlarmBoxConfigurationKeepsTheServiceCheckOnUntilExit) {
    TempDir::WriteFile(dir / "KorvelNG.ini", "[System]\r\nHlpDskChk=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\n");
    // The form from SetUp was started before the ini file was written, so a new one is needed to
    // read it.
    StartForm();
    form->FormActivate();
    ASSERT_EQ(form->Settings.HlpDskChk, 0);
    {
        TFormKundeNeu dialog(form.get());
        // The handler is called directly, so the dialog is never run and needs no answer; the
        // block around it ends its life before the checks.
        dialog.ButtonKndOKClick();
    }
    EXPECT_EQ(form->Settings.HlpDskChk, 1);
    // A further activation could read the 0 from the file again; the check after it makes sure
    // that the 1 stays.
    form->FormActivate();
    EXPECT_EQ(form->Settings.HlpDskChk, 1);
    // The file still holds 0: the check is switched on in memory only, and the user's setting is
    // back at the next start.
    EXPECT_NE(Settings().find("HlpDskChk=0"), std::string::npos);
}

TEST_F(DocumentTest, CommandLineFileIsLoadedWithOrWithoutQuotes) {
    NewConfiguration(9);
    SaveAs(DataPath("Kunde.IP"));
    ASSERT_TRUE(QFileInfo::exists(DataPath("Kunde.IP")));
    // The form of the fixture goes first, so that two main windows are not alive at once.
    form.reset();
    // The path comes first in quotes and then bare; both must lead to the same file, whose type 9
    // differs from the 0 of a form without a document.
    for (const QString& commandLine : {"\"" + DataPath("Kunde.IP") + "\"", DataPath("Kunde.IP")}) {
        TMainForm started(Directory(), commandLine);
        EXPECT_EQ(started.WorkingImage.SystemTypeWords.ConfigType, 9) << commandLine.toStdString();
    }
}
