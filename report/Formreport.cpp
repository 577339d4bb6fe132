/*
 * Builds the configuration report as text, shows it in a dialog and lets the user print or save
 * it. The constructor does the gathering: it copies the working configuration, fills one
 * ReportInput, has WriteReport make the lines and puts them in the text box. Printing and saving
 * read the text box, so changes typed there are included. Report bytes are Cp1252 and widget text
 * is Unicode, converted where they meet. The printer and an optional title clock live in static
 * slots and outlast the dialog.
 */
#include "report/Formreport.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QTextEdit>
#include <QTimeZone>

#include <algorithm>

namespace {

// The locale's long time format without the time zone: the Part's long time format names none.
QString LongTimeWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Takes a separate run of t with the blanks before it: "HH:mm:ss t" becomes "HH:mm:ss". The
    // word boundaries leave a t inside a longer word alone.
    format.remove(QRegularExpression(R"(\s*\bt+\b)"));
    return format.trimmed();
}

constexpr const char* SaveFilter = "Textdateien (*.txt)|*.txt";
constexpr const char* SaveExtension = ".txt";
constexpr qreal PrintFontSize = 10.0;
constexpr qreal PrintMarginMm = 12.0;

// Empty until Printer() or SetPrinter fills it; shared by all report dialogs of the run.
std::unique_ptr<QPrinter>& PrinterSlot() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// An empty slot means the report uses the system clock and the locale's formats.
std::optional<TFormReport::TitleClock>& TitleClockSlot() {
    static std::optional<TFormReport::TitleClock> clock;
    return clock;
}

std::string Bytes(const QString& text) { return Utf8ToCp1252(text.toStdString()); }
QString FromBytes(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

template <std::size_t N>
void CopyTexts(std::array<std::string, N>& to, const QString* from) {
    for (std::size_t i = 0; i < N; ++i) {
        to[i] = Bytes(from[i]);
    }
}

ReportTime Now() {
    // Date and time come from one reading; two readings around midnight could join the old date to
    // the new time.
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(),
            now.time().hour(), now.time().minute(), now.time().second(),
            now.timeZoneAbbreviation().toStdString(), now.time().msec()};
}

// A job prints on a printer of its own with the choices of the kept one: Qt leaves a printer whose
// job could not begin active for good, and the kept printer must serve the whole program run.
void TakePrinterChoices(const QPrinter& kept, QPrinter& job) {
    job.setOutputFormat(kept.outputFormat());
    // Qt can switch the output format when a printer name is set, so the name is copied for a
    // native printer alone and a PDF choice stays PDF.
    if (kept.outputFormat() == QPrinter::NativeFormat) {
        job.setPrinterName(kept.printerName());
    }
    job.setOutputFileName(kept.outputFileName());
    job.setResolution(kept.resolution());
    job.setPageLayout(kept.pageLayout());
    job.setCopyCount(kept.copyCount());
    job.setCollateCopies(kept.collateCopies());
    job.setDuplex(kept.duplex());
    job.setColorMode(kept.colorMode());
    job.setPageOrder(kept.pageOrder());
    job.setFullPage(kept.fullPage());
}

// A printer that can take a job: a named file, or a queue of the system. (Without a queue Qt makes a
// new printer a PDF printer without a file.)
bool CanPrint(const QPrinter& printer) {
    if (!printer.isValid()) {
        return false;
    }
    return printer.outputFormat() == QPrinter::PdfFormat ? !printer.outputFileName().isEmpty()
                                                          : !printer.printerName().isEmpty();
}

// Pages keep at least this margin on every side, whatever the printer offers.
void KeepMargins(QPrinter& printer) {
    // Works side by side: an offered left margin of 5 mm becomes 12, a top margin of 20 mm stays
    // 20.
    const QMarginsF offered = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QMarginsF kept(std::max(offered.left(), PrintMarginMm), std::max(offered.top(), PrintMarginMm),
                         std::max(offered.right(), PrintMarginMm), std::max(offered.bottom(), PrintMarginMm));
    // Without full-page mode the painter's origin lies at the margins, so PrintText can draw from
    // 0, 0.
    printer.setFullPage(false);
    printer.setPageMargins(kept, QPageLayout::Millimeter);
}

// The parent owns the widget and deletes it, so the form's plain pointers need no cleanup.
template <typename T>
T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

