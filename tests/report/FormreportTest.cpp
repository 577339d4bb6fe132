/*
 * Builds the configuration report from a prepared main form and checks its window, its saved text
 * file and its printed PDF. Printed output is read back with the pdftotext and pdfinfo tools and
 * compared with the text in the view, so those tools must be installed. File, printer and message
 * dialogs are answered and recorded by the fixture's dialogs object, while real modal windows are
 * handled by a timer set before the click that opens them. The chosen printer and the report hook
 * are static and have to be reset between tests. The last tests need no form: they compare date
 * formatting with Qt's and check file name cleaning.
 */
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "report/Formreport.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QTimeZone>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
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
        // Activated before the values are set, so that whatever the activation does to the working
        // data cannot replace them.
        form->FormActivate();
        SetText(form->WorkingImage.SystemName, "Anlage Nord");
        SetText(form->WorkingOptionBlock.CustomerRecord.City, "Berlin");
        form->WorkingImage.SystemTypeWords.ConfigType = 9;
        // Comes last, so that the list later holds only keys missed by the report and not those
        // missed while the main form was built.
        LanguageTexts::ClearMissingKeys();
    }
    // The printer belongs to the class and not to one report, so without this the next test would
    // print to the file chosen here.
    void TearDown() override { TFormReport::SetPrinter(nullptr); }

    // Brings view text and PDF text to a common form. The layout mode of pdftotext pads with
    // blanks and puts a form feed between pages; simplified() turns both into single blanks or
    // removes them at the ends, and empty lines are dropped.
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

    // The lines pdftotext reads from a printed report, its page count and its title.
    struct PrintedPdf {
        QStringList Lines;
        int Pages = 0;
        QString Title;
        QSizeF PageSize;    // points
        QRectF TextBounds;  // points, of every word on every page
    };
    // A tool that is missing, hangs for over 30 seconds or reports an error fails the test here,
    // but the output read so far is still returned, so callers must cope with an empty string.
    static QString Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static PrintedPdf ReadPdf(const QString& path) {
        PrintedPdf pdf;
        pdf.Lines = Words(Run("pdftotext", {"-layout", path, "-"}));
        for (const QString& line : Run("pdfinfo", {path}).split('\n')) {
            if (line.startsWith("Pages:")) {
                // The number is the length of the label: 6 for "Pages:" and "Title:", 10 for "Page
                // size:".
                pdf.Pages = line.mid(6).trimmed().toInt();
            } else if (line.startsWith("Title:")) {
                pdf.Title = line.mid(6).trimmed();
            } else if (line.startsWith("Page size:")) {
                // A line such as "Page size: 595 x 842 pts (A4)" splits into 595, x, 842 and more,
                // so width and height are parts 0 and 2. value() gives an empty text for a part
                // that is absent, which becomes 0.
                const QStringList size = line.mid(10).simplified().split(' ');
                pdf.PageSize = QSizeF(size.value(0).toDouble(), size.value(2).toDouble());
            }
        }
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re");
        const QString boxes = Run("pdftotext", {"-bbox", path, "-"});
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Unites the boxes of all pages into one rectangle, as if the pages lay on top of each
            // other; one word too near an edge on a single page is enough to widen it.
            pdf.TextBounds |= QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        }
        return pdf;
    }
    // The report's text with a line wider than a page and with enough lines for several pages.
    static QString WideLongText(const TFormReport& report) {
        QString text = report.RichEdit1->toPlainText();
        for (int i = 0; i < 80; ++i) {
            text += QString("\nZeile %1").arg(i);
        }
        // The last line is 124 characters long. If it were cut or wrapped in print, "Ende" would
        // be missing or stand on a line of its own, and the comparison in ExpectPrinted would
        // fail.
        return text + "\n" + QString(120, 'X') + "Ende";
    }
    // In the open printer setup dialog: Qt's PDF entry (its last printer) with the file, then OK.
    static bool ChoosePdfInPrinterSetup(const QString& pdf) {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* printers = modal ? modal->findChild<QComboBox*>("printers") : nullptr;
        auto* file = modal ? modal->findChild<QLineEdit*>("filename") : nullptr;
        // A wrong modal window is closed before giving up, because the click that opened it does
        // not return until it is gone.
        if (!dialog || dialog->objectName() != "PrinterSetupDialog" || !printers || !file) {
            if (modal) {
                modal->close();
            }
            return false;
        }
        printers->setCurrentIndex(printers->count() - 1);
        file->setText(pdf);
        dialog->accept();
        return true;
    }
    // Needs a text long enough for more than one page, as WideLongText makes it, since a single
    // page counts as a failure.
    void ExpectPrinted(const QString& path, const TFormReport& report) {
        const PrintedPdf pdf = ReadPdf(path);
        EXPECT_EQ(pdf.Lines, Words(report.RichEdit1->toPlainText()));
        EXPECT_GT(pdf.Pages, 1);
        EXPECT_EQ(pdf.Title, report.windowTitle());
        // At least 10 mm of paper on every side of the text.
        constexpr double margin = 10 / 25.4 * 72;
        // Without any word found the rectangle stays empty, and the edge checks would say nothing
        // about the print.
        ASSERT_FALSE(pdf.TextBounds.isEmpty());
        // The margin is 10 / 25.4 * 72, about 28.3 points. On a page 595 points wide the text has
        // to lie between 28.3 and 566.7.
        EXPECT_GE(pdf.TextBounds.left(), margin);
        EXPECT_GE(pdf.TextBounds.top(), margin);
        EXPECT_LE(pdf.TextBounds.right(), pdf.PageSize.width() - margin);
        EXPECT_LE(pdf.TextBounds.bottom(), pdf.PageSize.height() - margin);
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
    // The steps are 135, 136 and 136 pixels, so buttons 130 wide stand 5 or 6 pixels apart.
    const int lefts[] = {16, 151, 287, 423};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = report.findChild<QPushButton*>(buttons[i].first);
        ASSERT_NE(button, nullptr) << buttons[i].first.toStdString();
        EXPECT_EQ(button->text(), buttons[i].second);
        EXPECT_EQ(button->geometry(), QRect(lefts[i], 620, 130, 25));
    }
    auto* view = report.findChild<QTextEdit*>("RichEdit1");
    ASSERT_NE(view, nullptr);
    // The text must stay editable, because saving and printing take it from this view with the
    // user's changes.
    EXPECT_FALSE(view->isReadOnly());
    // The report lines up its values by blanks, which needs unwrapped lines and a font with equal
    // character widths.
    EXPECT_EQ(view->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(view->font().fixedPitch());
    EXPECT_EQ(view->font().pointSize(), 10);
    const QStringList lines = view->toPlainText().split('\n');
    // Stops the test before the first line is read by index.
    ASSERT_GT(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("Konfigurationsbericht vom : "));
    EXPECT_TRUE(lines.contains("Anlagenname               : Anlage Nord"));
    EXPECT_TRUE(lines.contains("Ort                       : Berlin"));
    EXPECT_THAT(LanguageTexts::MissingKeys(), ::testing::IsEmpty());
}

