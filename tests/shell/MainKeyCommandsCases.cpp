/*
 * Drives the main window's key commands through their password dialogs and checks the byte blocks,
 * status flags and transfer job they leave behind. The fixture plugs a real TFormDatTransfer into
 * the window factory, so a command that gets through ends with a window whose job number can be
 * read. Dialog answers are queued before the command is triggered, because a modal dialog holds
 * the call until it is closed.
 */
#include "link/crypto/KeyFileCipher.h"
#include "link/forms/Formdatentransfer.h"
#include "shell/FormPwdCheck.h"
#include "shell/TransferWindow.h"
#include "tests/shell/CommandsFixture.h"
#include "tools/keyfile/KeyFileWriter.h"
#include "widgets/MaskEdit.h"

#include <QAction>
#include <QPushButton>

namespace {

constexpr const char* AesKey = "00112233445566778899AABBCCDDEEFF";
const KeyFileWriter::KeyWords FileWords = {0x01020304, 0x11223344, 0xA0B0C0D0, 0xDEADBEEF, 0x55AA55AA};

class KeyCommandsTest : public CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        TMainForm::MakeTransferWindow = [](TMainForm& main, const QString& mode) -> TransferWindow* {
            return new TFormDatTransfer(main, mode);
        };
    }
    void TearDown() override {
        // std::exchange clears the form's pointer before the window is destroyed, so code reached
        // from the destructor finds no half-dead window. The form is still needed here, so the
        // base TearDown comes last.
        delete std::exchange(form->DatTransferWindow, nullptr);
        TMainForm::MakeTransferWindow = nullptr;
        CommandsFixture::TearDown();
    }
    // Answers the password dialog: a number and a key (modes 16, 17), a password (12) or a number (18).
    static void Answer(QWidget* modal, const QString& first, const QString& key = {}) {
        // The assertion leaves this helper only, not the test, so a wrong dialog is reported but
        // not closed from here.
        auto* dialog = qobject_cast<TFormPwd_Check*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->EditPwd->SetText(first);
        if (!key.isEmpty()) {
            dialog->EditPwd1->SetText(key);
        }
        gui::Click(dialog->ButtonOk);
    }
    void WriteKeyFile(const std::string& name, const std::string& password, std::uint16_t number) {
        const auto bytes = KeyFileWriter(password, KeyFileCipher::DefaultKey).Write(number, FileWords);
        ASSERT_TRUE(bytes);
        Write(name, std::string(bytes->begin(), bytes->end()));
    }
    // -1 stands for no window, so a job comparison fails plainly instead of following a null
    // pointer.
    int TransferJob() const { return form->DatTransferWindow ? form->DatTransferWindow->Job() : -1; }
};

TEST_F(KeyCommandsTest, AesKeyEntryFillsTheKeyBlockAndOpensTheKeyJob) {
    commands::WhenNewModal([](QWidget* modal) { Answer(modal, "7", AesKey); });
    form->MenuItem("MenuExtraAES")->trigger();
    std::array<std::uint8_t, 18> expected{};
    expected[0] = 7; // the key number, low byte first, then the sixteen key bytes under the byte mask
    const QByteArray key = QByteArray::fromHex(AesKey);
    for (int i = 0; i < key.size(); ++i) {
        // Key byte i lands at 2 + i, so sixteen bytes fill indexes 2 to 17 of the 18. Index 1
        // stays 0, because 7 fits in the low byte.
        expected[2 + i] = static_cast<std::uint8_t>(key[i]) ^ KeyFileCipher::KeyByteMask;
    }
    EXPECT_EQ(form->ShortKeyArea, expected);
    EXPECT_EQ(TransferJob(), 16);
    EXPECT_FALSE(form->isEnabled());
}

TEST_F(KeyCommandsTest, CancelledKeyEntryMarksTheStatusAndOpensNothing) {
    // The nonzero start value lets the check for 0 below prove a reset.
    form->LastResult = 3;
    commands::WhenNewModal([](QWidget* modal) { gui::Click(qobject_cast<TFormPwd_Check*>(modal)->ButtonAbb); });
    form->MenuExtraBSIClick();
    EXPECT_EQ(form->KeyCommandStatus, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(form->LastResult, 0);
    EXPECT_EQ(form->DatTransferWindow, nullptr);
}

TEST_F(KeyCommandsTest, KeyFileGivesTheBsiBlockAndATransferWindowInJob12) {
    WriteKeyFile("keys/site.key", "geheim", 4711);
    QPointer<QWidget> first;
    commands::WhenNewModal([&first](QWidget* modal) {
        first = modal;
        // Queued before the password is confirmed, so that the answer is ready when the number
        // dialog follows.
        commands::WhenNewModal([](QWidget* number) { Answer(number, "815"); }, modal);
        Answer(modal, "geheim");
    });
    dialogs.AnswerFile(Path("keys/site.key"));
    form->MenuItem("MenuExtraBSIDatei")->trigger();
    // 815 is 0x032F, so index 2 holds 0x2F and index 3 holds 0x03. The 4711 stored in the file
    // does not appear; the typed number counts.
    std::array<std::uint8_t, 24> expected{};
    expected[2] = 815 & 0xFF;
    expected[3] = 815 >> 8;
    for (std::size_t k = 0; k < FileWords.size(); ++k) {
        for (std::size_t i = 0; i < 4; ++i) {
            // Word k starts at 4 + 4 * k, low byte first: byte 2 of word 1 lands at index 10, and
            // the fifth word ends at 23, the last index.
            expected[4 + 4 * k + i] = static_cast<std::uint8_t>((FileWords[k] ^ KeyFileCipher::KeyWordMask) >> (8 * i));
        }
    }
    EXPECT_EQ(form->TransmissionKeyArea, expected);
    EXPECT_EQ(form->KeyCommandStatus, (std::array<bool, 4>{}));
    EXPECT_EQ(TransferJob(), 12);
}

TEST_F(KeyCommandsTest, UnusableKeyFilesOpenNoTransferWindow) {
    struct Case {
        const char* name;
        std::string file;
        std::string password;
        QString message;
    };
    // Both files hold the same usable content, so the .dat case can fail only through its name.
    WriteKeyFile("keys/site.key", "geheim", 4711);
    WriteKeyFile("keys/site.dat", "geheim", 4711);
    const Case cases[] = {
        {"wrong password", "keys/site.key", "falsch", Allg("MsgKeyFileError")},
        {"no .key in the name", "keys/site.dat", "geheim", Allg("MsgNoKeyFile")},
        {"missing file", "keys/none.key", "geheim", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        commands::WhenNewModal([&c](QWidget* modal) { Answer(modal, QString::fromStdString(c.password)); });
        dialogs.AnswerFile(Path(c.file));
        form->MenuExtraBSIDateiClick(form->MenuItem("MenuExtraBSIDatei"));
        // A failed key file sets flag 3, while the cancelled typed entry above sets flag 2.
        EXPECT_EQ(form->KeyCommandStatus, (std::array<bool, 4>{false, false, false, true}));
        // An empty message means that no box at all may appear, as for the missing file.
        EXPECT_EQ(dialogs.MessageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(form->DatTransferWindow, nullptr);
    }
}

} // namespace
