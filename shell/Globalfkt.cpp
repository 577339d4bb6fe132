/*
 * Performs the tasks the pages and the main window share: checking input, tracking changes,
 * converting text and numbers, playing announcements and rebuilding the tree. Most methods act on
 * the main window's state through MainForm and MainWindow, which must be set before this object is
 * created. MarkConfigurationModified sets the flags that EnableMainCommands later turns back into
 * button states. BuildNavigationTree stores the board ranges that FormatLineAddress reads, so it
 * has to run after a change to the board layout. Text crosses between the interface's Unicode and
 * the Windows-1252 bytes of the model here.
 */
#include "shell/Globalfkt.h"

#include "common/Conversions.h"
#include "common/Cp1252.h"
#include "common/SerialPortNames.h"
#include "common/ini/IniCache.h"
#include "model/BoardCapacity.h"
#include "model/BoardLayout.h"
#include "model/ImageDefaults.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "shell/PageFrame.h"
#include "shell/NavigationTree.h"
#include "widgets/TreeText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string_view>

namespace {

// Accepts ASCII digits only; QChar::isDigit would also let through digits of other scripts.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// An empty text passes, since there is no character to object to. Callers that need a value must
// check for emptiness themselves.
bool IsDigitsOrAllowed(const QString& text, const QString& allowed) {
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return IsDigit(c) || allowed.contains(c); });
}

// Converts interface text to the Windows-1252 bytes the model functions take; FromBytes is the way
// back.
std::string Bytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

QString FromBytes(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// A clock field as a number, 99 when it is none (and so 99 itself counts as none).
int ClockNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 99;
}

// Port numbers run from 0 to 49; the constant is the size of the set, not the highest number.
constexpr int ComPortLimit = 50;

// These kinds are indexes into the main window's TreeTexts and have to follow its order.
constexpr int LinesNodeKind = 23;
constexpr int PortsNodeKind = 24;
constexpr int MainPictureLeft = 236;

} // namespace

// Loads path names and messages once, so they keep the language that was set when the object was
// created. Other methods here open the language file anew on each call.
Global_Fkt::Global_Fkt() {
    const LanguageTexts texts(MainForm->LanguageFilePath());
    for (int i = 0; i < PathNameCount; ++i) {
        PathNames[i] = LangText(texts, "MainForm", TransmissionPathKeys[static_cast<std::size_t>(i)]);
    }
    MsgKndgesperrt = LangText(texts, "Allg", "MsgKndgesperrt");
    MsgZielCfgError = LangText(texts, "Allg", "MsgZielCfgError");
    MsgDateiError = LangText(texts, "Allg", "MsgDateiError");
    MsgOnlyNumeric = LangText(texts, "Allg", "MsgOnlyNumeric");
    MsgCfgPwdError = LangText(texts, "Allg", "MsgCfgPwdError");
    MsgDHCPFirstChar = LangText(texts, "Allg", "MsgDHCPFirstChar");
    MsgAnsageNichtVerfuegbar = LangText(texts, "Allg", "MsgAnsageNichtVerfuegbar");
    // Only the play button is tested, so the stop button must exist whenever it does. Naming
    // Player as the context ends both connections when Player is destroyed.
    if (MainWindow->ButtonPlay != nullptr) {
        QObject::connect(MainWindow->ButtonPlay, &QPushButton::clicked, &Player,
                         [this] { PlayAnnouncement(); });
        QObject::connect(MainWindow->ButtonStopp, &QPushButton::clicked, &Player, [this] { Player.Stop(); });
    }
}

bool Global_Fkt::CheckDigitsOnly(QLineEdit* control) {
    return CheckDigitsOrAllowed(false, control, nullptr, {});
}

bool Global_Fkt::CheckMaskEditDigitsOnly(QLineEdit* maskEdit) {
    return CheckDigitsOrAllowed(true, nullptr, maskEdit, {});
}

// Only the pointer picked by isMaskEdit is used; the other may be null. A single wrong character
// clears the whole field after the message: "12a" leaves it empty, not "12".
bool Global_Fkt::CheckDigitsOrAllowed(bool isMaskEdit, QLineEdit* control, QLineEdit* maskEdit,
                                      const QString& allowed) {
    QLineEdit* edit = isMaskEdit ? maskEdit : control;
    if (IsDigitsOrAllowed(edit->text(), allowed)) {
        return true;
    }
    Dialogs::ShowMessage(MsgOnlyNumeric);
    edit->clear();
    return false;
}

