/*
 * Shows a stack of SMS format choosers and carries their choices to storage. The constructor makes
 * the controls and texts and then calls TransferData(0), which creates the choosers; OK calls
 * TransferData(1), marks the configuration and accepts, while Cancel leaves a result code in the
 * main form and rejects. A chooser that reports a format file error ends the creation, and the
 * later entries of FormatFrames stay null, which is why the loops test for null.
 */
#include "pages/system/Formsmspara.h"

#include "pages/system/Framesmsfmt.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr const char* Section = "FormSmsPara";
constexpr int HelpContextSmsFormats = 17;
constexpr int CancelResult = 5;
// Outside the special mode the chooser of this type lies under the next one and is not used.
constexpr int HiddenType = 1;

} // namespace

TFormSms_Para::TFormSms_Para(QWidget* owner) : QDialog(owner) {
    setObjectName("FormSms_Para");
    // Lives until the constructor returns, so it also covers the loading of the choosers.
    const ChangeTrackingPause pause;
    MainForm->HelpContext = HelpContextSmsFormats;
    setFixedSize(564, 648);
    BuildControls();
    ApplyTexts();
    // isHidden() reports an explicit hide, not whether the tree is on screen at the moment.
    ButtonSystemOK->setEnabled(!MainForm->TreeView->isHidden());
    TransferData(0);
    if (owner) {
        move(owner->window()->geometry().center() - rect().center());
    }
}

TFormSms_Para::~TFormSms_Para() {
    MainForm->HelpContext = 1;
    // Taken by reference so that the array entry itself becomes null. Qt removes a deleted child
    // from its parent, so PanelFmt does not delete it again.
    for (TFrameSMS_FMT*& frame : FormatFrames) {
        delete frame;
        frame = nullptr;
    }
}

void TFormSms_Para::BuildControls() {
    PanelFmt = NewControl<QFrame>(this, "PanelFmt");
    PanelFmt->setGeometry(12, 8, 540, 600);
    ButtonSystemOK = NewControl<QPushButton>(this, "ButtonSystemOK");
    ButtonSystemOK->setGeometry(12, 614, 120, 25);
    ButtonSystemOK->setDefault(true);
    ButtonSystemOK->setEnabled(false);
    connect(ButtonSystemOK, &QPushButton::clicked, this, [this] { ButtonSystemOKClick(); });
    ButtonDefault = NewControl<QPushButton>(this, "ButtonDefault");
    ButtonDefault->setGeometry(222, 614, 120, 25);
    connect(ButtonDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });
    ButtonSystemAbb = NewControl<QPushButton>(this, "ButtonSystemAbb");
    ButtonSystemAbb->setGeometry(432, 614, 120, 25);
    connect(ButtonSystemAbb, &QPushButton::clicked, this, [this] { ButtonSystemAbbClick(); });
}

void TFormSms_Para::ApplyTexts() {
    const LanguageTexts texts(MainForm->LanguageFilePath());
    setWindowTitle(LangText(texts, Section, "FormName"));
    ButtonSystemOK->setText(LangText(texts, Section, "ButtonOK"));
    ButtonSystemAbb->setText(LangText(texts, Section, "ButtonAbb"));
    ButtonDefault->setText(LangText(texts, Section, "ButtonDefault"));
}

void TFormSms_Para::TransferData(int mode) {
    if (mode == 1) {
        for (TFrameSMS_FMT* frame : FormatFrames) {
            if (frame) {
                frame->TransferData(1);
            }
        }
        return;
    }
    for (int type = 0; type < TFrameSMS_FMT::EventTypeCount; ++type) {
        auto* frame = new TFrameSMS_FMT(PanelFmt, type);
        // An error at type 4 leaves entries 0 to 3 filled and the rest null; the failed chooser is
        // not entered in the array.
        if (frame->FormatFileError) {
            delete frame;
            FormatFileError = true;
            return;
        }
        FormatFrames[static_cast<std::size_t>(type)] = frame;
        PlaceFormatFrame(frame, type);
        frame->TransferData(0);
    }
}

void TFormSms_Para::PlaceFormatFrame(TFrameSMS_FMT* frame, int eventType) {
    frame->setObjectName(QString("FrameZ%1").arg(eventType + 1));
    const bool special = MainForm->Settings.SpecialMode != 0;
    // Outside the special mode types from 2 on move up one row: type 2 goes to row 1 at y 66, on
    // top of the disabled type 1. In the special mode it has row 2 at y 130.
    const int row = special || eventType <= HiddenType ? eventType : eventType - 1;
    frame->move(3, (special ? 65 : 66) * row);
    if (!special && eventType == HiddenType) {
        frame->setEnabled(false);
    }
    frame->show();
}

void TFormSms_Para::ButtonSystemOKClick() {
    TransferData(1);
    MainForm->GlobalFkt->MarkConfigurationModified();
    accept();
}

void TFormSms_Para::ButtonSystemAbbClick() {
    MainForm->LastResult = CancelResult;
    reject();
}

void TFormSms_Para::ButtonDefaultClick() {
    for (TFrameSMS_FMT* frame : FormatFrames) {
        if (frame) {
            frame->WriteDefaultFormat();
        }
    }
}

bool TFormSms_Para::FormHelp() {
    MainForm->MenuHilfeHelpClick();
    return true;
}

// F1 ends here; other keys must reach QDialog, which gives Enter and Escape their dialog meaning.
void TFormSms_Para::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        FormHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}
