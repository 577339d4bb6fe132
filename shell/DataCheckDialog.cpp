/*
 * Runs the model's data check over the working configuration, shows the findings and decides for
 * the callers whether a transfer may start. The main form keeps one window, which CheckWindow
 * creates or refreshes. ErrorFound, WarningFound and IgnoreRequested carry the outcome between the
 * check, the buttons and the free functions at the end. Ignoring takes two steps: the button sets
 * its flag and starts the transfer again, and the next CheckBeforeTransfer uses the flag up.
 */
#include "shell/DataCheckDialog.h"

#include "codec/SmsFormats.h"
#include "common/Cp1252.h"
#include "model/DataCheck.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/Controls.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

std::string Bytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

QString FromBytes(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// A pending ignore request suppresses the repeated check unless always is set. This matters
// because CheckConfiguration clears the request, and the user's decision would be lost before the
// caller could read it.
TData_Check& CheckWindow(TMainForm& form, bool always) {
    if (form.DataCheckDialog == nullptr) {
        // The constructor has already run the check, so a second run is not needed.
        form.DataCheckDialog = new TData_Check(&form);
    } else if (always || form.DataCheckDialog->IgnoreRequested == 0) {
        form.DataCheckDialog->CheckConfiguration();
    }
    return *form.DataCheckDialog;
}

// Ignore is offered only where a caller can act on it. The other buttons stay as they are, and
// raise brings up a window that was already open behind others.
void ShowWithIgnore(TData_Check& check, bool ignore) {
    check.ButtonIgnore->setVisible(ignore);
    check.show();
    check.raise();
}

} // namespace

TData_Check::TData_Check(TMainForm* owner) : QDialog(owner), form_(*owner) {
    setObjectName("Data_Check");
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The controls must exist before ReadTexts labels them, and the texts must be loaded before
    // CheckConfiguration passes them to the model.
    BuildControls();
    ReadTexts();
    move(owner->geometry().center() - rect().center());
    CheckConfiguration();
}

void TData_Check::BuildControls() {
    setFixedSize(460, 340);
    LabelCheckData = NewControl<QLabel>(this, "LabelCheckData");
    LabelCheckData->setGeometry(10, 8, 440, 18);
    REditDataCh = NewControl<QTextEdit>(this, "REditDataCh");
    REditDataCh->setReadOnly(true);
    REditDataCh->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REditDataCh->setGeometry(10, 30, 440, 260);
    ButtonCheck = NewControl<QPushButton>(this, "ButtonCheck");
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    ButtonIgnore = NewControl<QPushButton>(this, "ButtonIgnore");
    ButtonCheck->setGeometry(10, 302, 100, 27);
    ButtonAbb->setGeometry(180, 302, 100, 27);
    ButtonIgnore->setGeometry(350, 302, 100, 27);
    connect(ButtonCheck, &QPushButton::clicked, this, &TData_Check::ButtonCheckClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TData_Check::ButtonAbbClick);
    connect(ButtonIgnore, &QPushButton::clicked, this, &TData_Check::ButtonIgnoreClick);
}

void TData_Check::ReadTexts() {
    const LanguageTexts texts(form_.LanguageFilePath());
    // The area keys are Windows-1252 bytes and are converted for the lookup; the kind keys are
    // used as they stand.
    for (std::size_t i = 0; i < DataCheck::AreaKeys.size(); ++i) {
        AreaTexts[i] = LangText(texts, "CheckData", Cp1252ToUtf8(DataCheck::AreaKeys[i]));
    }
    for (std::size_t i = 0; i < DataCheck::KindKeys.size(); ++i) {
        KindTexts[i] = LangText(texts, "PageCtrl", DataCheck::KindKeys[i]);
    }
    setWindowTitle(LangText(texts, "CheckData", "FormName"));
    LabelCheckData->setText(LangText(texts, "CheckData", "CfgError"));
    ButtonAbb->setText(LangText(texts, "CheckData", "ButtonOK"));
    ButtonIgnore->setText(LangText(texts, "CheckData", "ButtonIgnore"));
    ButtonCheck->setText(LangText(texts, "CheckData", "ButtonCheck"));
}