bool Global_Fkt::IsDigitsOnly(const QLineEdit* control) {
    return IsDigitsOrAllowed(control->text(), {});
}

// The silent counterpart of CheckDigitsOnly: no message, and the fallback replaces the text. An
// empty field counts as digits and is left empty.
void Global_Fkt::ResetIfNotDigits(QLineEdit* control, const QString& fallback) {
    if (!IsDigitsOnly(control)) {
        control->setText(fallback);
    }
}

// Only A to Z in either case pass, so a leading digit or umlaut is refused. The text is kept and
// the focus goes back to the field. An empty text, or BackButtonHover being set, passes without a
// check.
bool Global_Fkt::CheckFirstCharLetter(QLineEdit* control) {
    const QString text = control->text();
    if (MainForm->BackButtonHover || text.isEmpty() || IsAsciiLetter(text.front())) {
        return true;
    }
    Dialogs::ShowMessage(MsgDHCPFirstChar);
    control->setFocus();
    return false;
}

// Ignored while tracking is off, while saving back is barred, or when the document is locked, so
// callers need not test these themselves.
void Global_Fkt::MarkConfigurationModified() {
    TMainForm& form = *MainWindow;
    if (!form.ChangeTracking || form.DoNotEnableSaveBack || form.WorkingOptionBlock.LockState == 1) {
        return;
    }
    form.BitBtnSpeichern->setEnabled(true);
    form.Modified = true;
    // With a sub-page dialog open the document counts as changed and can be saved, but the back
    // button and its flag keep their state.
    if (!form.SubPageDialogOpen) {
        form.BitBtnBack->setEnabled(true);
        form.BackPossible = true;
    }
}

// Flag and button are changed together, because EnableMainCommands later restores the button from
// the flag. The modified state is separate and stays as it is.
void Global_Fkt::ClearBackFlag() {
    MainWindow->BackPossible = false;
    MainWindow->BitBtnBack->setEnabled(false);
}

void Global_Fkt::ClearModifiedFlag() {
    MainForm->Modified = false;
    MainWindow->BitBtnSpeichern->setEnabled(false);
}

void Global_Fkt::ClearDocumentErrorFlags() {
    MainForm->StoreError = false;
    MainWindow->GsmVoiceFlag = false;
    MainWindow->IpWanFlag = false;
    MainWindow->IpLanFlag = false;
}

TransmissionPathNames Global_Fkt::PathNameBytes() const {
    TransmissionPathNames names;
    // Runs over the size of the result, so PathNames must hold at least that many entries.
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = Bytes(PathNames[i]);
    }
    return names;
}

QString Global_Fkt::InsertPathNames(const QString& text) const {
    // The leading :: selects the free function of the same name; without it the call would look up
    // this method instead. The wrappers further down use it for the same reason.
    return FromBytes(
        ::InsertPathNames(Bytes(text), MainForm->WorkingImage.SystemTypeWords.ConfigType, PathNameBytes()));
}

QString Global_Fkt::InsertIpPathNumber(const QString& text, int number) const {
    return FromBytes(::InsertIpPathNumber(Bytes(text), number, PathNameBytes()));
}

QString Global_Fkt::ReplacePlaceholder(const QString& text, const QString& placeholder,
                                       const QString& replacement) {
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0) {
        return text;
    }
    return text.left(at) + replacement + text.mid(at + 2);
}

QString Global_Fkt::ExpandLineBreaks(const QString& text) {
    // Works on a copy and turns each '$' into a line break, so a text cannot carry a literal '$'
    // through here.
    return QString(text).replace(u'$', u'\n');
}

// Writes one log line per text line, each with the prefix, and skips empty lines. Lines must end
// in CR LF: in "a\r\nb" the CR is at 1, so "a" is logged and the next piece starts at 3 with "b".
// A text without a CR is logged as one piece.
void Global_Fkt::LogMultiLineText(const QString& prefix, const QString& text) {
    const auto logPiece = [&](const QString& piece) {
        if (!piece.isEmpty()) {
            MainForm->LogLine(prefix + piece);
        }
    };
    qsizetype start = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', start)) {
        logPiece(text.mid(start, cr - start));
        start = cr + 2; // the LF after the CR
    }
    logPiece(text.mid(start));
}