TEST_F(FormReportTest, ReportCommandShowsTheWindowModally) {
    // The menu command reaches the report through this static hook. It is set back to null after
    // the command, so that other tests do not open a real window.
    TMainForm::ShowReportWindow = ShowConfigurationReport;
    QSize shown;
    QString title;
    // The command blocks until the window closes. The timer fires inside the window's own event
    // loop, reads its size and title and presses the close button; set after the trigger it would
    // come too late.
    QTimer::singleShot(0, [&] {
        auto* report = qobject_cast<TFormReport*>(QApplication::activeModalWidget());
        ASSERT_NE(report, nullptr);
        shown = report->size();
        title = report->windowTitle();
        report->findChild<QPushButton*>("ButtonAbb")->click();
    });
    // A disabled action ignores trigger(), and then no window would open.
    form->MenuItem("MenuExtraReport")->setEnabled(true);
    form->MenuItem("MenuExtraReport")->trigger();
    TMainForm::ShowReportWindow = nullptr;
    EXPECT_EQ(shown, QSize(900, 700));
    EXPECT_EQ(title, "Konfigurationsbericht Anlage Nord");
    // The closed report must not stay behind as a child of the main form, or each call would add
    // another one.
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
    EXPECT_EQ(dialogs.Shown()[0].directory, form->DataFolder());
    // From "../Anlage/Nord:1 " the leading dots and the blank at the end are dropped, and both
    // slashes and the colon become underscores.
    EXPECT_EQ(dialogs.Shown()[0].fileName, "_Anlage_Nord_1");
    EXPECT_EQ(dialogs.Shown()[0].filter, "Textdateien (*.txt)|*.txt");
    // The answer had no extension, so ".txt" was added. The umlaut is the single byte E4, the
    // empty line is kept, and the last line ends with CR LF too.
    EXPECT_EQ(TempDir::ReadFile(dir / "bericht.txt"), "Zeile mit \xe4\r\n\r\nZweite Zeile\r\n");

    // Clear leaves no answer waiting, so the next file dialog counts as cancelled.
    dialogs.Clear();
    report.findChild<QPushButton*>("ButtonSave")->click();
    EXPECT_EQ(dialogs.Shown().size(), 1U) << "a cancelled dialog writes nothing and shows nothing else";
}

