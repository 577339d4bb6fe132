// The password and key entry dialog: its modes, the key checks and blocks, and the service action of
// the password modes sent over a live session to the device simulator.
#include "shell/FormPwdCheck.h"

#include "common/LanguageTexts.h"
#include "link/crypto/KeyFileCipher.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "tests/shell/DeviceSessionFixture.h"
#include "tests/support/FixtureLanguage.h"
#include "tests/support/GuiActions.h"
#include "widgets/MaskEdit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using namespace sessiontest;
using Bytes = std::vector<std::uint8_t>;

// Thirty-two hex digits for 16 bytes, where byte k has the value k * 0x11, so the layout test can
// compute the expected block in a loop.
constexpr const char* AesKey = "00112233445566778899AABBCCDDEEFF";
// Forty hex digits in five groups of eight, one group for each 32-bit word. The groups differ, so
// a swapped word or byte order changes the block.
constexpr const char* BsiKey = "0000000112345678DEADBEEF89ABCDEF0F1E2D3C";

// Adds the dialog and the expected texts to the device session. One dialog is held at a time, and
// Open replaces it.
class PwdCheck : public DeviceSessionFixture {
protected:
    void SetUp() override {
        DeviceSessionFixture::SetUp();
        texts = std::make_unique<LanguageTexts>(dir / "KorvelNG.txt");
    }
    void TearDown() override {
        // The dialog is a Qt child of the main window but owned by this unique_ptr. It has to go
        // while the window still exists, otherwise the window would delete its child and the
        // pointer would delete it a second time.
        dialog.reset();
        DeviceSessionFixture::TearDown();
    }
    TFormPwd_Check& Open(const QString& mode, const QString& number = "0", const QString& text1 = {},
                         const QString& text2 = {}) {
        // The new dialog is constructed before the assignment destroys the previous one, so for a
        // moment both exist. Tests that must not have two call dialog.reset() first.
        dialog = std::make_unique<TFormPwd_Check>(*form, form.get(), mode, number, text1, text2);
        gui::ShowActive(dialog.get());
        // Cleared after showing, so the messages a test counts are those that come after the
        // dialog has opened.
        dialogs.Clear();
        return *dialog;
    }
    // Expected texts come from the language file under the dialog's own section, so the tests hold
    // no wording of their own.
    QString Msg(const char* key) const { return LangText(*texts, "FormPwdCheck", key); }
    // A key dialog with its number and key typed in, then OK.
    void EnterKey(const QString& mode, const QString& number, const QString& key) {
        Open(mode);
        // In the key modes EditPwd holds the key number and EditPwd1 the key; in the password
        // modes EditPwd is the password field.
        dialog->EditPwd->SetText(number);
        dialog->EditPwd1->SetText(key);
        gui::Click(dialog->ButtonOk);
    }

    std::unique_ptr<LanguageTexts> texts;
    std::unique_ptr<TFormPwd_Check> dialog;
};

