#pragma once

#include "report/writer/ReportWriter.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocale;
class QPrinter;
class QPushButton;
class QTextEdit;
class TMainForm;

// The configuration report: written once when the window is built, then printed, saved or edited.
class TFormReport : public QDialog {
    Q_OBJECT

public:
    explicit TFormReport(TMainForm* owner);
    ~TFormReport() override;

    // False when a block selection value is not a whole number; the window then holds no report.
    bool Complete() const { return result_.Complete; }
    // The message for an incomplete report, naming the key and its value.
    QString SelectionErrorText() const;

    QTextEdit* RichEdit1 = nullptr;
    QPushButton* ButtonPrntSetup = nullptr;
    QPushButton* ButtonPrnt = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonAbb = nullptr;

    void ButtonPrntClick();
    void ButtonPrntSetupClick();
    void ButtonSaveClick();
    void ButtonAbbClick();

    // The printer of the program run; a test puts its own in place.
    static QPrinter& Printer();
    static void SetPrinter(std::unique_ptr<QPrinter> printer);

    // The time of the title line with its date and time formats; a test puts its own in place, none
    // takes the clock and the formats of the system.
    struct TitleClock {
        std::function<ReportTime()> Now;
        std::string ShortDateFormat;
        std::string LongTimeFormat;
    };
    static void SetTitleClock(std::optional<TitleClock> clock);
    // The month, weekday and AM/PM names of a locale, for its date and time formats.
    static DateNames LocaleDateNames(const QLocale& locale);

    // The save dialog's preset: the system name reduced to a plain file name.
    static QString PlainFileName(const QString& systemName);

private:
    ReportMainItems MainItems() const;
    QString ReportText(const QString& section, const QString& key) const;
    bool PrintText(QPrinter& printer);

    TMainForm* owner_;
    ReportResult result_;
};

// The main window's report command after the page was stored: builds, shows and deletes the window.
void ShowConfigurationReport(TMainForm& owner);
