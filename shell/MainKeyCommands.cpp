// The main window's key commands: the BSI key file and the typed AES and BSI keys, each sent by a
// transfer window of its key job.
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "common/ini/IniFile.h"
#include "link/crypto/KeyFileCipher.h"
#include "link/crypto/Schluesselfkt.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/DataCheckDialog.h"
#include "shell/FormPwdCheck.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "shell/TransferWindow.h"
#include "widgets/MaskEdit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include <fstream>
#include <functional>

namespace {

// Indexes into KeyCommandStatus, which each key command clears at its start. A command that ends
// early sets one slot for the reason.
enum StatusWord { StoreFailed = 0, Cancelled = 2, Unusable = 3 };

constexpr int JobBsiKey = 12;
constexpr int JobAesKey = 16;
constexpr int RelayResumeKeyFile = 2;
constexpr int RelayResumeBsiKey = 3;
constexpr int RelayResumeAesKey = 4;
// The key that deciphers a key file made without a password.
constexpr const char* KeySection = "Schluessel";
constexpr const char* DefaultKeyName = "StandardSchluessel";

// The decoder's view of the main window: the BSI key block and the key number dialog.
class KeyFileOwner : public Schluessel_Fkt::Owner {
public:
    // Keeps a reference to the form and the callback that asks for the number, so it must not
    // outlive the window. MenuExtraBSIDateiClick creates it on the stack for one decoding.
    KeyFileOwner(TMainForm& form, std::function<std::optional<QString>(const QString&)> askNumber)
        : form_(form), askNumber_(std::move(askNumber)) {}
    // Hands out the form's own block by reference, so whatever the decoder writes there is at once
    // in the main window.
    Schluessel_Fkt::KeyArea& KeyFileArea() override { return form_.TransmissionKeyArea; }
    std::optional<std::string> AskKeyNumber(const std::string& numberText) override {
        const std::optional<QString> entry = askNumber_(QString::fromStdString(numberText));
        // An empty optional carries the cancel through to the decoder and stays distinct from an
        // empty text that was confirmed.
        return entry ? std::optional<std::string>(entry->toStdString()) : std::nullopt;
    }
    void ShowKeyFileError() override {
        const LanguageTexts texts(form_.LanguageFilePath());
        Dialogs::Message(&form_, LangText(texts, "Allg", "MsgKeyFileError"), QApplication::applicationDisplayName(),
                         MsgButtons::Ok, MsgIcon::Error);
    }

private:
    TMainForm& form_;
    std::function<std::optional<QString>(const QString&)> askNumber_;
};

} // namespace

// Runs the password dialog modally in the given mode and returns the typed text, or nothing after
// a cancel. The key flag selects the field that is read: EditPwd1 for a device key, EditPwd for a
// password or a key number.
std::optional<QString> TMainForm::AskKeyEntry(int mode, const QString& number, bool key) {
    TFormPwd_Check dialog(*this, this, QString::number(mode), number);
    dialog.exec();
    const bool cancelled = !dialog.OkDone();
    // The dialog's outcome is taken from OkDone above, so LastResult is cleared on both ways out
    // and leaves no trace for later commands.
    LastResult = 0;
    if (cancelled) {
        return std::nullopt;
    }
    return (key ? dialog.EditPwd1 : dialog.EditPwd)->Text();
}

void TMainForm::ShowKeyTransferWindow(int job, bool problemsFound) {
    if (!OpenTransferWindow(job)) {
        return;
    }
    // Problems found by the check do not keep the window closed; they just take away the choice of
    // sending. The cast is needed because findChild belongs to the QWidget side of the transfer
    // window.
    if (auto* send = dynamic_cast<QWidget*>(DatTransferWindow)->findChild<QRadioButton*>("RadioButtonSenden");
        send && problemsFound) {
        send->setEnabled(false);
    }
    ShowTransferWindow();
}