// F1 runs the main window's help command (the manual, which this folder lacks) and the dialog stays.
// Opened while a stay-on-top window stands in front of the main window, the dialog stays on top too.
TEST_F(PwdCheck, F1RunsTheHelpCommandAndTheDialogOpensAboveTheWindowInFront) {
    Open("12");
    // The key goes to the input field and not to the dialog, because the field has the focus in
    // normal use and must not swallow F1.
    QTest::keyClick(dialog->EditPwd, Qt::Key_F1);
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().front().contains("Dokumentation"));
    EXPECT_TRUE(dialog->isVisible());
    dialog.reset();

    // The control case: with no stay-on-top window shown, the flag must be absent. The temporary
    // dialog is gone at the end of the statement, before the front window appears.
    EXPECT_FALSE(TFormPwd_Check(*form, form.get(), "12", "0").windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QDialog front(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    front.show();
    // Constructed but not shown, so the flag must already be decided in the constructor.
    TFormPwd_Check inFront(*form, form.get(), "12", "0");
    EXPECT_EQ(inFront.parentWidget(), form.get());
    EXPECT_TRUE(inFront.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// One row per mode: caption, fields, and what Cancel and the close box leave in LastResult.
TEST_F(PwdCheck, EveryModeHasItsCaptionFieldsAndCancelOutcome) {
    struct Row {
        const char* Mode;
        const char* Caption;
        bool KeyField;
        bool Cancel;
        bool Masked; // the password shown as '*'
        int Limit;
        bool CancelledResult;
    };
    const Row rows[] = {
        {"2", "FormPwdName", false, true, true, 19, false},     {"3", "FormPwdName", false, true, true, 19, false},
        {"4", "FormPwdName", false, true, true, 19, false},     {"5", "FormPwdName", false, true, true, 19, true},
        {"6", "FormPwdName", false, true, true, 19, true},      {"7", "FormPwdName", false, true, true, 19, true},
        {"8", "FormPwdName", false, true, true, 19, false},     {"9", "FormPwdName", false, true, true, 19, false},
        {"10", "FormPwdName", false, true, true, 19, false},    {"12", "FormPwdNameBSI", false, true, true, 19, true},
        {"16", "FormKeyName", true, true, false, 5, true},      {"17", "FormKeyName", true, true, false, 5, true},
        {"18", "FormKeyName", false, false, false, 5, true},
    };
    for (const Row& row : rows) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(QString("%1 %2").arg(row.Mode).arg(closeBox).toStdString());
            // Mode 18 has no Cancel button, so it runs with the close box alone: 12 modes twice
            // and one mode once make 25 runs.
            if (!row.Cancel && !closeBox) {
                continue;
            }
            // Reset for each run, because a 5 left by the previous mode would let a dialog pass
            // that reports nothing.
            form->LastResult = 0;
            Open(row.Mode, "0");
            EXPECT_EQ(dialog->windowTitle(), Msg(row.Caption));
            // If both sides of the comparison above were "**", it would pass without a caption, so
            // that text is ruled out here.
            EXPECT_NE(dialog->windowTitle(), "**");
            EXPECT_EQ(dialog->EditPwd1->isVisibleTo(dialog.get()), row.KeyField);
            EXPECT_EQ(dialog->LabelPwdCheck1->isVisibleTo(dialog.get()), row.KeyField);
            EXPECT_FALSE(dialog->EditPwd2->isVisibleTo(dialog.get()));
            EXPECT_EQ(dialog->ButtonAbb->isVisibleTo(dialog.get()), row.Cancel);
            EXPECT_EQ(dialog->EditPwd->echoMode() == QLineEdit::Password, row.Masked);
            EXPECT_EQ(dialog->EditPwd->maxLength(), row.Limit);
            EXPECT_EQ(form->HelpContext, TFormPwd_Check::HelpContextOwn);
            if (row.Masked) {
                // Without some text in the field, the check that it is empty after cancelling
                // would prove nothing in the password modes.
                dialog->EditPwd->SetText("geheim");
            }
            if (closeBox) {
                dialog->close();
            } else {
                gui::Click(dialog->ButtonAbb);
            }
            EXPECT_FALSE(dialog->isVisible());
            // 5 is the cancelled result. In the other modes the 0 set before opening must still be
            // there.
            EXPECT_EQ(form->LastResult, row.CancelledResult ? 5 : 0);
            EXPECT_TRUE(dialog->EditPwd->Text().isEmpty());
            // The dialog sets its own help context while it is open, and leaving it by either way
            // must give the main window's value 1 back.
            EXPECT_EQ(form->HelpContext, 1);
        }
    }
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());
}

// With the shipped texts each caption shows whole in the title bar, the controls in the middle.
TEST_F(PwdCheck, TheDialogIsWideEnoughForItsTitle) {
    WriteFixtureLanguageFile(dir / "KorvelNG.txt", {"FormPwdCheck"});
    // The display name belongs to the whole process, and Qt can append it to window titles, which
    // makes them wider. It is saved here and put back at the end, and the checks between are
    // EXPECT so that a failure still reaches that line.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Korvel");
    for (const char* mode : {"2", "12", "16", "18"}) {
        SCOPED_TRACE(mode);
        Open(mode);
        EXPECT_GE(dialog->width(), gui::TitleBarWidth(*dialog)) << dialog->windowTitle().toStdString();
        QRect controls;
        // Hidden controls too keep the layout's margins.
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(dialog.get())) {
                EXPECT_TRUE(dialog->rect().contains(child->geometry())) << child->objectName().toStdString();
            }
            // Uniting with a null rectangle gives the other one, so the first child starts the
            // area.
            controls |= child->geometry();
        }
        // QRect::right() is the last column inside, hence the - 1. In a dialog 300 wide with
        // controls from 20 to 279, the right margin is 300 - 1 - 279 = 20, equal to the left one.
        // Up to 4 pixels of difference are accepted.
        EXPECT_LE(std::abs(controls.left() - (dialog->width() - 1 - controls.right())), 4) << "in the middle";
    }
    QGuiApplication::setApplicationDisplayName(program);
}

