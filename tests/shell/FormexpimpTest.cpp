/*
 * Runs the export and import dialog on real temporary folders and compares what lies in them
 * before and after a copy. A test writes customer files and WAV files, opens the dialog, picks
 * sources through a prepared file dialog answer, picks a target drive if needed and clicks Start.
 * Answers have to be queued before the click that asks for them, since the click runs the question
 * to its end. The drive list comes from a source set on the dialog class itself, so it is set
 * before a dialog opens and removed after each test. Besides the copies, the tests cover refused
 * targets and drives, announcement names that point out of their folder, overwrite questions and
 * the menu entry.
 */
#include "shell/Formexpimp.h"

#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <map>

namespace {

namespace fs = std::filesystem;

// For the types used with it here, this version means 50-byte entries in the name table. The
// older, narrower tables have their own test below.
constexpr std::uint16_t CurrentVersion = 0x0610;
// Read and write for the owner and nothing for group or others, the state expected of copied
// customer files.
constexpr fs::perms OwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
constexpr std::size_t ImageLength = 1400;

// A customer file: the image length, type and version words, some content, then the name table.
std::string CustomerFile(int configType, std::uint16_t version, const std::vector<std::string>& names,
                         std::size_t entrySize = 50) {
    // The file is two bytes longer than the length it stores, so the name table starts at 1402.
    // The length 1400 is 0x0578, stored low byte first as 78 05 at offsets 2 and 3.
    std::string bytes(ImageLength + 2, '\0');
    bytes[2] = static_cast<char>(ImageLength & 0xFF);
    bytes[3] = static_cast<char>(ImageLength >> 8);
    bytes[5] = static_cast<char>(configType);
    bytes[14] = static_cast<char>(version & 0xFF);
    bytes[15] = static_cast<char>(version >> 8);
    for (std::size_t i = 100; i < ImageLength; ++i) {
        // The filler depends on position and type, so shifted, cut or mixed-up content shows in a
        // comparison. At offset 100 in type 7 it is 707, kept as the low byte 195.
        bytes[i] = static_cast<char>(i * 7 + static_cast<std::size_t>(configType));
    }
    for (const std::string& name : names) {
        std::string entry = name;
        // Pads the name with zeros to the fixed width. A longer name would be cut and lose its
        // closing zero; the names in these tests are all shorter.
        entry.resize(entrySize, '\0');
        bytes += entry;
    }
    // One all-zero entry follows the last name, so a file without names still has a table of one
    // empty entry.
    return bytes + std::string(entrySize, '\0');
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int row = 0; row < list->count(); ++row) {
        items << list->item(row)->text();
    }
    return items;
}

// The files of a folder with their contents.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Looks at one level only: a subfolder appears as "<dir>" and its contents need a call of
        // their own. The map sorts by name, so the order in which the file system lists the
        // entries does not matter.
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? TempDir::ReadFile(entry.path()) : "<dir>";
    }
    return files;
}

// A program folder with customer files in "Daten" and their WAV files in "Ansagen"; a removable stick
// (a folder inside `outside`, so that nothing may appear beside it) among the drives.
class FormexpimpTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        fs::create_directories(Ansagen());
        fs::create_directories(stick);
        SetVolumes({{Folder(stick), "STICK", "vfat", DriveVolume::Kind::Removable}});
    }
    void TearDown() override {
        // The dialog goes before the main window it was given, and the volume source is removed
        // because it is shared by all dialogs and would reach into the next test.
        dialog.reset();
        TFormExp_Imp::SetVolumeSource(nullptr);
        PageHarness::TearDown();
    }

    void SetVolumes(std::vector<DriveVolume> volumes) {
        // The list is captured by value, so the source stays valid after the caller's vector is
        // gone.
        TFormExp_Imp::SetVolumeSource([volumes] { return volumes; });
    }
    fs::path Daten() const { return dir / "Daten"; }
    fs::path Ansagen() const { return dir / "Ansagen"; }
    // The dialog shows and returns folders with a closing slash, so expected paths are built the
    // same way.
    static QString Folder(const fs::path& folder) { return QString::fromStdString(folder.string() + "/"); }

    TFormExp_Imp& Open() {
        // A fresh dialog with nothing chosen. Recorded messages are kept, so a test that opens a
        // second one clears them itself where it counts them.
        dialog = std::make_unique<TFormExp_Imp>(form.get());
        dialog->show();
        return *dialog;
    }
    // The user picks the files in the open dialog.
    void ChooseSources(const fs::path& folder, const QStringList& names) {
        QStringList paths;
        for (const QString& name : names) {
            paths << Folder(folder) + name;
        }
        // Several files travel as one answer, one path per line, and it must be waiting before the
        // click opens the file dialog.
        dialogs.AnswerFile(paths.join('\n'));
        gui::Click(dialog->ButtonQuelle);
    }
    // The user picks a drive in the drive list.
    void ChooseDrive(int index) {
        dialog->DriveComboBox->setCurrentIndex(index);
        // Qt sends activated only when the user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand.
        emit dialog->DriveComboBox->activated(index);
    }
    // Entry 0 of the drive list is the home folder, so the first volume, the stick, is entry 1.
    void ChooseStick() { ChooseDrive(1); }

    TempDir outside;
    // Built from `outside`, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    fs::path stick = outside / "stick";
    std::unique_ptr<TFormExp_Imp> dialog;
};