// A null sender comes from a key job that is already under way, through RunTransmissionKeyEntry.
// The key file is then decoded into the key area, but no relay session is resumed and no transfer
// window opened.
void TMainForm::MenuExtraBSIDateiClick(QObject* sender) {
    KeyCommandStatus = {};
    if (!StoreActiveFrame()) {
        KeyCommandStatus[StoreFailed] = true;
        return;
    }
    // The check runs before the relay is tried and before the password is asked; its result is
    // used at the very end, when the transfer window opens.
    const bool problemsFound = CheckBeforeKeyTransfer(*this);
    if (sender != nullptr && ResumeRelaySession(RelayResumeKeyFile)) {
        return;
    }
    const std::optional<QString> password = AskKeyEntry(TFormPwd_Check::ModeKeyFilePassword, "0", false);
    if (!password) {
        KeyCommandStatus[Cancelled] = true;
        return;
    }
    const QString path = Dialogs::OpenFileName(this, QString(), QDir::homePath(), "Key(*.key)|*.key");
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        KeyCommandStatus[Unusable] = true;
        return;
    }
    if (!path.contains(".key")) {
        Dialogs::Message(this, Texts.AllgText("MsgNoKeyFile"), QApplication::applicationDisplayName(),
                         MsgButtons::OkCancel, MsgIcon::Warning);
        KeyCommandStatus[Unusable] = true;
        return;
    }
    std::ifstream file(path.toStdString(), std::ios::binary);
    if (!file) {
        Dialogs::Message(this, GlobalFkt->MsgDateiError, QApplication::applicationDisplayName(),
                         MsgButtons::OkCancel, MsgIcon::Warning);
        KeyCommandStatus[Unusable] = true;
        return;
    }
    // The settings file may replace the key for files made without a password; the built-in one is
    // the fallback when the entry is missing.
    const std::string defaultKey = IniCache::Get(SettingsFilePath())
                                       ->ReadString(KeySection, DefaultKeyName, std::string(KeyFileCipher::DefaultKey));
    KeyFileOwner owner(*this, [this](const QString& number) {
        return AskKeyEntry(TFormPwd_Check::ModeKeyNumber, number, false);
    });
    std::vector<std::uint8_t> output;
    // The password goes to the cipher as CP1252 bytes, not as UTF-8. An "ü" is the single byte
    // 0xFC there but two bytes in UTF-8, so leaving out the conversion would change the key for
    // such passwords.
    if (!Schluessel_Fkt(Utf8ToCp1252(password->toStdString()), defaultKey).DecodeKeyFile(file, output, owner)) {
        KeyCommandStatus[Unusable] = true;
        return;
    }
    if (sender != nullptr) {
        ShowKeyTransferWindow(JobBsiKey, problemsFound);
    }
}

void TMainForm::MenuExtraAESClick() { EnterDeviceKey(TFormPwd_Check::ModeAesKey, MenuItem("MenuExtraAES")); }

void TMainForm::MenuExtraBSIClick() { EnterDeviceKey(TFormPwd_Check::ModeBsiKey, MenuItem("MenuExtraBSI")); }

// The job argument is the mode of the password dialog, not the number of the transfer job, which
// is derived from it further down. The typed text is tested for being empty here but not passed on
// from this method.
void TMainForm::EnterDeviceKey(int job, QObject* sender) {
    KeyCommandStatus = {};
    if (!StoreActiveFrame()) {
        KeyCommandStatus[StoreFailed] = true;
        return;
    }
    const bool problemsFound = CheckBeforeKeyTransfer(*this);
    const std::optional<QString> entry = AskKeyEntry(job, "0", true);
    if (!entry) {
        KeyCommandStatus[Cancelled] = true;
        return;
    }
    // An empty entry that was confirmed ends the command without a status slot set, unlike a
    // cancel.
    if (entry->isEmpty() || sender == nullptr) {
        return;
    }
    // ModeBsiKey gives job 12, and the other mode, ModeAesKey, gives job 16.
    const int keyJob = job == TFormPwd_Check::ModeBsiKey ? JobBsiKey : JobAesKey;
    if (!TerminalForm) {
        CreateTerminalForm();
    }
    // A resumed relay session takes over the job, so the transfer window is opened here just when
    // there is none to resume.
    if (!ResumeRelaySession(keyJob == JobBsiKey ? RelayResumeBsiKey : RelayResumeAesKey)) {
        ShowKeyTransferWindow(keyJob, problemsFound);
    }
}
