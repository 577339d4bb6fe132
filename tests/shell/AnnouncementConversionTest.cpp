/*
 * Converts announcements between WAV and headerless 8-bit PCM through the main form and measures
 * the results with the sox tools. The tests generate a tone in the Ansagen folder, call the
 * conversion, and then look at file sizes, rates, levels and the recorded dialogs. The second
 * argument of ConvertAnnouncement picks the direction: 0 makes PCM from WAV, 1 makes WAV from PCM.
 * sox and soxi must be installed, since both the input and the measurements come from them.
 */
#include "shell/Main.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "shell/Globalfkt.h"
#include "tests/shell/ShellFixture.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <cmath>
#include <cstdio>

namespace {

// Output of a shell command (the sox tools).
std::string Shell(const std::string& command) {
    std::string out;
    // The error stream is merged in because sox writes its stat report there. A failing command is
    // noticed only through the text it leaves.
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    return out;
}

// stod skips leading blanks and stops after the number, so the rest of a report may follow. Text
// without a number throws.
double Number(const std::string& text) { return std::stod(text); }

class AnnouncementConversionTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        std::filesystem::create_directory(folder);
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->FormActivate();
        // Drops whatever start-up has shown, so a test counts only its own messages.
        dialogs.Clear();
    }
    // One second of a 440 Hz tone at the given rate, 16 bit mono.
    void MakeTone(const std::string& name, int rate) {
        Shell("sox -n -r " + std::to_string(rate) + " -c 1 -b 16 " + (folder / (name + ".wav")).string() +
            " synth 1 sine 440 vol 0.5");
    }
    // A value of "sox ... -n stat", such as "RMS     amplitude:" or "Length (seconds):".
    double Stat(const std::string& soxInput, const std::string& label) {
        const std::string stat = Shell("sox " + soxInput + " -n stat");
        const auto at = stat.find(label);
        // No real length is negative, so -1 for a missing label makes the length check fail.
        return at == std::string::npos ? -1.0 : Number(stat.substr(at + label.size()));
    }
    // The run of blanks belongs to the label as sox prints it, and the search needs an exact
    // match.
    double RmsOf(const std::string& soxInput) { return Stat(soxInput, "RMS     amplitude:"); }
    std::string Allg(const char* key) {
        return LanguageTexts(dir / "KorvelNG.txt").Text("Allg", key);
    }

    // dir belongs to a base class and is therefore constructed before this initializer uses it.
    std::filesystem::path folder = dir / "Ansagen";
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(AnnouncementConversionTest, DefaultsAndSettingsDecideTheCoding) {
    struct Case {
        int lineKind;
        std::string settings;
        int rate;
        const char* encoding;
    };
    // Without settings, line kind 0 gives 8000 Hz A-law and kind 1 gives 9600 Hz u-law; the last
    // two rows swap these through the ini sections. The key starts with the single byte 0xb5, the
    // Latin-1 micro sign, not with its UTF-8 form.
    const Case cases[] = {
        {0, "", 8000, "a-law"},
        {1, "", 9600, "u-law"},
        {0, "[ISDN]\r\nFreq=9600\r\n\xb5Law=1\r\nQual=1\r\n", 9600, "u-law"},
        {1, "[PSTN]\r\nFreq=8000\r\n\xb5Law=0\r\nQual=2\r\n", 8000, "a-law"},
    };
    // 22050 Hz matches neither target rate, so each case has to resample.
    MakeTone("Ton", 22050);
    const double sourceRms = RmsOf((folder / "Ton.wav").string());
    for (const auto& c : cases) {
        TempDir::WriteFile(dir / "KorvelNG.ini", c.settings);
        // Without this, a conversion that wrote nothing would be measured by the file of the case
        // before.
        std::filesystem::remove(folder / "Ton.pcm");
        ASSERT_TRUE(form->ConvertAnnouncement("Ton", 0, c.lineKind, 0)) << c.settings;
        const auto size = std::filesystem::file_size(folder / "Ton.pcm");
        // One second of 8-bit mono takes one byte per sample, so 8000 Hz gives about 8000 bytes,
        // with 160 either way allowed.
        EXPECT_NEAR(static_cast<double>(size), c.rate, c.rate * 0.02) << c.settings;
        // Raw data has no header, so sox has to be told the rate, coding, width and channels. A
        // wrong rate would show in the length, a wrong coding in the level.
        const std::string raw = "-t raw -r " + std::to_string(c.rate) + " -e " + c.encoding + " -b 8 -c 1 " +
                                (folder / "Ton.pcm").string();
        EXPECT_NEAR(Stat(raw, "Length (seconds):"), 1.0, 0.02) << c.settings;
        // Quality 2's filter has a lumpy pass band; the others keep the level closer.
        EXPECT_NEAR(20 * std::log10(RmsOf(raw) / sourceRms), 0.0, 4.0) << c.settings;
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(AnnouncementConversionTest, PcmBackToWav) {
    MakeTone("Ton", 8000);
    ASSERT_TRUE(form->ConvertAnnouncement("Ton", 0, 0, 0));
    // With the source gone, the WAV file examined next can only come from the PCM file.
    std::filesystem::remove(folder / "Ton.wav");
    ASSERT_TRUE(form->ConvertAnnouncement("Ton", 1, 0, 0));
    const std::string wav = (folder / "Ton.wav").string();
    EXPECT_EQ(Shell("soxi -r " + wav), "8000\n");
    EXPECT_EQ(Shell("soxi -c " + wav), "1\n");
    EXPECT_EQ(Shell("soxi -b " + wav), "8\n");
    EXPECT_NE(Shell("soxi -e " + wav).find("A-law"), std::string::npos);
    // At one byte per sample, the sample count equals the PCM size when nothing is lost or added.
    EXPECT_EQ(Number(Shell("soxi -s " + wav)), static_cast<double>(std::filesystem::file_size(folder / "Ton.pcm")));

    // 9600 bytes are one second at the default rate of line kind 1, and 0x7f is a zero level in
    // u-law.
    TempDir::WriteFile(folder / "Leise.pcm", std::string(9600, '\x7f'));
    ASSERT_TRUE(form->ConvertAnnouncement("Leise", 1, 1, 0));
    EXPECT_EQ(Shell("soxi -r " + (folder / "Leise.wav").string()), "9600\n");
    EXPECT_NE(Shell("soxi -e " + (folder / "Leise.wav").string()).find("u-law"), std::string::npos);
}

TEST_F(AnnouncementConversionTest, FailuresAreReportedAndWriteNothing) {
    TempDir::WriteFile(folder / "Leer.wav", "");
    EXPECT_FALSE(form->ConvertAnnouncement("Leer", 0, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(folder / "Leer.pcm"));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    // Only the start is compared, which leaves room for details after the fixed text.
    EXPECT_TRUE(dialogs.MessageTexts()[0].startsWith("Leer: " + QString::fromStdString(Allg("MsgKonvertError"))));

    dialogs.Clear();
    // A last argument of 1 suppresses the message, but the failure is still returned.
    EXPECT_FALSE(form->ConvertAnnouncement("Leer", 0, 0, 1)) << "silent kind";
    EXPECT_TRUE(dialogs.Shown().empty());

    EXPECT_FALSE(form->ConvertAnnouncement("Fehlt", 1, 0, 0)) << "no PCM file to turn back";
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{form->GlobalFkt->MsgDateiError});
    EXPECT_FALSE(std::filesystem::exists(folder / "Fehlt.wav"));

    dialogs.Clear();
    EXPECT_FALSE(form->ConvertAnnouncement("../Ausbruch", 0, 0, 0));
    EXPECT_EQ(dialogs.MessageTexts().size(), 1);

    // A directory under the target's name makes opening the PCM file for writing fail, whatever
    // rights the user has.
    std::filesystem::create_directory(folder / "Ordner.pcm");
    MakeTone("Ordner", 8000);
    dialogs.Clear();
    EXPECT_FALSE(form->ConvertAnnouncement("Ordner", 0, 0, 0)) << "the PCM file cannot be written";
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{form->GlobalFkt->MsgDateiError});
}

TEST_F(AnnouncementConversionTest, MenuTestOfAChosenFile) {
    MakeTone("Ton", 44100);
    // Comparing entry counts reveals a leftover file whatever its name.
    const auto before = std::distance(std::filesystem::directory_iterator(folder), {});
    dialogs.AnswerFile(QString::fromStdString((folder / "Ton.wav").string()));
    // The result is false even when the file converts well, so success shows only in the message.
    EXPECT_FALSE(form->CheckAnnouncementFile(0));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{QString::fromStdString(Allg("MsgPcmDateiOK"))});
    EXPECT_EQ(dialogs.Shown()[0].filter, "Sounddateien|*.wav; *.wma");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), before) << "no file is left";
    EXPECT_FALSE(form->CheckAnnouncementFile(1)) << "nothing chosen";
}

