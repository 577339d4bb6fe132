/*
 * Shows four fault call records two at a time, using two record frames whose index is switched by
 * a pair of buttons. Loading and storing are passed on to both frames, and any problems they
 * report are gathered in one list window. The shared StoreError flag links the steps: a failed
 * store sets it, and the page then refuses to move to the other pair. Switching therefore has to
 * store the old pair before the indexes change and load the new pair afterwards.
 */
#include "pages/targets/Framestoerruf_kwod.h"

#include "pages/targets/Framestoerruf_kwod_rec.h"
#include "pages/targets/Msgcheckcfgbeforstore.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr int HelpContextFaultCalls = 2;
constexpr int RecordGap = 50;
constexpr int ButtonGap = 20;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

} // namespace

TFrameStroerrufKWOD::TFrameStroerrufKWOD(QWidget* owner) : PageFrame(owner, "FrameStoerRufKWOD") {
    MainForm->HelpContext = HelpContextFaultCalls;
    resize(TFrameStoerRufKWODRec::FrameWidth + 20, 460);
    LabelStorrufKWOD = NewControl<QLabel>(this, "LabelStorrufKWOD", Text("LabelStoerRufKWOD"));
    LabelStorrufKWOD->setGeometry(5, 5, 600, 20);
    QFont title = LabelStorrufKWOD->font();
    title.setBold(true);
    LabelStorrufKWOD->setFont(title);
    PanelRec = NewControl<QFrame>(this, "PanelRec");
    PanelRec->setGeometry(5, Bottom(LabelStorrufKWOD) + 10, width() - 5,
                          height() - Bottom(LabelStorrufKWOD) - 10);

    Rec1 = new TFrameStoerRufKWODRec(PanelRec, 0);
    Rec1->setObjectName("Rec1");
    Rec1->move(5, 20);
    Rec2 = new TFrameStoerRufKWODRec(PanelRec, 1);
    Rec2->setObjectName("Rec2");
    // Each row is placed from the bottom edge of the one above, so the frames must be created and
    // positioned in this order.
    Rec2->move(5, Bottom(Rec1) + RecordGap);

    // The buttons lie on the panel, which reaches to the bottom of the page.
    const int buttonTop = Bottom(Rec2) + ButtonGap;
    Button1_2 = NewControl<QPushButton>(PanelRec, "Button1_2", "1 - 2 ");
    Button1_2->setGeometry(5, buttonTop, ButtonWidth, ButtonHeight);
    Button3_4 = NewControl<QPushButton>(PanelRec, "Button3_4", "3 - 4 ");
    Button3_4->setGeometry(Right(Button1_2) + 5, buttonTop, ButtonWidth, ButtonHeight);
    MarkCurrent(Button1_2, true);
    connect(Button1_2, &QPushButton::clicked, this, [this] { Button1_2Click(); });
    connect(Button3_4, &QPushButton::clicked, this, [this] { Button3_4Click(); });

    setTabOrder(Rec1, Rec2);
    setTabOrder(Rec2, Button1_2);
    setTabOrder(Button1_2, Button3_4);
    // Comes last because loading uses both record frames, which have to exist by then.
    LoadPage();
}

TFrameStroerrufKWOD::~TFrameStroerrufKWOD() {
    // Cleared only while it still points here, so that a page registered in the meantime is not
    // lost.
    if (MainForm->FaultCallPage == this) {
        MainForm->FaultCallPage = nullptr;
    }
    delete ProblemList;
}

void TFrameStroerrufKWOD::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    // Keeps the size from going negative when the page is smaller than the panel's offset.
    PanelRec->resize(std::max(0, width() - PanelRec->x()), std::max(0, height() - PanelRec->y()));
}

void TFrameStroerrufKWOD::LoadData() {
    // The argument gives the direction: 0 loads the widgets, 1 stores them.
    Rec1->TransferData(0);
    Rec2->TransferData(0);
    RefreshRecords();
}

void TFrameStroerrufKWOD::RefreshRecords() {
    Rec1->RefreshLayout();
    Rec2->RefreshLayout();
}

void TFrameStroerrufKWOD::StoreData() {
    Rec1->TransferData(1);
    // The second record is stored only if the first left no error, but both are asked for problems
    // below.
    if (!MainForm->StoreError) {
        Rec2->TransferData(1);
    }
    if (!Rec1->HasProblems() && !Rec2->HasProblems()) {
        delete ProblemList;
        return;
    }
    ListProblems();
    // Makes ShowPair stay on the current pair after a failed store.
    MainForm->StoreError = true;
}

void TFrameStroerrufKWOD::ListProblems() {
    if (!ProblemList) {
        ProblemList = new TFormCheckCfgBeforStore(this);
    }
    ProblemList->show();
    QStringList lines;
    const auto block = [&lines](const TFrameStoerRufKWODRec& record) {
        // RecordIndex counts from 0 and the heading from 1, so index 2 appears as "3: Störruf".
        lines << QString::number(record.RecordIndex + 1) + ": Störruf";
        for (const QString& problem : record.ErrorTexts) {
            if (!problem.isEmpty()) {
                lines << problem;
            }
        }
    };
    if (Rec1->HasProblems()) {
        block(*Rec1);
    }
    if (Rec2->HasProblems()) {
        lines << QString();
        block(*Rec2);
    }
    ProblemList->RichEditMsg->setPlainText(lines.join('\n'));
}

void TFrameStroerrufKWOD::Button1_2Click() {
    ShowPair(0, Button1_2, Button3_4);
}

void TFrameStroerrufKWOD::Button3_4Click() {
    ShowPair(2, Button3_4, Button1_2);
}

void TFrameStroerrufKWOD::ShowPair(int first, QPushButton* chosen, QPushButton* other) {
    // Must run before the indexes change; otherwise the visible values would be written to the
    // records of the new pair.
    TransferData(1);
    if (MainForm->StoreError) {
        // The other button belongs to the pair that stays on screen, so the focus returns there.
        other->setFocus();
        return;
    }
    // With first = 2 the frames take indexes 2 and 3, shown to the user as 3 and 4.
    Rec1->RecordIndex = first;
    Rec2->RecordIndex = first + 1;
    TransferData(0);
    MarkCurrent(other, false);
    MarkCurrent(chosen, true);
}

void TFrameStroerrufKWOD::MarkCurrent(QPushButton* button, bool current) {
    QFont font = button->font();
    font.setBold(current);
    font.setUnderline(current);
    button->setFont(font);
}