TFormReport::TFormReport(TMainForm* owner) : QDialog(owner), owner_(owner) {
    setObjectName("FormReport");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    RichEdit1 = Named<QTextEdit>(this, "RichEdit1");
    RichEdit1->setGeometry(16, 8, 850, 600);
    RichEdit1->setAcceptRichText(false);
    // Wrapping would break the columns of the report's lines.
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    // QFontInfo tells which font was really matched. If that one is not fixed-pitch, the system's
    // fixed font takes over, since the columns line up only with equal character widths.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setFixedPitch(true);
        font.setPointSize(10);
    }
    RichEdit1->setFont(font);

    // Pairs the address of a member pointer with its object name and left edge, so one loop
    // creates and places the buttons. They are 130 wide: the first ends at 146, five pixels before
    // the next.
    struct ButtonPlace {
        QPushButton** Button;
        const char* Name;
        int Left;
    };
    for (const ButtonPlace& place : {ButtonPlace{&ButtonPrntSetup, "ButtonPrntSetup", 16},
                                     ButtonPlace{&ButtonPrnt, "ButtonPrnt", 151},
                                     ButtonPlace{&ButtonSave, "ButtonSave", 287},
                                     ButtonPlace{&ButtonAbb, "ButtonAbb", 423}}) {
        *place.Button = Named<QPushButton>(this, place.Name);
        (*place.Button)->setGeometry(place.Left, 620, 130, 25);
        (*place.Button)->setAutoDefault(false);
    }
    // Ctrl+P prints, as the desktop's programs do; the button's own letter stays.
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, ButtonPrnt, &QPushButton::click);
    connect(ButtonPrntSetup, &QPushButton::clicked, this, &TFormReport::ButtonPrntSetupClick);
    connect(ButtonPrnt, &QPushButton::clicked, this, &TFormReport::ButtonPrntClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormReport::ButtonSaveClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormReport::ButtonAbbClick);

    // ReportInput takes the addresses of these locals, so they must stay in scope until
    // WriteReport returns. The image and options are copies of the owner's working state.
    const ConfigImage image = owner_->WorkingImage;
    const OptionBlock options = owner_->WorkingOptionBlock;
    const ReportMainItems main = MainItems();
    const LanguageTexts texts(owner_->LanguageFilePath());
    const IniFile settings(owner_->SettingsFilePath());
    std::unique_ptr<IniFile> blockSelection;
    // Read for the GOF device type alone; otherwise the report gets a null BlockSelection.
    if (main.GofDeviceType) {
        blockSelection = std::make_unique<IniFile>((owner_->ProgramDirectory + "Korv_Cfg.ini").toStdString());
    }

    // PrintText later uses this title as the name of the print job.
    setWindowTitle(ReportText("Report", "FormReportName") + FromBytes(TextOf(image.SystemName)));
    ButtonPrnt->setText(ReportText("Report", "ButtonPrnt"));
    ButtonPrntSetup->setText(ReportText("Report", "ButtonPrntSetup"));
    ButtonSave->setText(ReportText("Report", "ButtonSave"));
    ButtonAbb->setText(ReportText("Report", "ButtonAbb"));

    ReportInput input;
    input.Image = &image;
    input.Options = &options;
    input.Main = &main;
    input.Texts = &texts;
    input.BlockSelection = blockSelection.get();
    input.Settings = &settings;
    // The names have to be collected before they are fetched. With the voice channel off or no
    // GlobalFkt, the input keeps its default.
    if (options.VoiceChannelOn == 1 && owner_->GlobalFkt) {
        owner_->GlobalFkt->CollectAnnouncementNames(0);
        input.AnnouncementNames = owner_->GlobalFkt->AnnouncementNames();
    }
    // A set clock brings its own formats, and LocaleNames then keeps its default, so the title
    // does not depend on the locale.
    if (const auto& clock = TitleClockSlot()) {
        input.Clock = clock->Now;
        input.ShortDateFormat = clock->ShortDateFormat;
        input.LongTimeFormat = clock->LongTimeFormat;
    } else {
        const QLocale locale; // the program's language, see DesktopSetup
        input.Clock = Now;
        input.ShortDateFormat = Bytes(locale.dateFormat(QLocale::ShortFormat));
        input.LongTimeFormat = Bytes(LongTimeWithoutZone(locale));
        input.LocaleNames = LocaleDateNames(locale);
    }
    // Kept as a member because SelectionErrorText takes the rejected key and value from it after
    // construction.
    result_ = WriteReport(input);

    QStringList lines;
    lines.reserve(static_cast<qsizetype>(result_.Lines.size()));
    for (const std::string& line : result_.Lines) {
        lines.append(FromBytes(line));
    }
    RichEdit1->setPlainText(lines.join('\n'));
}

TFormReport::~TFormReport() = default;