QString Global_Fkt::FormatLineAddress(int line) const {
    const auto& ranges = MainForm->BoardRangeTable;
    for (std::size_t slot = 0; slot < ranges.size(); ++slot) {
        if (ranges[slot].LastLine >= line) {
            return QString("(Ger:%1 Adr:%2)").arg(slot).arg(line - ranges[slot].FirstLine + 1);
        }
    }
    return {};
}

// A first character with code 1 or 2 marks the number's kind and is replaced by the matching
// prefix; other texts, the empty one included, are returned as they are.
QString Global_Fkt::FormatSerialNumber(const QString& serial) {
    if (serial.startsWith(QChar(1))) {
        return "QXII-" + serial.mid(1);
    }
    if (serial.startsWith(QChar(2))) {
        return "QXNG-" + serial.mid(1);
    }
    return serial;
}

void Global_Fkt::ShowSerialNumber() {
    const auto& field = MainForm->WorkingOptionBlock.CustomerRecord.SerialNumber;
    // The field may be filled to its last byte with no terminating zero, so the length is bounded
    // by the field's size.
    const QString serial = FromBytes({field, strnlen(field, sizeof field)});
    // The cut to 13 characters leaves 8 for the number after the five of "S/N: ".
    MainWindow->SetStatusPanelText(4, serial.isEmpty() ? QString("S/N: ----") : ("S/N: " + serial).left(13));
}

QString Global_Fkt::HexByteToText(std::uint32_t value) {
    return QString::fromStdString(::HexByteToText(value));
}

std::uint8_t Global_Fkt::HexTextToByte(const QString& text) {
    return ::HexTextToByte(Bytes(text));
}

std::uint32_t Global_Fkt::DigitsToNibbles(const QString& text) {
    return ::DigitsToNibbles(Bytes(text));
}

QString Global_Fkt::NumberToNibbleDigits(std::uint32_t value) {
    return QString::fromStdString(::NumberToNibbleDigits(value));
}

std::vector<std::uint8_t> Global_Fkt::DialStringToBcd(const QString& dial) {
    return ::DialStringToBcd(Bytes(dial));
}

std::uint16_t Global_Fkt::ByteSum16(std::span<const std::uint8_t> bytes) {
    return ::ByteSum16(bytes);
}

// Maps a step to a result that repeats at two borders: 15 and 16 both give 14, and 21 and 22 both
// give 19. Steps outside the ranges, such as 0 or 31, or step 1 with a fine value above 5, are
// returned unchanged.
int Global_Fkt::ConvertMeasurementStep(int step, int fine, int status) {
    struct StepRange {
        int first;
        int last;
        int offset;
    };
    static constexpr StepRange Ranges[] = {{2, 15, 1}, {16, 21, 2}, {22, 30, 3}};
    // A status of 255 is excluded first because it has bit value 2 set as well and would otherwise
    // end in this branch. With the bit set, step and fine value no longer matter.
    if (status != 255 && (status & 2) != 0) {
        return 1;
    }
    if (step == 1 && fine <= 5) {
        return 0;
    }
    for (const StepRange& range : Ranges) {
        if (step >= range.first && step <= range.last) {
            return step - range.offset;
        }
    }
    return step;
}

// Brings date and time to fixed two-digit fields with a four-digit year, then logs and sends them.
// The steps build on each other, since each one reads characters at positions the earlier ones
// have put in place.
void Global_Fkt::SendDeviceDateTime(const QString& dateText, const QString& timeText) {
    QString date = dateText;
    QString time = timeText;
    if (date.size() > 10) { // both hold a date and a time
        date = date.left(date.indexOf(u' '));
        // Takes the eight characters after the space; without a space, indexOf gives -1 and the
        // first eight are used.
        time = time.mid(time.indexOf(u' ') + 1, 8);
    }
    // Four leading digits form a number above 99 only if the year comes first. A text that starts
    // with the day has a separator among them and yields 99. The rearrangement expects month and
    // day at positions 5 and 8, two digits each.
    if (ClockNumber(date.left(4)) > 99) { // year first
        date = date.mid(8, 2) + "." + date.mid(5, 2) + "." + date.left(4);
    }
    // A one-digit day leaves the separator in the pair: "5." is no number, yields 99 and gets a
    // leading zero. This has to come before the month check, which expects the month at position
    // 3.
    if (ClockNumber(date.left(2)) == 99) {
        date.prepend(u'0');
    }
    if (ClockNumber(date.mid(3, 2)) == 99) {
        date.insert(3, u'0');
    }
    // After the padding, eight characters mean a two-digit year, which is taken as one of this
    // century.
    if (date.size() == 8) {
        date.insert(6, "20");
    }
    if (ClockNumber(time.left(2)) == 99) {
        time.prepend(u'0');
    }
    MainForm->LogLine("Datum:" + date);
    MainForm->LogLine("Zeit:" + time);
    // The time goes first here, although the date is the first parameter of this method.
    MainWindow->SendDeviceControl(0, false, 2, time + " " + date);
}

