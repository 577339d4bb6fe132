// Device texts and window titles of the service view shown whole with the shipped texts and font:
// a customer name of 40 characters in its field, the clock dialog's title in its title bar.
#include "service/FormClock.h"
#include "service/replies/SystemInfoRecord.h"
#include "tests/service/ServiceViewFixture.h"

#include <QGuiApplication>
#include <QPushButton>

#include <cstdlib>

namespace {

class TextFit : public ServiceViewFixture {
protected:
    std::set<std::string> VerbatimSections() const override { return {"HlpDsk", "FormDatumZeit"}; }

    // The label shows all of its text: on one line, or wrapped at words into the rows it has.
    static QString Cut(const QLabel* label) {
        const QFontMetrics metrics = label->fontMetrics();
        if (!label->wordWrap()) {
            return metrics.horizontalAdvance(label->text()) > label->width() ? label->text() : QString();
        }
        for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > label->width()) {
                return word;
            }
        }
        return label->heightForWidth(label->width()) > label->height() ? label->text() : QString();
    }
};

TEST_F(TextFit, ACustomerNameOfFortyCharactersShowsWhole) {
    Open();
    const QString names[] = {
        "Musterbank Sicherheitstechnik Nord GmbH",
        QString::fromUtf8("Wach- und Schließgesellschaft Muster KG"),
        QString::fromUtf8("Überwachungszentrale Westfalen-Lippe AG"),
        QString::fromUtf8("Kreissparkasse Musterstadt-Süd Filiale 2"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(name.size(), 40);
        RecordBytes record(96, 0);
        record.Put(1, {1}).Put(77, {1}).Text(7, name.toLatin1().toStdString());
        frame->ShowSystemInfo(ServiceReplies::SystemInfoRecord::Decode(record.Bytes), 1, "QX V5.52", "552", 0);
        const auto* field = Find<QLabel>("LabelKundeWert");
        ASSERT_EQ(field->text(), name);
        EXPECT_EQ(Cut(field), QString());
        for (const char* below : {"LabelKonfiguriertWert", "LabelKonfiguriert", "LabelTimeWert"}) {
            EXPECT_FALSE(field->geometry().intersects(Find(below)->geometry())) << below;
        }
        EXPECT_LE(field->geometry().right(), Find("PageControl1")->x()) << "left of the system pages";
    }
}

// A title bar shows the title in bold with the program's name, beside the icon and three buttons.
TEST_F(TextFit, TheClockDialogIsWideEnoughForItsTitle) {
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Korvel");
    Open();
    TForm_Clock dialog(*form, frame, &clock);
    const int needed = gui::TitleBarWidth(dialog);
    QGuiApplication::setApplicationDisplayName(program);
    EXPECT_GE(dialog.width(), needed) << dialog.windowTitle().toStdString();
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(dialog.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    const int left = dialog.ButtonClockSend->x();
    const int right = dialog.width() - dialog.ButtonAbb->geometry().right() - 1;
    EXPECT_LE(std::abs(left - right), 4) << "the controls in the middle";
}

} // namespace