// Collects what the report needs from the main form, with its texts turned into Cp1252. The label
// test uses isHidden, which concerns the label itself, so a main window that is not visible does
// not by itself turn the GOF type off.
ReportMainItems TFormReport::MainItems() const {
    const MainTexts& texts = owner_->Texts;
    const ConfigImage& image = owner_->WorkingImage;
    ReportMainItems main;
    main.AlarmBoxMode = owner_->Settings.AlarmBoxMode != 0;
    main.PravoMode = owner_->Settings.SpecialMode != 0;
    // The GOF device type shows itself by its label.
    main.GofDeviceType = owner_->LabelGofTyp && !owner_->LabelGofTyp->isHidden();
    // Off for sub type 5 whatever the type, and for type 10 whatever the sub type; on for the
    // rest.
    main.PppFlag = !(image.SystemTypeWords.ConfigSubType == 5 || image.SystemTypeWords.ConfigType == 10);
    main.LabelGofTypVisible = main.GofDeviceType;
    main.LabelGofTypCaption = owner_->LabelGofTyp ? Bytes(owner_->LabelGofTyp->text()) : std::string();
    CopyTexts(main.ConfigTypeNames, texts.ConfigTypeNames);
    CopyTexts(main.ConfigTypeTexts, texts.ConfigTypeTexts);
    CopyTexts(main.ConfigSubTypeTexts, texts.IpTypeNames);
    CopyTexts(main.VdsTypeList, texts.VdsTypes);
    CopyTexts(main.WopanTypeList, texts.WopanTypes);
    CopyTexts(main.VdsWopanTypeList, texts.VdsWopanTypes);
    CopyTexts(main.TreeNodeNames, texts.TreeTexts);
    main.BoardRanges = owner_->BoardRangeTable;
    return main;
}

QString TFormReport::ReportText(const QString& section, const QString& key) const {
    // Opens the language file anew per call, so the text follows the owner's current language
    // path.
    const LanguageTexts texts(owner_->LanguageFilePath());
    return QString::fromStdString(texts.Text(section.toStdString(), key.toStdString()));
}

QString TFormReport::SelectionErrorText() const {
    // Both values go in with one arg call, so a key that happens to contain "%2" is not replaced
    // by the value.
    return ReportText("Report", "MsgRepValueError")
        .arg(QString::fromStdString(result_.InvalidKey), QString::fromStdString(result_.InvalidValue));
}

// Made on first use. The reference holds until SetPrinter replaces the printer, so it should not
// be stored.
QPrinter& TFormReport::Printer() {
    if (!PrinterSlot()) {
        PrinterSlot() = std::make_unique<QPrinter>();
    }
    return *PrinterSlot();
}

// Takes ownership and destroys the former printer; a null pointer makes the next Printer() call
// create a new one.
void TFormReport::SetPrinter(std::unique_ptr<QPrinter> printer) { PrinterSlot() = std::move(printer); }

DateNames TFormReport::LocaleDateNames(const QLocale& locale) {
    DateNames names;
    // QLocale counts months from 1 and days from 1 for Monday, so index 0 of the arrays is January
    // and Monday.
    for (int month = 1; month <= 12; ++month) {
        names.ShortMonths[month - 1] = Bytes(locale.monthName(month, QLocale::ShortFormat));
        names.LongMonths[month - 1] = Bytes(locale.monthName(month, QLocale::LongFormat));
    }
    for (int day = 1; day <= 7; ++day) {
        names.ShortDays[day - 1] = Bytes(locale.dayName(day, QLocale::ShortFormat));
        names.LongDays[day - 1] = Bytes(locale.dayName(day, QLocale::LongFormat));
    }
    // Index 0 is the morning half and 1 the afternoon half, in both spellings.
    const QString halves[] = {locale.amText(), locale.pmText()};
    for (std::size_t half = 0; half < 2; ++half) {
        names.HalfDaysUpper[half] = Bytes(halves[half].toUpper());
        names.HalfDaysLower[half] = Bytes(halves[half].toLower());
    }
    return names;
}

// The constructor reads the clock, so it must be set before a form is created. An empty value
// returns to the system clock.
void TFormReport::SetTitleClock(std::optional<TitleClock> clock) { TitleClockSlot() = std::move(clock); }

// Turns a system name into a file name proposal: control characters and forbidden signs become
// '_', then dots and blanks are cut from both ends. " A/B:1. " gives "A_B_1".
QString TFormReport::PlainFileName(const QString& systemName) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar c : systemName) {
        name += (c.unicode() < 0x20 || forbidden.contains(c)) ? QChar('_') : c;
    }
    const auto edge = [](QChar c) { return c == '.' || c == ' '; };
    qsizetype begin = 0;
    while (begin < name.size() && edge(name[begin])) {
        ++begin;
    }
    qsizetype end = name.size();
    // Stopping at `begin` keeps a name made of dots and blanks, such as "..", from running past
    // the start; it gives an empty string.
    while (end > begin && edge(name[end - 1])) {
        --end;
    }
    return name.mid(begin, end - begin);
}

