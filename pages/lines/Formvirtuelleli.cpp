/*
 * Hosts a lines page for a single virtual line inside a modal dialog. The page is created when the
 * dialog is first shown and is owned through HostedPage. Saving checks that the area is not in
 * conflict, then has the page transfer its data, and closes only if that raised no store error;
 * cancelling discards the page.
 */
#include "pages/lines/Formvirtuelleli.h"

#include "model/LineChecks.h"
#include "model/LineTables.h"
#include "pages/lines/Framelinie.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QFrame>
#include <QPushButton>

namespace {

const char* const Section = "Linie";

} // namespace

TFormVirtuelleLi::TFormVirtuelleLi(QWidget* owner, int virtualLine)
    : QDialog(owner), VirtualLine(virtualLine), texts_(MainForm->LanguageFilePath()) {
    setObjectName("FormVirtuelleLi");
    setModal(true);
    setFixedSize(871, 264);
    Panel1 = NewControl<QFrame>(this, "Panel1");
    Panel1->setGeometry(0, 0, 1041, 230);
    ButtonSpeichern = NewControl<QPushButton>(this, "ButtonSpeichern");
    ButtonSpeichern->setGeometry(14, 232, 75, 25);
    ButtonAbbrechen = NewControl<QPushButton>(this, "ButtonAbbrechen");
    ButtonAbbrechen->setGeometry(90, 232, 75, 25);
    QObject::connect(ButtonSpeichern, &QPushButton::clicked, this, [this] { ButtonSpeichernClick(); });
    QObject::connect(ButtonAbbrechen, &QPushButton::clicked, this, [this] { ButtonAbbrechenClick(); });
    setWindowTitle(LangText(texts_, Section, "FormNameLiVirt"));
    ButtonSpeichern->setText(LangText(texts_, Section, "LiVirtButSp"));
    ButtonAbbrechen->setText(LangText(texts_, Section, "LiVirtButAbb"));
    move(MainForm->HostWindow()->geometry().center() - rect().center());
}

TFormVirtuelleLi::~TFormVirtuelleLi() {
    // Runs before Qt deletes the child widgets. The page takes itself off Panel1 here, so it isn't
    // deleted twice.
    delete HostedPage;
}

void TFormVirtuelleLi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TFormVirtuelleLi::FormActivate() {
    // Each show event ends up here, but the page and the user's entries in it must survive a
    // second one.
    if (HostedPage != nullptr) {
        return;
    }
    HostedPage = new TFrame_Linie(Panel1, 0, VirtualLinesBoardKind, VirtualLine);
    HostedPage->move(10, 10);
    // Kept so that a rejected area can be put back.
    AreaOnOpen = HostedPage->Row[0].CBoxBereich->ItemIndex();
    HostedPage->show();
}

void TFormVirtuelleLi::ButtonSpeichernClick() {
    if (HostedPage == nullptr) {
        return;
    }
    const ConfigImage& image = MainForm->WorkingImage;
    ComboBox* area = HostedPage->Row[0].CBoxBereich;
    if (LineChecks::IsArmingFunction(image.LineTable[VirtualLine - 1].Kind) &&
        LineChecks::VirtualLineAreaClash(image, VirtualLine, area->ItemIndex())) {
        Dialogs::ShowMessage(HostedPage->MsgNurEineBlSuJeBereich);
        area->SetItemIndex(AreaOnOpen);
        return;
    }
    HostedPage->TransferData(1);
    // After a failed store the dialog stays open, so the entries are not lost.
    if (!MainForm->StoreError) {
        accept();
    }
}

void TFormVirtuelleLi::ButtonAbbrechenClick() {
    delete HostedPage;
    // Cleared so that the destructor does not delete the page again.
    HostedPage = nullptr;
    reject();
}