TEST_F(PwdCheck, KeyBlocksHaveTheDevicesLayout) {
    // AES: number little-endian, then byte k = digits 2k+1, 2k+2, each masked.
    Bytes aes = {0x01, 0x02};
    for (int k = 0; k < 16; ++k) {
        // For k = 10 the unmasked byte is 0xAA, the digits "AA" of the key. With the two number
        // bytes the block has 18 bytes.
        aes.push_back(static_cast<std::uint8_t>(k * 0x11) ^ KeyFileCipher::KeyByteMask);
    }
    const auto aesBlock = TFormPwd_Check::AesKeyBlock(0x0201, AesKey);
    EXPECT_EQ(Bytes(aesBlock.begin(), aesBlock.end()), aes);

    // BSI: two zero bytes, number little-endian, five masked words little-endian, first digit most
    // significant; a group of seven zeros and a 1 is the word 1.
    const std::uint32_t words[] = {0x00000001, 0x12345678, 0xDEADBEEF, 0x89ABCDEF, 0x0F1E2D3C};
    // 65534 is 0xFFFE, so its low byte FE comes first. The number itself is not masked.
    Bytes bsi = {0, 0, 0xFE, 0xFF};
    for (std::uint32_t word : words) {
        word ^= KeyFileCipher::KeyWordMask;
        for (int b = 0; b < 4; ++b) {
            // Unmasked, 0x12345678 would go out as 78 56 34 12. The mask is applied to the whole
            // word before it is split. Four leading bytes and five words make 24.
            bsi.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
        }
    }
    const auto bsiBlock = TFormPwd_Check::BsiKeyBlock(65534, BsiKey);
    EXPECT_EQ(Bytes(bsiBlock.begin(), bsiBlock.end()), bsi);

    // 513 is 0x0201, the number used for the block above, so the typed entry must give exactly
    // that block.
    EnterKey("16", "513", AesKey);
    EXPECT_TRUE(dialog->OkDone());
    EXPECT_EQ(form->ShortKeyArea, aesBlock);
    EnterKey("17", "65534", BsiKey);
    EXPECT_EQ(form->TransmissionKeyArea, bsiBlock);
    // Open clears the messages, so this covers the mode 17 entry; the mode 16 entry is covered by
    // OkDone.
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

// The checks in their order: hex digits first, then the number, then the length.
TEST_F(PwdCheck, KeyChecksRefuseInOrderAndKeepTheDialogOpen) {
    struct Row {
        const char* Mode;
        const char* Number;
        QString Key;
        QString Message; // empty: taken
    };
    const QString range = " (1-65534)";
    // The rows with number 0 and a bad digit break two rules at once, and the digit message must
    // win. A blank inside the key counts as a bad digit and is not skipped. The length message
    // carries the number of digits entered, so the 32-digit key is refused in mode 17 with "(32)",
    // where 40 are needed.
    const Row rows[] = {
        {"16", "1", AesKey, {}},
        {"16", "65534", AesKey, {}},
        {"16", "0", AesKey, Msg("MsgKeyNbError") + range},
        {"16", "65535", AesKey, Msg("MsgKeyNbError") + range},
        {"16", "", AesKey, Msg("MsgKeyNbError") + range},
        {"16", "0", "0011223344556677889XAABBCCDDEEFF", Msg("MsgKeyCodeError")},
        {"16", "0", "00112233 4556677889AAABBCCDDEEFF", Msg("MsgKeyCodeError")},
        {"16", "7", "00112233445566778899AABBCCDDEE", Msg("MsgKeyError") + " (30)"},
        {"17", "7", AesKey, Msg("MsgKeyError") + " (32)"},
        {"17", "7", BsiKey, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Key.toStdString() + " " + row.Number);
        // An accepted row fills this area, so it is emptied first; a refused row must then leave
        // it all zero.
        form->ShortKeyArea = {};
        EnterKey(row.Mode, row.Number, row.Key);
        EXPECT_EQ(dialog->isVisible(), !row.Message.isEmpty());
        EXPECT_EQ(dialogs.MessageTexts(), row.Message.isEmpty() ? QStringList() : QStringList{row.Message});
        if (!row.Message.isEmpty() && row.Mode == QString("16")) {
            EXPECT_EQ(form->ShortKeyArea, (std::array<std::uint8_t, 18>{}));
        }
    }
    for (const auto& [number, taken] : {std::pair{"0", false}, {"65535", false}, {"1", true}, {"65534", true}}) {
        SCOPED_TRACE(number);
        // Mode 18 takes its number from the constructor and shows it in the field. There is no key
        // to check, just the same limits 1 and 65534.
        Open("18", number);
        EXPECT_EQ(dialog->EditPwd->Text(), number);
        gui::Click(dialog->ButtonOk);
        EXPECT_EQ(dialog->OkDone(), taken);
        EXPECT_EQ(dialogs.MessageTexts().size(), taken ? 0 : 1);
    }
}

// A password mode sends the protected function itself; Cancel sends nothing. Neither the password
// nor a key reaches the trace log at its highest level.
TEST_F(PwdCheck, PasswordModesSendTheServiceActionAndLogNoSecret) {
    form->Settings.LogLevel = 9;
    form->Trace().SetLevel(9);
    form->Trace().SetWriteDirect(true);
    StartJob(linktest::DirectDevice(), 3);
    ASSERT_TRUE(WaitForRawEnd("\r"));
    // Starting the session may already have sent frames, so the later checks count from here.
    const std::size_t before = Device().Received().size();

    Open("4", "0");
    dialog->EditPwd->SetText("Wartung7");
    gui::Click(dialog->ButtonAbb);
    Open("7", "21", "10.0.0.1", "64");
    gui::TypeInto(dialog->EditPwd, "Geheim42");
    gui::Click(dialog->ButtonOk);
    EXPECT_TRUE(dialog->OkDone());
    ASSERT_TRUE(WaitProcessingEvents([&] { return Device().Received().size() > before; }));
    const auto frames = Device().Received();
    // One frame more than before. Had the cancelled dialog sent one as well, there would be two.
    ASSERT_EQ(frames.size(), before + 1) << "Cancel sent nothing";
    const devsim::ReceivedFrame& frame = frames.back();
    EXPECT_EQ(frame.Group, '2');
    EXPECT_EQ(frame.Command, 'Q');
    ASSERT_EQ(frame.Payload.size(), 54u);
    EXPECT_EQ(frame.Payload[0], 2);  // HDREQ_PWD_FCT
    EXPECT_EQ(frame.Payload[1], 7);  // group: the mode
    EXPECT_EQ(frame.Payload[2], 21); // code: the number
    const QByteArray scrambled = Global_Fkt::ScrambleText("Geheim42").toLatin1();
    // The scrambled password starts at offset 3 and keeps its 8 characters, so the zero at offset
    // 11 directly follows it.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(frame.Payload.data()) + 3, 8), scrambled);
    EXPECT_EQ(frame.Payload[11], 0);
    // The first number of 10.0.0.1. The address takes four bytes, so text 2, the 64, follows at 34
    // + 4 = 38.
    EXPECT_EQ(frame.Payload[34], 10); // the IPv4 text 1 of group 7 code 21
    EXPECT_EQ(frame.Payload[38], 64);

    // The keys are entered while the log is still open, so that they too had a chance to get into
    // it.
    EnterKey("16", "513", AesKey);
    EnterKey("17", "7", BsiKey);
    // Closed before reading, so that the file is complete.
    form->Trace().Close();
    std::ifstream log(form->Trace().LogPath(), std::ios::binary);
    std::stringstream content;
    content << log.rdbuf();
    const std::string text = content.str();
    // An empty log would pass all the searches below, so a known entry must be found first.
    ASSERT_NE(text.find("HDREQ_PWD_FCT"), std::string::npos) << "the log was written";
    // The scrambled form of the password must stay out of the log as well. Of the BSI key the
    // second group, 12345678, is searched, which would also be found if the key were logged word
    // by word.
    for (const std::string& secret : {std::string("Geheim42"), std::string("Wartung7"), scrambled.toStdString(), std::string(AesKey),
                                     std::string(BsiKey).substr(8, 8)}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

} // namespace
