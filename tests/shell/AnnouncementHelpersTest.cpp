/*
 * Exercises the announcement functions of Global_Fkt: listing WAV files, deleting their PCM files,
 * driving the player and filling the announcement table. The fixture builds a real main form and
 * uses the helper object that the form holds. Tests set state on the form, such as the lock or the
 * remote tables, and read the outcome from the helper, the disk, the trace log or the recorded
 * dialogs.
 */
#include "shell/Globalfkt.h"

#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"

#include <QFrame>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class AnnouncementHelpersTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        fs::create_directory(dir / "Ansagen");
        form = std::make_unique<TMainForm>(Directory(), QString());
        gf = form->GlobalFkt;
        form->Trace().SetLevel(1);
        // HasTraceLine reads the log while the form is still alive, so lines have to reach the
        // file at once.
        form->Trace().SetWriteDirect(true);
    }

    // The content is no real sound; one byte is enough where only the file's existence counts.
    void WriteAnnouncement(const std::string& name, std::size_t size = 1) const {
        TempDir::WriteFile(dir / "Ansagen" / name, std::string(size, 'x'));
    }
    bool HasTraceLine(const std::string& text) const {
        std::istringstream log(TempDir::ReadFile(dir / "QX2Konf.log"));
        for (std::string line; std::getline(log, line);) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    QString Allg(const char* key) const {
        return QString::fromStdString(LanguageTexts(dir / "KorvelNG.txt").Text("Allg", key));
    }

    std::unique_ptr<TMainForm> form;
    // Points to the form's own helper and is usable only while the form lives.
    Global_Fkt* gf = nullptr;
};

TEST_F(AnnouncementHelpersTest, ListsTheWavFilesAndDeletesTheirPcmFiles) {
    WriteAnnouncement("Tor.wav");
    WriteAnnouncement("Alarm.wav");
    WriteAnnouncement("Alarm.pcm");
    WriteAnnouncement("Tor.pcm");
    WriteAnnouncement("Anderes.pcm");
    // Tor was written before Alarm, yet the list comes out in alphabetical order.
    gf->ListAnnouncementFiles();
    EXPECT_EQ(gf->AnnouncementNames()[0], "Alarm");
    EXPECT_EQ(gf->AnnouncementNames()[1], "Tor");
    // The index counts from 1, so the name at list position 1 gives 2, and 0 is left to mean not
    // found.
    EXPECT_EQ(gf->FindAnnouncementIndex("Tor"), 2);
    EXPECT_EQ(gf->FindAnnouncementIndex("Fehlt"), 0);
    gf->DeleteAnnouncementPcmFiles();
    EXPECT_FALSE(fs::exists(dir / "Ansagen" / "Alarm.pcm"));
    EXPECT_FALSE(fs::exists(dir / "Ansagen" / "Tor.pcm"));
    // It has no WAV file of the same name, so it is not in the list and stays.
    EXPECT_TRUE(fs::exists(dir / "Ansagen" / "Anderes.pcm"));
    EXPECT_TRUE(fs::exists(dir / "Ansagen" / "Tor.wav"));
}

TEST_F(AnnouncementHelpersTest, SetAnnouncementFileShowsThePlayerPanel) {
    form->PVoiceRec->setVisible(false);
    // A dash placeholder, a path out of the folder and an empty name all leave the panel hidden
    // and the player without a file.
    for (const char* name : {"-----", "../Konfig", ""}) {
        gf->SetAnnouncementFile(name);
        // isVisibleTo tells whether the panel would show along with the form, so the form need not
        // be on screen.
        EXPECT_FALSE(form->PVoiceRec->isVisibleTo(form.get())) << name;
        EXPECT_TRUE(gf->Player.FileName().isEmpty()) << name;
    }
    form->WorkingOptionBlock.LockState = 1;
    gf->SetAnnouncementFile("Tor");
    EXPECT_FALSE(form->PVoiceRec->isVisibleTo(form.get()));

    form->WorkingOptionBlock.LockState = 0;
    gf->SetAnnouncementFile("Tor");
    EXPECT_TRUE(form->PVoiceRec->isVisibleTo(form.get()));
    EXPECT_EQ(fs::path(gf->Player.FileName().toStdString()), dir / "Ansagen" / "Tor.wav");
}

TEST_F(AnnouncementHelpersTest, StopClosesThePlayerAndTracesItsMode) {
    WriteAnnouncement("Tor.wav");
    gf->SetAnnouncementFile("Tor");
    // Read before stopping, because stopping resets the mode to NotReady while the trace must
    // still name the earlier one.
    const int mode = gf->Player.CurrentMode();
    if (AnnouncementPlayer::Available()) {
        EXPECT_TRUE(mode == AnnouncementPlayer::Open || mode == AnnouncementPlayer::Stopped) << mode;
    } else {
        EXPECT_EQ(mode, AnnouncementPlayer::NotReady);
    }
    gf->StopAnnouncementPlayback();
    EXPECT_TRUE(HasTraceLine("MediaMode" + std::to_string(mode)));
    EXPECT_EQ(gf->Player.CurrentMode(), AnnouncementPlayer::NotReady);
    EXPECT_TRUE(gf->Player.FileName().isEmpty());
}

TEST_F(AnnouncementHelpersTest, PlayButtonReportsWhenThereIsNothingToPlay) {
    form->ButtonPlay->click();
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_EQ(dialogs.MessageTexts()[0], Allg("MsgAnsageNichtVerfuegbar"));
    // Both sides of the comparison above come from the same lookup, so it would also hold if each
    // were just "**".
    EXPECT_NE(dialogs.MessageTexts()[0], "**");
}

TEST_F(AnnouncementHelpersTest, DeviceNamesAreNotReplacedAfterAReceivedConfiguration) {
    // The table has 256 entries of 21 bytes; the zeros end each name, and offset 21 is where entry
    // 1 starts.
    std::vector<std::uint8_t> table(256 * 21, 0);
    const std::string name = "Empfang";
    std::copy(name.begin(), name.end(), table.begin() + 21);
    gf->CopyAnnouncementNames21(table);
    EXPECT_EQ(gf->DeviceAnnouncementNames[1], "Empfang");

    form->ConfigurationReceived = true;
    // Taking over this all-zero table would blank the name, so its survival shows that the flag
    // blocks the copy.
    gf->CopyAnnouncementNames50(std::vector<std::uint8_t>(256 * 50, 0));
    EXPECT_EQ(gf->DeviceAnnouncementNames[1], "Empfang");
}

// A locked customer converts nothing, so the PCM files already there make the table.
TEST_F(AnnouncementHelpersTest, CollectFillsTheTableOrNamesTheMissingFile) {
    form->WorkingOptionBlock.LockState = 1;
    WriteAnnouncement("Tor.pcm", 2500);
    SetText(form->WorkingImage.IsdnRemoteTable[0].Announcement, "Tor");
    ASSERT_TRUE(gf->CollectAnnouncementNames(0));
    // Both expected numbers depend on the 2500 bytes written above and have to change with that
    // size.
    EXPECT_EQ(gf->Announcements.Slots[0].EndOffset, 2568);
    EXPECT_EQ(gf->Announcements.Total, 2564u);
    EXPECT_EQ(gf->AnnouncementNames()[0], "Tor");

    // Tor is still set in the ISDN table and has its file, so the message must name only this
    // entry.
    SetText(form->WorkingImage.PstnRemoteTable[0].Announcement, "Fehlt");
    EXPECT_FALSE(gf->CollectAnnouncementNames(0));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_EQ(dialogs.MessageTexts()[0], Allg("MsgDateiError") + " :Fehlt");
}

} // namespace