// Merges the ports the system reports with those switched on in the settings. The bit set drops
// duplicates and yields ascending order, so COM2 comes before COM10.
void Global_Fkt::ListComPorts(QComboBox* comboBox) {
    std::bitset<ComPortLimit> present;
    for (const std::string& port : ListSystemComPorts(SerialDeviceFolder)) {
        // Needs a three-letter prefix followed by a number, as std::stoi throws on anything else.
        // Numbers of 50 and above are ignored.
        const auto number = static_cast<std::size_t>(std::stoi(port.substr(3)));
        if (number < present.size()) {
            present.set(number);
        }
    }
    const auto settings = IniCache::Get(MainForm->SettingsFilePath());
    // The setting is used as the highest number, not as a count, since the loop includes it.
    // Capping it at 49 keeps the index inside the set: 80 is treated as 49, and a negative value
    // skips the loop.
    const int count = std::min(settings->ReadInteger("COM", "ComAnz", 0), ComPortLimit - 1);
    for (int j = 0; j <= count; ++j) {
        const auto number = static_cast<std::size_t>(j);
        if (!present[number] && settings->ReadString("COM", "Com" + std::to_string(j), "**") == "1") {
            present.set(number);
        }
    }
    comboBox->clear();
    for (std::size_t number = 0; number < present.size(); ++number) {
        if (present[number]) {
            comboBox->addItem(QString("COM%1").arg(number));
        }
    }
    const QString last = QString::fromStdString(settings->ReadString("COM", "ComPort", ""));
    const int index = comboBox->findText(last, Qt::MatchFixedString);
    // Selects the port last used, with upper and lower case treated alike. If it is not listed the
    // first entry is chosen; an empty list keeps -1.
    comboBox->setCurrentIndex(index >= 0 || comboBox->count() == 0 ? index : 0);
}

std::filesystem::path Global_Fkt::AnnouncementFolder() const {
    return std::filesystem::path(MainForm->ProgramDirectory.toStdString()) / AnnouncementFolderName;
}

int Global_Fkt::FindAnnouncementIndex(const QString& name) const {
    return Announcements.FindIndex(Bytes(name));
}

void Global_Fkt::CopyAnnouncementNames(std::span<const std::uint8_t> source, std::size_t entrySize) {
    // Once a configuration has been received, the names already held are kept and the new source
    // is ignored. The entry size is the distance in bytes passed on for each name.
    if (!MainWindow->ConfigurationReceived) {
        DeviceAnnouncementNames = ::CopyAnnouncementNames(source, entrySize);
    }
}

void Global_Fkt::CopyAnnouncementNames21(std::span<const std::uint8_t> source) {
    CopyAnnouncementNames(source, 21);
}

void Global_Fkt::CopyAnnouncementNames50(std::span<const std::uint8_t> source) {
    CopyAnnouncementNames(source, 50);
}

// Prepares the player without starting it. On a locked document, for the placeholder name or when
// no path results, it returns early, leaving the panel and the file set before as they were.
void Global_Fkt::SetAnnouncementFile(const QString& name) {
    const std::string plain = Bytes(name);
    if (MainForm->WorkingOptionBlock.LockState == 1 || plain == NoAnnouncementName) {
        return;
    }
    const auto path = AnnouncementFilePath(AnnouncementFolder(), plain, AnnouncementWavExtension);
    if (!path) {
        return;
    }
    MainForm->PVoiceRec->setVisible(true);
    Player.SetFileName(QString::fromStdString(path->string()));
}

void Global_Fkt::PlayAnnouncement() {
    if (!Player.Play()) {
        MainForm->LogLine("MediaPlay: " + MsgAnsageNichtVerfuegbar);
        Dialogs::ShowMessage(MsgAnsageNichtVerfuegbar);
    }
}