TEST_F(FormReportTest, FailedSaveIsReported) {
    TFormReport report(form.get());
    // The folder does not exist, so the file cannot be created; the save must report that and not
    // create the folder itself.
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
    // The printer is set up completely before it is handed over, since the unique_ptr gives it
    // away here.
    TFormReport::SetPrinter(std::move(printer));
    TFormReport report(form.get());
    // WideLongText reads the view before setPlainText replaces its content, so the report's own
    // lines stay between the added first line and the long end. The umlauts check that such
    // letters can be read back from the PDF.
    report.RichEdit1->setPlainText("Von Hand ergänzt: Prüfung am Montag\n" + WideLongText(report));
    report.findChild<QPushButton*>("ButtonPrnt")->click();
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    ExpectPrinted(pdf, report);
}

// A first-time user on a machine without a printer queue: Print asks for a printer first (cancelled:
// nothing happens; a PDF file: printed there, and Ctrl+P prints there again); the printer setup then
// chooses a PDF file, twice, and each print lands in the chosen file.
TEST_F(FormReportTest, PrintWithoutAPrinterAsksForOneAndTheSetupChoiceIsKept) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "this machine has a printer queue; the test would print on it";
    }
    TFormReport report(form.get());
    report.RichEdit1->setPlainText(WideLongText(report));
    // No answer is waiting, so the printer dialog that opens is cancelled.
    report.findChild<QPushButton*>("ButtonPrnt")->click();
    ASSERT_EQ(dialogs.Shown().size(), 1U);
    EXPECT_EQ(dialogs.Shown()[0].kind, ShownDialog::Kind::Printer);
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty()) << "a cancelled choice is no failure";

    const QString first = Directory() + "/ohne-drucker.pdf";
    dialogs.Clear();
    dialogs.AnswerFile(first);
    report.findChild<QPushButton*>("ButtonPrnt")->click();
    ASSERT_EQ(dialogs.Shown().size(), 1U);
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    ExpectPrinted(first, report);
    // The old file is removed so that the next check can pass only on a file written by the key
    // press.
    std::filesystem::remove(first.toStdString());
    dialogs.Clear();
    // Qt delivers a shortcut only to the active window, so the report has to be shown and
    // activated before the key is sent.
    gui::ShowActive(&report);
    QTest::keyClick(&report, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.Shown().empty()) << "the chosen printer is kept";
    ExpectPrinted(first, report);

    // Two rounds show that a later choice replaces the earlier one; a first choice that stuck
    // would pass with a single file.
    for (const QString name : {"erster.pdf", "zweiter.pdf"}) {
        SCOPED_TRACE(name.toStdString());
        const QString pdf = Directory() + "/" + name;
        dialogs.Clear();
        bool chosen = false;
        // Set before the click, because the setup dialog keeps the click from returning until the
        // timer's function has accepted it.
        QTimer::singleShot(0, [&] { chosen = ChoosePdfInPrinterSetup(pdf); });
        report.findChild<QPushButton*>("ButtonPrntSetup")->click();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(TFormReport::Printer().outputFileName(), pdf);
        report.findChild<QPushButton*>("ButtonPrnt")->click();
        EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
        ExpectPrinted(pdf, report);
    }
}

TEST_F(FormReportTest, FailedPrintIsReported) {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The file's folder does not exist, so the print cannot start, and exactly one message must
    // say so.
    printer->setOutputFileName(Directory() + "/fehlt/bericht.pdf");
    TFormReport::SetPrinter(std::move(printer));
    TFormReport report(form.get());
    report.ButtonPrntClick();
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::ElementsAre("Der Bericht konnte nicht gedruckt werden."));
}

TEST_F(FormReportTest, NonNumericSelectionValueOpensNoReport) {
    TempDir::WriteFile(dir / "Korv_Cfg.ini", "[ReportForm]\r\nRep_FrameKunde=abc\r\n");
    // The visible label stands for a device with the GOF type, for which the selection file is
    // read.
    form->LabelGofTyp->setVisible(true);
    TMainForm::ShowReportWindow = ShowConfigurationReport;
    bool modal = false;
    // Should a report open after all, it is closed and noted here; otherwise the test would hang
    // in its event loop instead of failing.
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
    // The message has to name both the key and the value found, so that the user can correct the
    // entry.
    EXPECT_TRUE(message.contains("Rep_FrameKunde") && message.contains("\"abc\"")) << message.toStdString();

    // On a device without the GOF type the file is not read.
    form->LabelGofTyp->setVisible(false);
    // The file with the bad value is still in place, so a complete report shows that the hidden
    // label alone keeps it from being read.
    TFormReport report(form.get());
    EXPECT_TRUE(report.Complete());
}

