/*
 * Lets the user give one line an area that is still free. The constructor builds the controls and
 * has FillAreas collect the areas that are not in use. Take-over writes the picked number straight
 * into the line's GroupKey in the working image, while cancel leaves the image alone and reports
 * through MainForm->LastResult.
 */
#include "pages/lines/Formbereichauswahl.h"

#include "model/LineChecks.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "platform/dialogs/TitleFit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace {

const char* const Section = "AuswahlBox";
// Value that the cancel button leaves in MainForm->LastResult.
constexpr int Cancelled = 5;

} // namespace

TFormBereichAuswahl::TFormBereichAuswahl(QWidget* owner, int line, const QString& message,
                                         const std::array<RowChoice, 4>& rows)
    : QDialog(owner), texts_(MainForm->LanguageFilePath()), line_(line) {
    setObjectName("FormBereichAuswahl");
    setModal(true);
    setFixedSize(300, 150);
    LabelMsg = NewControl<QLabel>(this, "LabelMsg");
    LabelMsg->setGeometry(10, 8, 280, 60);
    LabelMsg->setWordWrap(true);
    LabelMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelBereich = NewControl<QLabel>(this, "LabelBereich");
    LabelBereich->setGeometry(10, 80, 120, 16);
    CBoxBereich = NewControl<ComboBox>(this, "CBoxBereich");
    CBoxBereich->setGeometry(140, 76, 60, 22);
    ButtonUebern = NewControl<QPushButton>(this, "ButtonUebern");
    ButtonUebern->setGeometry(10, 116, 100, 25);
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    ButtonAbb->setGeometry(190, 116, 100, 25);
    QObject::connect(ButtonUebern, &QPushButton::clicked, this, [this] { ButtonUebernClick(); });
    QObject::connect(ButtonAbb, &QPushButton::clicked, this, [this] { ButtonAbbClick(); });

    for (const char* key : {"ButtonUebern", "ButtonAbb"}) {
        findChild<QPushButton*>(key)->setText(LangText(texts_, Section, key));
    }
    LabelBereich->setText(LangText(texts_, Section, "LabelBereich"));
    // The line index counts from 0 and the title from 1, so index 4 is shown as 5.
    setWindowTitle(LangText(texts_, Section, "FormNameBer") + QString::number(line + 1));
    // Comes after the title is set and before the centring, which reads the dialog's size from
    // rect().
    TitleFit::Widen(*this);
    LabelMsg->setText(message);
    FillAreas(rows);
    if (owner != nullptr) {
        const QWidget* centre = MainForm->HostWindow();
        move(centre->geometry().center() - rect().center());
    }
}

// An area counts as taken if the working image uses it or if one of the four rows on the page has
// it selected with an arming function. The rows are needed because their choices may not be stored
// yet. A row with area -1 has nothing selected and is skipped, which also keeps the index inside
// the vector.
void TFormBereichAuswahl::FillAreas(const std::array<RowChoice, 4>& rows) {
    std::vector<std::int32_t> taken(AreaCount, 0);
    MainForm->GlobalFkt->MarkUsedLineKeys(taken);
    for (const RowChoice& row : rows) {
        if (LineChecks::IsArmingFunction(row.FunctionCode) && row.Area >= 0 &&
            row.Area < static_cast<int>(AreaCount)) {
            taken[static_cast<std::size_t>(row.Area)] = 1;
        }
    }
    QStringList free;
    for (std::size_t area = 0; area < AreaCount; ++area) {
        if (taken[area] == 0) {
            free << QString::number(area);
        }
    }
    CBoxBereich->SetItems(free);
    CBoxBereich->SetItemIndex(free.isEmpty() ? -1 : 0);
    // Nothing to take over: storing area 0 would give a taken area a second line.
    ButtonUebern->setEnabled(!free.isEmpty());
}

void TFormBereichAuswahl::ButtonUebernClick() {
    bool ok = false;
    // The number is read from the text because the list has gaps: with areas 2, 5 and 7 free, item
    // 1 is area 5.
    const int area = CBoxBereich->Text().toInt(&ok);
    MainForm->WorkingImage.LineTable[line_].GroupKey = ok ? area : 0;
    accept();
}

void TFormBereichAuswahl::ButtonAbbClick() {
    MainForm->LastResult = Cancelled;
    reject();
}

bool TFormBereichAuswahl::FormHelp() {
    MainForm->MenuHilfeHelpClick();
    return true;
}

// Catches F1 before QDialog sees the key; other events take the normal path.
bool TFormBereichAuswahl::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        return FormHelp();
    }
    return QDialog::event(event);
}