// Stops and closes the player only in the stopped, playing and open modes. While it records, seeks
// or is paused it is left alone; in other modes it is closed without a stop.
void Global_Fkt::StopAnnouncementPlayback() {
    const int mode = Player.CurrentMode();
    MainForm->LogLine("MediaMode" + QString::number(mode));
    switch (mode) {
    case AnnouncementPlayer::Stopped:
    case AnnouncementPlayer::Playing:
    case AnnouncementPlayer::Open:
        Player.Stop();
        Player.Close();
        break;
    case AnnouncementPlayer::Recording:
    case AnnouncementPlayer::Seeking:
    case AnnouncementPlayer::Paused:
        break;
    default:
        Player.Close();
        break;
    }
}

void Global_Fkt::ListAnnouncementFiles() {
    Announcements.ListWavFiles(AnnouncementFolder());
    // The names are a copy, so they must be fetched again after each change to the table;
    // CollectAnnouncementNames does the same.
    announcementNames_ = Announcements.Names();
}

void Global_Fkt::DeleteAnnouncementPcmFiles() {
    Announcements.DeletePcmFiles(AnnouncementFolder());
}

void Global_Fkt::UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) {
    TMainForm& form = *MainWindow;
    // Special mode hides the two entries, and nothing in this method shows them again.
    if (form.Settings.SpecialMode != 0) {
        form.MenuItem("MenuServiceCenterHilfeholen")->setVisible(false);
        form.MenuItem("MenuServiceCenterStrich")->setVisible(false);
    }
    form.MenuItem("MenuServiceCenterdeaktivieren")->setEnabled(form.ServiceCenterMode);
    form.MenuItem("MenuServiceCenterHilfeholen")->setEnabled(callEnabled);
    // Without modeRequired the entry is enabled in any case; with it, only while service center
    // mode is on.
    form.MenuItem("MenuServiceCenteraktivieren")->setEnabled(!modeRequired || form.ServiceCenterMode);
}

// Recomputes the board tables from the working image, then reloads the tree and puts the user's
// selection back. The tables are stored first because later steps here, and FormatLineAddress,
// read them.
void Global_Fkt::BuildNavigationTree() {
    TMainForm& form = *MainWindow;
    const bool lineFunction = form.WorkingOptionBlock.LineFunctionOption != 0;
    form.BoardLineCounts = BoardLineCounts(lineFunction);
    form.BoardPortCounts = BoardPortCounts(lineFunction);
    const BoardLayout layout = BuildBoardLayout(form.WorkingImage, form.WorkingOptionBlock);
    form.BoardRangeTable = layout.Ranges;
    form.HasDavBoard = layout.HasDavBoard;
    form.HasMiwBoard = layout.HasMiwBoard;
    QString* texts = form.Texts.TreeTexts;
    // Variant 0 leaves the node's text as it is, including one that an earlier call put there.
    if (layout.PanelNameVariant != 0) {
        texts[HagerDaitemNodeKind] =
            layout.PanelNameVariant == 1 ? form.Texts.HagerBez : form.Texts.DaitemBez;
    }
    const QString& linesText = texts[LinesNodeKind];
    const QString& portsText = texts[PortsNodeKind];
    QTreeWidget* tree = form.TreeView;
    // Must be taken before the reload, which replaces the nodes it describes.
    const TreeSelection selection = RememberTreeSelection(tree, linesText, portsText);

    const int type = form.WorkingImage.SystemTypeWords.ConfigType;
    // A type outside the table gives an empty name instead of an access past the array.
    const QString typeName =
        type >= 0 && type < MainTexts::ConfigTypeCount ? form.Texts.ConfigTypeTexts[type] : QString();
    const QString text = NavigationTreeText(form.WorkingImage, form.WorkingOptionBlock, layout,
                                            form.Settings.AlarmBoxMode != 0);
    {
        // The block limits the pause to the reload, so selection changes caused by rebuilding the
        // tree do not count as edits by the user.
        const ChangeTrackingPause pause;
        LoadTreeFromText(tree, TranslateNodeNames(text, MainTexts::TreeKeys, texts, typeName));
        tree->setVisible(true);
        tree->expandAll();
        RestoreTreeSelection(tree, selection, linesText, portsText);
    }
    form.ImageMain->move(MainPictureLeft, form.ImageMain->y());

    // The end is worked out from the ranges stored above, so this step cannot move ahead of them.
    const DeviceEnd end = DeviceLastLineAndPort(form.WorkingImage, form.BoardRangeTable);
    ResetLinesFrom(form.WorkingImage, form.WorkingOptionBlock, DefaultSettings(), end.LastLine, end.LastPort);
}