void TData_Check::CheckConfiguration() {
    // isVisibleTo asks whether the tree would show if the main window did, so a main window that
    // is itself hidden does not stop the check.
    if (form_.TreeView == nullptr || !form_.TreeView->isVisibleTo(&form_)) {
        return;
    }
    // A new run also withdraws an earlier ignore request, since that applied to the old findings.
    ErrorFound = 0;
    IgnoreRequested = 0;
    WarningFound = 0;
    DataCheck::Texts texts;
    for (std::size_t i = 0; i < texts.Areas.size(); ++i) {
        texts.Areas[i] = Bytes(AreaTexts[i]);
    }
    for (std::size_t i = 0; i < texts.Kinds.size(); ++i) {
        texts.Kinds[i] = Bytes(KindTexts[i]);
    }
    texts.PathNames = form_.GlobalFkt->PathNameBytes();
    // The model asks for messages by key while it runs. Keys and results cross this border as
    // Windows-1252 bytes.
    texts.Message = [this](const char* key) {
        return Bytes(form_.Texts.AllgText(QString::fromStdString(Cp1252ToUtf8(key))));
    };
    // The check is told whether the format file exists in the program folder; looking it up stays
    // on this side.
    const bool formatFile = QFileInfo::exists(form_.ProgramDirectory + SmsFormatFileName);
    const DataCheck::Result result =
        DataCheck::Run({form_.WorkingImage, form_.WorkingOptionBlock, form_.HasDavBoard,
                        form_.Settings.AlarmBoxMode != 0, formatFile},
                       texts);
    QStringList lines;
    for (const std::string& line : result.Lines) {
        lines << FromBytes(line);
    }
    REditDataCh->setPlainText(lines.join('\n'));
    ErrorFound = result.ErrorFound ? 1 : 0;
    WarningFound = result.WarningFound ? 1 : 0;
}

void TData_Check::ButtonAbbClick() {
    hide();
}

void TData_Check::ButtonIgnoreClick() {
    // The flag has to be set before the transfer is started again, because CheckBeforeTransfer
    // reads it to let the findings pass.
    IgnoreRequested = 1;
    hide();
    form_.BitBtnDatentransClick(nullptr);
}

void TData_Check::ButtonCheckClick() {
    // Input still standing in the open page is stored first; otherwise the check would judge the
    // old values.
    form_.StoreActiveFrame();
    CheckConfiguration();
    // The window closes by itself only when neither errors nor warnings remain.
    if (ErrorFound == 0 && WarningFound == 0) {
        hide();
    }
}

bool TData_Check::FormHelp() {
    form_.MenuHilfeHelpClick();
    return true;
}

bool TData_Check::event(QEvent* event) {
    // F1 is taken here before QDialog sees it. Returning true marks the key as handled.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        return FormHelp();
    }
    return QDialog::event(event);
}

TransferCheck CheckBeforeTransfer(TMainForm& form) {
    TData_Check& check = CheckWindow(form, false);
    const bool found = check.ErrorFound != 0 || check.WarningFound != 0;
    if (check.IgnoreRequested != 0) {
        check.hide();
        // The permission is good for one start. The next transfer checks again and shows the
        // window if findings remain.
        check.IgnoreRequested = 0;
        return {true, check.ErrorFound != 0};
    }
    if (found) {
        ShowWithIgnore(check, true);
        // A default result has Start false, so the transfer waits for the user's choice in the
        // window.
        return {};
    }
    check.hide();
    return {true, false};
}

void CheckOnRequest(TMainForm& form) {
    TData_Check& check = CheckWindow(form, false);
    if ((check.ErrorFound != 0 || check.WarningFound != 0) && check.IgnoreRequested == 0) {
        ShowWithIgnore(check, false);
        return;
    }
    // A request that is still pending ends here with the OK message, even when the stored flags
    // hold findings.
    check.IgnoreRequested = 0;
    check.hide();
    Dialogs::ShowMessage(form.Texts.AllgText("MsgKonfigTestOk"));
}

bool CheckBeforeKeyTransfer(TMainForm& form) {
    // Always checks afresh and drops a pending ignore request. Warnings do not count, and the
    // window is not brought up.
    return CheckWindow(form, true).ErrorFound != 0;
}

bool CheckBeforeServiceCentreSend(TMainForm& form) {
    TData_Check& check = CheckWindow(form, false);
    // Warnings alone do not hold up sending.
    if (check.ErrorFound != 0) {
        ShowWithIgnore(check, false);
        return false;
    }
    return true;
}