void TFormReport::ButtonPrntClick() {
    QPrinter job;
    // The kept choices are tried first, so the printer dialog appears only when they cannot print.
    // Cancelling it ends the click without a message.
    TakePrinterChoices(Printer(), job);
    if (!CanPrint(job)) {
        // No printer is kept yet, or the kept one cannot print: the user chooses one (or a file).
        if (!Dialogs::ChoosePrinter(this, Printer())) {
            return;
        }
        // The dialog changed the kept printer, not the job, so the choices are copied once more.
        TakePrinterChoices(Printer(), job);
    }
    if (!CanPrint(job) || !PrintText(job)) {
        Dialogs::ShowMessage(ReportText("Report", "MsgPrintError"));
    }
}

bool TFormReport::PrintText(QPrinter& printer) {
    // Job name and margins have to be set before the painter begins, since that starts the job and
    // fixes its first page.
    printer.setDocName(windowTitle());
    KeepMargins(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QStringList lines = RichEdit1->toPlainText().split('\n');
    // The printable area in the printer's own pixels, the unit in which the painter measures and
    // draws.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont font = RichEdit1->font();
    font.setPointSizeF(PrintFontSize);
    // The widest line as the painter draws it; a line wider than the page makes the font smaller.
    const auto widest = [&painter, &lines](const QFont& candidate) {
        painter.setFont(candidate);
        qreal width = 0;
        for (const QString& line : lines) {
            width = std::max(width, painter.boundingRect(QRectF(), Qt::TextSingleLine, line).width());
        }
        return width;
    };
    for (qreal width = widest(font); width > page.width();) {
        // A widest line of 1200 on a page of 1000 takes 10 pt to 10 * 1000 / 1200 * 0.98, about
        // 8.17 pt. Text width does not scale exactly with the point size, so the 2 percent give
        // some room and the result is measured again.
        font.setPointSizeF(font.pointSizeF() * page.width() / width * 0.98);
        width = widest(font);
    }
    painter.setFont(font);
    // Metrics are taken for the printer; without the device they would use the screen's resolution
    // and the lines would be spaced wrongly.
    const QFontMetricsF metrics(font, &printer);
    qreal y = 0;
    for (const QString& line : lines) {
        // Checked before drawing, so no line is cut at the bottom. With a page of 1000, a height
        // of 40 and a spacing of 44, the 23rd line would run from 968 to 1008 and starts a new
        // page instead.
        if (y + metrics.height() > page.height()) {
            printer.newPage();
            y = 0;
        }
        // drawText places the baseline at the given point, so the ascent moves the line's top to
        // y.
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}

void TFormReport::ButtonPrntSetupClick() {
    // The dialog edits the kept printer directly, so accepted choices apply to the next print job.
    QPrintDialog dialog(&Printer(), this);
    dialog.setObjectName("PrinterSetupDialog");
    dialog.exec();
}

void TFormReport::ButtonSaveClick() {
    const QString preset = PlainFileName(FromBytes(TextOf(owner_->WorkingImage.SystemName)));
    QString path = Dialogs::SaveFileName(this, QString(), owner_->DataFolder(), SaveFilter, preset);
    if (path.isEmpty()) {
        return;
    }
    // "Plant" becomes "Plant.txt", while "Plant.v2" has a suffix already and stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += SaveExtension;
    }
    QByteArray bytes;
    // Each line gets a CRLF, the last one too, and is written in Cp1252 like the report's own
    // bytes.
    for (const QString& line : RichEdit1->toPlainText().split('\n')) {
        bytes += QByteArray::fromStdString(Bytes(line));
        bytes += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target at commit. The chain stops at
    // the first failure, so a short write is not committed and an existing file keeps its content.
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved) {
        Dialogs::ShowMessage(ReportText("Report", "MsgSaveError") + " " + path);
    }
}

// Ends the exec call in ShowConfigurationReport, which then deletes the form.
void TFormReport::ButtonAbbClick() { reject(); }

// The report is already written when the constructor returns, so an incomplete one is not shown
// and the user gets the rejected setting instead. The explicit delete matters on both paths: as a
// child of the main form, the dialog would otherwise stay in memory as long as its owner.
void ShowConfigurationReport(TMainForm& owner) {
    auto* report = new TFormReport(&owner);
    if (report->Complete()) {
        report->resize(900, 700);
        report->exec();
    } else {
        Dialogs::ShowMessage(report->SelectionErrorText());
    }
    delete report;
}