// The time as the long format gives it, without the time zone the Part's long time format does not name.
TEST_F(FormReportTest, TitleLineWritesTheDateAndTimeInTheSystemsFormats) {
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // A long format such as "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(" t");
    const auto title = [&locale, &timeFormat](const QDateTime& moment) {
        const QString date = locale.toString(moment, locale.dateFormat(QLocale::ShortFormat));
        return "Konfigurationsbericht vom : " + date + " / " + locale.toString(moment, timeFormat);
    };
    // The report reads the clock itself while it is built. If the second changes meanwhile, its
    // line matches only one of the two moments, so either is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    TFormReport report(form.get());
    const QDateTime after = QDateTime::currentDateTime();
    const QString line = report.RichEdit1->toPlainText().section('\n', 0, 0);
    EXPECT_TRUE(line == title(before) || line == title(after)) << line.toStdString();
    EXPECT_FALSE(line.endsWith(before.timeZoneAbbreviation())) << line.toStdString();
}

// Qt's own formatting is the reference: every token of a locale's formats, with its names.
TEST(ReportTitleDate, FormatsEveryTokenAsQtDoes) {
    const QTimeZone berlin("Europe/Berlin");
    // Chosen for the edges: hours 0, 12 and 13 for the twelve-hour clock, one- and two-digit days
    // and months, summer and winter time in Berlin, and milliseconds from 0 to 999 with leading or
    // trailing zeros.
    const QDateTime moments[] = {
        {QDate(2026, 12, 17), QTime(5, 7, 9, 40), berlin},
        {QDate(2024, 3, 4), QTime(0, 0, 0, 0), berlin},
        {QDate(2025, 6, 1), QTime(12, 30, 5, 100), berlin},
        {QDate(2023, 10, 29), QTime(23, 59, 59, 999), berlin},
        {QDate(2027, 2, 6), QTime(13, 1, 2, 7), QTimeZone::utc()},
    };
    // Besides the usual tokens there are runs longer than a token, such as five d, quoted text
    // with a doubled quote, a quote left open at the end, and characters that mean nothing in a
    // format.
    const QString tokens[] = {
        "d dd ddd dddd ddddd", "M MM MMM MMMM MMMMM", "y yy yyy yyyy yyyyy", "h hh H HH m mm s ss hhh",
        "z zz zzz zzzz",       "A a AP ap Ap aP",     "h:mm t tt",           "'it''s' '' 'Uhr' h 'offen",
        "x/q-%.,;",
    };
    for (const char* name : {"C", "de_DE", "en_US"}) {
        const QLocale locale(name);
        // FormatDateTime knows no locale itself; the names of days and months are passed in, taken
        // from the same locale Qt formats with.
        const DateNames names = TFormReport::LocaleDateNames(locale);
        QStringList patterns{locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                             locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)};
        patterns.append(QStringList(std::begin(tokens), std::end(tokens)));
        for (const QDateTime& moment : moments) {
            const ReportTime time{moment.date().year(),   moment.date().month(),  moment.date().day(),
                                  moment.time().hour(),   moment.time().minute(), moment.time().second(),
                                  moment.timeZoneAbbreviation().toStdString(), moment.time().msec()};
            for (const QString& pattern : patterns) {
                // The formatter works on Windows-1252 bytes, so the pattern is converted before
                // the call and Qt's result before the comparison. The ä of "März" in the 2024
                // moment is one byte there but two in UTF-8.
                EXPECT_EQ(FormatDateTime(Utf8ToCp1252(pattern.toStdString()), time, names),
                          Utf8ToCp1252(locale.toString(moment, pattern).toStdString()))
                    << name << " " << pattern.toStdString() << " "
                    << moment.toString(Qt::ISODateWithMs).toStdString();
            }
        }
    }
}

// Characters not allowed in file names, and control characters such as the tab, each become one
// underscore: "C:\Daten\x" gives two after the C, for the colon and the backslash. Dots and blanks
// are cut only at the ends, so ".." survives in the middle of "_.._etc_passwd", while a name of
// nothing else becomes empty.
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
