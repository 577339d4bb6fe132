#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "report/Formreport.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

class FormReportTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->FormActivate();
        SetText(form->WorkingImage.SystemName, "Anlage Nord");
        SetText(form->WorkingOptionBlock.CustomerRecord.City, "Berlin");
        form->WorkingImage.SystemTypeWords.ConfigType = 9;
        LanguageTexts::ClearMissingKeys();
    }
    void TearDown() override { TFormReport::SetPrinter(nullptr); }

    static QStringList Words(const QString& text) {
        QStringList lines;
        for (const QString& line : text.split('\n')) {
            const QString simple = line.simplified();
            if (!simple.isEmpty()) {
                lines.append(simple);
            }
        }
        return lines;
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(FormReportTest, CaptionButtonsAndTextView) {
    TFormReport report(form.get());
    ASSERT_TRUE(report.Complete());
    EXPECT_EQ(report.windowTitle(), "Konfigurationsbericht Anlage Nord");
    const std::vector<std::pair<QString, QString>> buttons{{"ButtonPrntSetup", "Druckereinrichtung"},
                                                           {"ButtonPrnt", "Drucken"},
                                                           {"ButtonSave", "Speichern"},
                                                           {"ButtonAbb", "Schließen"}};
    const int lefts[] = {16, 151, 287, 423};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = report.findChild<QPushButton*>(buttons[i].first);
        ASSERT_NE(button, nullptr) << buttons[i].first.toStdString();
        EXPECT_EQ(button->text(), buttons[i].second);
        EXPECT_EQ(button->geometry(), QRect(lefts[i], 620, 130, 25));
    }
    auto* view = report.findChild<QTextEdit*>("RichEdit1");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isReadOnly());
    EXPECT_EQ(view->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(view->font().fixedPitch());
    EXPECT_EQ(view->font().pointSize(), 10);
    const QStringList lines = view->toPlainText().split('\n');
    ASSERT_GT(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("Konfigurationsbericht vom : "));
    EXPECT_TRUE(lines.contains("Anlagenname               : Anlage Nord"));
    EXPECT_TRUE(lines.contains("Ort                       : Berlin"));
    EXPECT_THAT(LanguageTexts::MissingKeys(), ::testing::IsEmpty());
}

TEST_F(FormReportTest, ReportCommandShowsTheWindowModally) {
    TMainForm::ShowReportWindow = ShowConfigurationReport;
    QSize shown;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* report = qobject_cast<TFormReport*>(QApplication::activeModalWidget());
        ASSERT_NE(report, nullptr);
        shown = report->size();
        title = report->windowTitle();
        report->findChild<QPushButton*>("ButtonAbb")->click();
    });
    form->MenuItem("MenuExtraReport")->setEnabled(true);
    form->MenuItem("MenuExtraReport")->trigger();
    TMainForm::ShowReportWindow = nullptr;
    EXPECT_EQ(shown, QSize(900, 700));
    EXPECT_EQ(title, "Konfigurationsbericht Anlage Nord");
    EXPECT_EQ(form->findChildren<TFormReport*>().size(), 0);
}

TEST_F(FormReportTest, SaveWritesTheEditedTextAsWindows1252WithCrLf) {
    SetText(form->WorkingImage.SystemName, "../Anlage/Nord:1 ");
    TFormReport report(form.get());
    report.RichEdit1->setPlainText(QString::fromUtf8("Zeile mit ä\n\nZweite Zeile"));
    dialogs.AnswerFile(Directory() + "/bericht");
    report.findChild<QPushButton*>("ButtonSave")->click();
    ASSERT_EQ(dialogs.Shown().size(), 1U);
    EXPECT_EQ(dialogs.Shown()[0].kind, ShownDialog::Kind::SaveFile);
    EXPECT_EQ(dialogs.Shown()[0].fileName, "_Anlage_Nord_1");
    EXPECT_EQ(dialogs.Shown()[0].filter, "Textdateien (*.txt)|*.txt");
    EXPECT_EQ(TempDir::ReadFile(dir / "bericht.txt"), "Zeile mit \xe4\r\n\r\nZweite Zeile\r\n");

    dialogs.Clear();
    report.findChild<QPushButton*>("ButtonSave")->click();
    EXPECT_EQ(dialogs.Shown().size(), 1U) << "a cancelled dialog writes nothing and shows nothing else";
}

TEST_F(FormReportTest, FailedSaveIsReported) {
    TFormReport report(form.get());
    dialogs.AnswerFile(Directory() + "/fehlt/bericht.txt");
    report.ButtonSaveClick();
    EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts()[0].startsWith("Der Bericht konnte nicht gespeichert werden:"));
}

TEST_F(FormReportTest, PrintPrintsTheEditedTextWholeAndInOrder) {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Directory() + "/bericht.pdf";
    printer->setOutputFileName(pdf);
    QPrinter* used = printer.get();
    TFormReport::SetPrinter(std::move(printer));
    TFormReport report(form.get());
    QString text = report.RichEdit1->toPlainText();
    text.insert(0, "Von Hand ergänzt: Prüfung am Montag\n");
    text += "\n" + QString(120, 'X') + "Ende";
    report.RichEdit1->setPlainText(text);
    report.findChild<QPushButton*>("ButtonPrnt")->click();
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    EXPECT_EQ(used->docName(), report.windowTitle());

    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const QStringList printed = Words(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    const QStringList expected = Words(text);
    ASSERT_EQ(printed.size(), expected.size()) << printed.join('|').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(printed[i], expected[i]);
    }
}

TEST_F(FormReportTest, FailedPrintIsReported) {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(Directory() + "/fehlt/bericht.pdf");
    TFormReport::SetPrinter(std::move(printer));
    TFormReport report(form.get());
    report.ButtonPrntClick();
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::ElementsAre("Der Bericht konnte nicht gedruckt werden."));
}

TEST_F(FormReportTest, NonNumericSelectionValueOpensNoReport) {
    TempDir::WriteFile(dir / "Korv_Cfg.ini", "[ReportForm]\r\nRep_FrameKunde=abc\r\n");
    form->LabelGofTyp->setVisible(true);
    TMainForm::ShowReportWindow = ShowConfigurationReport;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        if (auto* widget = QApplication::activeModalWidget()) {
            modal = true;
            widget->close();
        }
    });
    form->MenuExtraReportClick();
    TMainForm::ShowReportWindow = nullptr;
    EXPECT_FALSE(modal);
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    const QString message = dialogs.MessageTexts()[0];
    EXPECT_TRUE(message.contains("Rep_FrameKunde") && message.contains("\"abc\"")) << message.toStdString();

    // On a device without the GOF type the file is not read.
    form->LabelGofTyp->setVisible(false);
    TFormReport report(form.get());
    EXPECT_TRUE(report.Complete());
}

TEST(FormReportNames, PresetNameIsAPlainFileName) {
    const std::vector<std::pair<QString, QString>> cases{
        {"Anlage Nord", "Anlage Nord"}, {"../../etc/passwd", "_.._etc_passwd"}, {"C:\\Daten\\x", "C__Daten_x"},
        {"a\tb", "a_b"},                {" .. ", ""},                          {"Kunde.", "Kunde"},
        {"*?<>|\"", "______"},
    };
    for (const auto& [name, plain] : cases) {
        EXPECT_EQ(TFormReport::PlainFileName(name), plain) << name.toStdString();
    }
}

} // namespace