// On a fresh program folder the dialog opens inside "Ansagen" and proposes no file name.
TEST_F(AnnouncementConversionTest, MenuTestStartsInTheAnnouncementFolder) {
    // SetUp has made the folder; removing it shows that the menu command creates it again.
    std::filesystem::remove_all(folder);
    form->MenuItem("MenuBearbeitenWavPcm")->trigger();
    ASSERT_EQ(dialogs.Shown().size(), 1U);
    const QString start = dialogs.Shown()[0].directory;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Qt itself splits a start path into a folder and a proposed name, so the recorded path is
    // given to a real dialog to see the outcome.
    QFileDialog dialog(nullptr, QString(), start);
    // A native dialog would have no "fileNameEdit" child to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
              QDir(QString::fromStdString(folder.string())).canonicalPath());
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "");
}

TEST_F(AnnouncementConversionTest, LockedCustomerConvertsNothing) {
    MakeTone("Ton", 8000);
    form->WorkingOptionBlock.LockState = 1;
    // A locked customer gets true in both directions although nothing is written, so true does not
    // prove that a file exists.
    EXPECT_TRUE(form->ConvertAnnouncement("Ton", 0, 0, 0));
    EXPECT_TRUE(form->ConvertAnnouncement("Ton", 1, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(folder / "Ton.pcm"));
    EXPECT_TRUE(dialogs.Shown().empty());
}