TEST_F(FormexpimpTest, ExportThenImportBringsFilesAndAnnouncementsBackUnchanged) {
    // Three types, one of them with an old version and 21-byte names, so the copy must find the
    // announcements in both table widths.
    const std::map<std::string, std::string> customers{
        {"Bank.IPGPRS", CustomerFile(7, CurrentVersion, {"Alarm", "Feuer"})},
        {"Alt.ISDNGSM", CustomerFile(1, 0x0404, {"Kurz"}, 21)},
        {"Lager.GSM", CustomerFile(10, CurrentVersion, {"Einbruch"})},
    };
    const std::map<std::string, std::string> wavs{{"Alarm.wav", "RIFF alarm"},
                                                  {"Feuer.wav", "RIFF feuer"},
                                                  {"Kurz.wav", "RIFF kurz"},
                                                  {"Einbruch.wav", "RIFF einbruch"}};
    for (const auto& [name, bytes] : customers) {
        TempDir::WriteFile(Daten() / name, bytes);
    }
    for (const auto& [name, bytes] : wavs) {
        TempDir::WriteFile(Ansagen() / name, bytes);
    }
    // No customer file names this one, so it must not be exported.
    TempDir::WriteFile(Ansagen() / "Unbenutzt.wav", "RIFF");
    // The copy lines searched for at the end are written to the trace.
    form->Trace().SetLevel(1);

    Open();
    EXPECT_FALSE(dialog->DriveComboBox->isEnabled());
    EXPECT_FALSE(dialog->ButtonStart->isEnabled());
    ChooseSources(Daten(), {"Bank.IPGPRS", "Alt.ISDNGSM", "Lager.GSM"});
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].directory, Folder(Daten()));
    EXPECT_EQ(dialog->LabelQuelle->text(), Folder(Daten()));
    EXPECT_EQ(Items(dialog->ListBoxQuelle), (QStringList{"Bank.IPGPRS", "Alt.ISDNGSM", "Lager.GSM"}));
    // With several files chosen, the names shown are those of the first, Bank.IPGPRS.
    EXPECT_EQ(Items(dialog->ListBoxVoQuelle), (QStringList{"Alarm", "Feuer"}));
    EXPECT_TRUE(dialog->DriveComboBox->isEnabled());
    EXPECT_TRUE(dialog->FileListBox->isEnabled());
    // Until a drive is picked, the target of files from the data folder is that folder itself.
    // Starting like this is refused, as the next test shows.
    EXPECT_EQ(dialog->Directory(), Folder(Daten()));
    ChooseStick();
    EXPECT_EQ(dialog->LabelZiel->text(), Folder(stick));
    gui::Click(dialog->ButtonStart);
    EXPECT_EQ(Messages(), QStringList{Text("ExpImp", "MsgCopyOk")});
    EXPECT_EQ(Items(dialog->ListBoxZiel), Items(dialog->ListBoxQuelle));

    std::map<std::string, std::string> exported = customers;
    exported.insert(wavs.begin(), wavs.end());
    // Compares the whole stick, so an extra file, such as the unused WAV, fails as much as a
    // missing one.
    EXPECT_EQ(FolderContents(stick), exported);
    for (const auto& [name, bytes] : customers) {
        EXPECT_EQ(fs::status(stick / name).permissions(), OwnerOnly) << name << ": it holds passwords";
    }
    // Three customer files and four WAV files: the target's file list must be refreshed after the
    // copy and show all seven.
    EXPECT_EQ(Items(dialog->FileListBox).size(), static_cast<qsizetype>(exported.size()));

    // Both folders are emptied, so whatever is found there after the import can only have come
    // from the stick.
    fs::remove_all(Daten());
    fs::remove_all(Ansagen());
    fs::create_directories(Daten());
    fs::create_directories(Ansagen());
    dialogs.Clear();
    Open();
    ChooseSources(stick, {"Bank.IPGPRS", "Alt.ISDNGSM", "Lager.GSM"});
    // Choosing sources on the stick turns the direction round: the data folder becomes the target
    // without a drive being picked.
    EXPECT_EQ(dialog->Directory(), Folder(Daten()));
    gui::Click(dialog->ButtonStart);
    EXPECT_EQ(Messages(), QStringList{Text("ExpImp", "MsgCopyOk")});
    EXPECT_EQ(FolderContents(Daten()), customers);
    for (const auto& [name, bytes] : customers) {
        EXPECT_EQ(fs::status(Daten() / name).permissions(), OwnerOnly) << name;
    }
    // The unused WAV is absent here because it was never exported.
    EXPECT_EQ(FolderContents(Ansagen()), wavs);

    form->Trace().Close();
    const std::string log = TempDir::ReadFile(form->Trace().LogPath());
    // Each copy is logged with its full source and target path. One line is checked for the export
    // and one for the import.
    EXPECT_NE(
        log.find("Quelle:" + (Ansagen() / "Kurz.wav").string() + "----Ziel:" + (stick / "Kurz.wav").string()),
        std::string::npos);
    EXPECT_NE(log.find("Quelle:" + (stick / "Feuer.wav").string() +
                       "----Ziel:" + (Ansagen() / "Feuer.wav").string()),
              std::string::npos);
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(FormexpimpTest, SourceFolderAsTargetIsRefusedBeforeAnyCopy) {
    const std::string bytes = CustomerFile(9, CurrentVersion, {"Alarm"});
    TempDir::WriteFile(Daten() / "Bank.IP", bytes);
    TempDir::WriteFile(stick / "Bank.IP", bytes);
    struct Case {
        const char* name;
        fs::path source;
        bool chooseStick;
    };
    // Files from the data folder have it as target already. For files on the stick the target
    // would be the data folder, so there the stick must be picked to make both equal.
    const Case cases[] = {{"data folder", Daten(), false}, {"stick", stick, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = FolderContents(c.source);
        dialogs.Clear();
        Open();
        ChooseSources(c.source, {"Bank.IP"});
        if (c.chooseStick) {
            ChooseStick();
        }
        gui::Click(dialog->ButtonStart);
        EXPECT_EQ(Messages(), QStringList{Text("ExpImp", "MsgQuellZielGleich")});
        EXPECT_EQ(dialog->ListBoxZiel->count(), 0);
        // The same file exists in both folders, so only the comparison with the earlier contents
        // shows that nothing was written.
        EXPECT_EQ(FolderContents(c.source), before);
    }
}

TEST_F(FormexpimpTest, AnnouncementNamesThatLeaveTheirFolderCopyNothing) {
    TempDir::WriteFile(Daten() / "Bank.IPGSM", CustomerFile(3, CurrentVersion,
                                                            {"../Geheim", "..\\Geheim", "/etc/Geheim",
                                                             "Unter/Geheim", "C:Geheim", "Gut"}));
    // The names must have something to find: from the announcement folder "../Geheim" leads to
    // this file, and "Unter/Geheim" to the one written below. A dialog that followed them would
    // copy it.
    TempDir::WriteFile(dir / "Geheim.wav", "secret");
    fs::create_directories(Ansagen() / "Unter");
    TempDir::WriteFile(Ansagen() / "Unter" / "Geheim.wav", "secret");
    TempDir::WriteFile(Ansagen() / "Gut.wav", "RIFF gut");
    const auto programFolder = FolderContents(dir.Path());

    Open();
    ChooseSources(Daten(), {"Bank.IPGSM"});
    // Rejected names are left out of the list too, so the user sees just what will be copied.
    EXPECT_EQ(Items(dialog->ListBoxVoQuelle), QStringList{"Gut"});
    ChooseStick();
    gui::Click(dialog->ButtonStart);
    // "../Geheim" as a target would land beside the stick, which is why the stick lies inside a
    // folder that holds nothing else.
    EXPECT_EQ(FolderContents(outside.Path()), (std::map<std::string, std::string>{{"stick", "<dir>"}}));
    // The customer file is copied byte for byte, odd names included. Only the announcements they
    // name are left behind.
    EXPECT_EQ(FolderContents(stick),
              (std::map<std::string, std::string>{{"Bank.IPGSM", TempDir::ReadFile(Daten() / "Bank.IPGSM")},
                                                  {"Gut.wav", "RIFF gut"}}));

    // The other way a stick's file must not write beside the announcement folder either.
    fs::remove(stick / "Gut.wav");
    TempDir::WriteFile(stick / "Fremd.IP", CustomerFile(9, CurrentVersion, {"../KorvelNG", "../Daten/Bank"}));
    // "../KorvelNG" could end up as KorvelNG.wav in the program folder. A file of that name lies
    // on the stick, so that dropping the folder part of the name would show up as well.
    TempDir::WriteFile(stick / "KorvelNG.wav", "overwrite");
    Open();
    ChooseSources(stick, {"Fremd.IP"});
    gui::Click(dialog->ButtonStart);
    auto expected = programFolder;
    expected["Daten"] = "<dir>";
    EXPECT_EQ(FolderContents(dir.Path()), expected);
    EXPECT_TRUE(FolderContents(Ansagen()).contains("Gut.wav"));
    // Gut.wav and the folder Unter, as before the import.
    EXPECT_EQ(FolderContents(Ansagen()).size(), 2u);
}

TEST_F(FormexpimpTest, NameWidthFollowsTypeAndVersion) {
    struct Case {
        const char* file;
        int configType;
        std::uint16_t version;
        std::size_t entrySize;
    };
    // Type 1 changes from 21 to 50 bytes between 0x0404 and 0x0405. Types 7 and 8 are narrow at
    // the old versions listed, while types 9 and 11 have 50 bytes there, so neither type nor
    // version alone gives the width.
    const Case cases[] = {
        {"A.ISDNGSM", 1, 0x0404, 21}, {"B.ISDNGSM", 1, 0x0405, 50}, {"C.ISDNGPRS", 8, 0x0340, 21},
        {"D.IPGPRS", 7, 0x0404, 21},  {"E.IP", 9, 0x0404, 50},      {"F.UMTSGSM", 11, 0x0340, 50},
    };
    QStringList files;
    for (const auto& c : cases) {
        TempDir::WriteFile(Daten() / c.file,
                           CustomerFile(c.configType, c.version, {"Eins", "", "Zwei"}, c.entrySize));
        files << c.file;
    }
    // Four bytes whose length field says 0xFFFF, far past the end of the file. It must give an
    // empty list and not a read beyond the data.
    TempDir::WriteFile(Daten() / "Kaputt.IP", "\x01\x02\xFF\xFF");
    Open();
    ChooseSources(Daten(), files + QStringList{"Kaputt.IP"});
    for (int row = 0; row < dialog->ListBoxQuelle->count(); ++row) {
        QListWidgetItem* item = dialog->ListBoxQuelle->item(row);
        SCOPED_TRACE(item->text().toStdString());
        // A real click on the row, because the announcement list follows the file clicked. The
        // item's rectangle is in viewport coordinates, so the click goes to the viewport.
        QTest::mouseClick(dialog->ListBoxQuelle->viewport(), Qt::LeftButton, {},
                          dialog->ListBoxQuelle->visualItemRect(item).center());
        const QStringList expected =
            item->text() == "Kaputt.IP" ? QStringList{} : QStringList{"Eins", "Zwei"};
        EXPECT_EQ(Items(dialog->ListBoxVoQuelle), expected);
    }
}

TEST_F(FormexpimpTest, DeclinedOverwriteSkipsTheFileWithItsAnnouncementsAndTheFinalMessage) {
    TempDir::WriteFile(Daten() / "Eins.IP", CustomerFile(9, CurrentVersion, {"Alarm"}));
    TempDir::WriteFile(Daten() / "Zwei.IP", CustomerFile(9, CurrentVersion, {"Feuer"}));
    TempDir::WriteFile(Ansagen() / "Alarm.wav", "RIFF alarm");
    TempDir::WriteFile(Ansagen() / "Feuer.wav", "RIFF feuer");
    TempDir::WriteFile(stick / "Eins.IP", "old one");
    TempDir::WriteFile(stick / "Zwei.IP", "old two");
    // Made readable for others on purpose: overwriting a file normally keeps its permissions, so
    // the copy has to narrow them itself.
    fs::permissions(stick / "Eins.IP", OwnerOnly | fs::perms::group_read | fs::perms::others_read);
    Open();
    ChooseSources(Daten(), {"Eins.IP", "Zwei.IP"});
    ChooseStick();
    dialogs.Clear();
    // Answers are used in the order queued: Yes for Eins.IP, No for Zwei.IP.
    dialogs.AnswerMessage(MsgResult::Yes);
    dialogs.AnswerMessage(MsgResult::No);
    gui::Click(dialog->ButtonStart);
    const QString question = Text("ExpImp", "MsgDateiCopy");
    // These two questions are all: Alarm.wav is not on the stick yet and needs none, and after the
    // No there is no final message.
    EXPECT_EQ(Messages(),
              (QStringList{Folder(stick) + "Eins.IP" + question, Folder(stick) + "Zwei.IP" + question}));
    EXPECT_EQ(dialogs.Shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(FolderContents(stick),
              (std::map<std::string, std::string>{{"Eins.IP", TempDir::ReadFile(Daten() / "Eins.IP")},
                                                  {"Alarm.wav", "RIFF alarm"},
                                                  {"Zwei.IP", "old two"}}));
    EXPECT_EQ(fs::status(stick / "Eins.IP").permissions(), OwnerOnly) << "the copy over a readable file";

    // A No to an announcement keeps it; a later Yes brings the final message back.
    dialogs.Clear();
    // This No is for Eins.IP. Its Alarm.wav is on the stick by now, yet no question comes for it,
    // because a declined customer file takes its announcements with it.
    dialogs.AnswerMessage(MsgResult::No);
    dialogs.AnswerMessage(MsgResult::Yes);
    gui::Click(dialog->ButtonStart);
    EXPECT_EQ(Messages(), (QStringList{Folder(stick) + "Eins.IP" + question,
                                       Folder(stick) + "Zwei.IP" + question, Text("ExpImp", "MsgCopyOk")}));
    EXPECT_EQ(TempDir::ReadFile(stick / "Zwei.IP"), TempDir::ReadFile(Daten() / "Zwei.IP"));
    EXPECT_EQ(TempDir::ReadFile(stick / "Feuer.wav"), "RIFF feuer");
}

TEST_F(FormexpimpTest, RefusedDrivesKeepTheFolder) {
    // A folder that exists, shared by several entries below, so that those refused are refused for
    // their kind or file system and not for a missing folder.
    TempDir fixed;
    using Kind = DriveVolume::Kind;
    const std::vector<DriveVolume> volumes{
        {Folder(stick), "STICK", "vfat", Kind::Removable},
        {Folder(fixed.Path()), "", "ext4", Kind::Fixed},
        {Folder(fixed.Path()), "", "iso9660", Kind::CdRom},
        {Folder(fixed.Path()), "", "overlay", Kind::Unknown},
        {Folder(fixed.Path()), "", "", Kind::Removable},
        {Folder(outside / "gone"), "STICK2", "vfat", Kind::Removable},
        {Folder(fixed.Path()), "", "nfs", Kind::Network},
        {Folder(fixed.Path()), "", "tmpfs", Kind::Ram},
    };
    SetVolumes(volumes);
    TempDir::WriteFile(Daten() / "Bank.IP", CustomerFile(9, CurrentVersion, {}));
    Open();
    // One more than the volumes, for the home folder at the top.
    ASSERT_EQ(dialog->DriveComboBox->count(), static_cast<int>(volumes.size()) + 1);
    EXPECT_EQ(dialog->DriveComboBox->itemText(0), Folder(QDir::homePath().toStdString()));
    ChooseDrive(2);
    EXPECT_TRUE(dialogs.Shown().empty()) << "no source chosen: the drive is not checked";
    ChooseSources(Daten(), {"Bank.IP"});
    // Refused are the CD, the unknown kind, the volume without a file system name and the one
    // whose folder was never created. The last two are removable like the stick, so the kind alone
    // does not decide.
    const bool passes[] = {true, true, false, false, false, false, true, true};
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        SCOPED_TRACE(i);
        // Back to the stick before each try, so that a refused drive must leave the stick as
        // target and not the drive of the round before.
        ChooseStick();
        dialogs.Clear();
        ChooseDrive(static_cast<int>(i) + 1);
        const QString expected = passes[i] ? volumes[i].RootPath : Folder(stick);
        EXPECT_EQ(dialog->Directory(), expected);
        EXPECT_EQ(dialog->LabelZiel->text(), expected);
        EXPECT_EQ(Messages(), passes[i] ? QStringList{} : QStringList{Text("ExpImp", "MsgLWError")});
    }
}

TEST_F(FormexpimpTest, CancelledSourceAndStandardDirections) {
    TempDir::WriteFile(Daten() / "Bank.IP", CustomerFile(9, CurrentVersion, {"Alarm"}));
    Open();
    ChooseSources(Daten(), {"Bank.IP"});
    gui::Click(dialog->ButtonQuelle); // cancelled: LabelZiel is set, so Start stays
    // Cancelling drops the earlier choice and empties both lists.
    EXPECT_EQ(dialog->ListBoxQuelle->count(), 0);
    EXPECT_EQ(dialog->ListBoxVoQuelle->count(), 0);
    EXPECT_TRUE(dialog->ButtonStart->isEnabled());
    EXPECT_FALSE(dialog->ButtonZiel->isEnabled());

    // Called directly, without a click on the radio button. Import makes the stick the source and
    // the data folder the target, and export swaps them back.
    dialog->RadioButtonImportClick();
    EXPECT_EQ(dialog->LabelQuelle->text(), Folder(stick));
    EXPECT_EQ(dialog->LabelZiel->text(), Folder(Daten()));
    dialogs.Clear();
    gui::Click(dialog->ButtonQuelle);
    // The file dialog must open in the source folder that the chosen direction has just set.
    EXPECT_EQ(dialogs.Shown().at(0).directory, Folder(stick));
    dialog->RadioButtonExportClick();
    EXPECT_EQ(dialog->LabelQuelle->text(), Folder(Daten()));
    EXPECT_EQ(dialog->LabelZiel->text(), Folder(stick));

    Open();
    gui::Click(dialog->ButtonQuelle); // cancelled with no target: the target side stays grey
    EXPECT_FALSE(dialog->ButtonStart->isEnabled());
    EXPECT_FALSE(dialog->DirectoryListBox->isEnabled());
}

TEST_F(FormexpimpTest, MenuItemOpensTheDialogAfterTheSaveQuestion) {
    QStringList opened;
    const auto closeWhenShown = [&opened] {
        // The menu command blocks while the modal dialog is open. The timer is queued before it
        // and fires inside the dialog's own event loop, where it notes the name and closes the
        // dialog; without it the test would hang.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << modal->objectName();
                modal->close();
            }
        });
    };
    closeWhenShown();
    form->MenuItem("MenuDateiExportImport")->trigger();
    EXPECT_EQ(opened, QStringList{"FormExp_Imp"});

    form->Modified = true;
    // Unsaved changes bring the save question first, and Abort there must keep the dialog from
    // opening.
    dialogs.AnswerMessage(MsgResult::Abort);
    closeWhenShown();
    form->MenuItem("MenuDateiExportImport")->trigger();
    // With no dialog open the queued timer has not had to run yet. It runs here, finds no modal
    // window and adds nothing; later it would use `opened` after the end of the test.
    QApplication::processEvents();
    EXPECT_EQ(opened, QStringList{"FormExp_Imp"});
    // The single message is the save question of the second call, so the first, without changes,
    // asked nothing.
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

} // namespace