ImageDefaultSettings Global_Fkt::DefaultSettings() const {
    const MainSettings& settings = MainForm->Settings;
    // The values are matched by position, so their order must follow ImageDefaultSettings; the
    // new-configuration dialog fills its Defaults in the same order.
    return {settings.SpecialMode != 0, settings.ZajSchwellwertA, settings.ZajSchwellwertR};
}

BoardDefaultTexts Global_Fkt::BoardDefaults() const {
    const LanguageTexts texts(MainForm->LanguageFilePath());
    const auto port = [&](const char* key) { return Utf8ToCp1252(texts.Text("Ports", key)); };
    const auto type = [](const QString& text) { return Utf8ToCp1252(text.toStdString()); };
    const MainTexts& main = MainForm->Texts;
    // Also matched by position: three port texts, then two type names, all as Windows-1252 bytes.
    return {port("DefautTxtStörung"), port("DefautTxtQuittung"), port("DefautTxtFernschalten"),
            type(main.VdsTypes[3]), type(main.VdsTypes[13])};
}

// Sets everything alike first and then narrows it: save and back also need their flags, and
// service center mode has the last word on its two buttons. With enable true and nothing modified,
// the save button stays off.
void Global_Fkt::EnableMainCommands(bool enable) {
    TMainForm& form = *MainWindow;
    for (QPushButton* button : {form.BitBtnNeu, form.BitBtnOeffnen, form.BitBtnHlpDsk, form.BitBtnBack,
                                form.BitBtnDatentrans, form.BitBtnBeenden}) {
        button->setEnabled(enable);
    }
    for (const char* menu : {"MenuDatei", "MenuBearbeiten", "MenuExtra"}) {
        form.EnableMenu(menu, enable);
    }
    form.BitBtnSpeichern->setEnabled(enable && form.Modified);
    form.BitBtnBack->setEnabled(enable && form.BackPossible);
    if (form.ServiceCenterMode) {
        form.BitBtnDatentrans->setEnabled(false);
        form.BitBtnHlpDsk->setEnabled(false);
    }
}

// Brings the panel, the two menu entries and the status text in line with the lock state; just one
// of the two entries is visible at a time. Only a LockState of 1 counts as locked. The result is 0
// in either case and says nothing about the lock.
int Global_Fkt::ShowCustomerLock(bool withMessage) {
    TMainForm& form = *MainWindow;
    const bool locked = form.WorkingOptionBlock.LockState == 1;
    if (locked) {
        form.findChild<QLabel*>("Panelgesperrt")->setText(form.Texts.LockTexts[1]);
    }
    form.PanelKndgesperrt->setVisible(locked);
    form.MenuItem("MenuDateiSperren")->setVisible(!locked);
    form.MenuItem("MenuDateiEntSperren")->setVisible(locked);
    if (locked && withMessage) {
        Dialogs::ShowMessage(MsgKndgesperrt);
    }
    form.SetStatusPanelText(1, form.Texts.LockTexts[locked ? 1 : 0]);
    return 0;
}

// Gathers the names used by the document and hands the table a callback that converts a file by
// name in the given mode.
bool Global_Fkt::CollectAnnouncementNames(int mode) {
    TMainForm& form = *MainWindow;
    const auto result = Announcements.Collect(
        form.WorkingImage, form.WorkingOptionBlock, AnnouncementFolder(),
        [&form, mode](const std::string& name) { return form.ConvertAnnouncement(FromBytes(name), 0, 0, mode); });
    // Copied before the result is examined, so the list matches the table after a failure too.
    announcementNames_ = Announcements.Names();
    if (result == AnnouncementTable::Result::FileError) {
        Dialogs::ShowMessage(MsgDateiError + " :" + FromBytes(Announcements.FailedName));
    }
    // Only a file error is reported to the user; any other result that is not Ok returns false
    // without a message, which leaves the report to the caller.
    return result == AnnouncementTable::Result::Ok;
}

void Global_Fkt::CloseConfigurationView() {
    MainWindow->DestroyAllFrames();
    const LanguageTexts texts(MainForm->LanguageFilePath());
    MainWindow->setWindowTitle(LangText(texts, "MainForm", "MainFormName") + " Version " +
                               TMainForm::ProgramVersion);
    MainWindow->EnableDocumentMenus(false);
    // The tree is only hidden; BuildNavigationTree makes it visible again after loading the next
    // document.
    MainForm->TreeView->setVisible(false);
}
