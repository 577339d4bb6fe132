// The main window as the host of device sessions.

#include "shell/Main.h"

#include "common/Cp1252.h"
#include "common/Scrambler.h"
#include "link/TransferArea.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ServiceCentreWindow.h"
#include "shell/ImageText.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Takes the place of an empty stored serial number, so Configuration never reports an empty one.
constexpr const char* NoStoredSerial = "----";

} // namespace

QString TMainForm::LanguageFile() const {
    return QString::fromStdString(LanguageFilePath().string());
}

QString TMainForm::SettingsFile() const {
    return QString::fromStdString(SettingsFilePath().string());
}

// The result is a copy of the working data at this moment. Later edits do not reach it, so a
// caller that needs current values has to ask again.
SessionHost::ConfigurationFacts TMainForm::Configuration() const {
    ConfigurationFacts facts;
    facts.ConfigType = WorkingImage.SystemTypeWords.ConfigType;
    facts.SubType = WorkingImage.SystemTypeWords.ConfigSubType;
    facts.FamilyOption = WorkingOptionBlock.DeviceFamily;
    facts.UsesPanelInterface = WorkingImage.SystemFlagsTail.PanelInterface != 0;
    facts.VoiceOverGsm = GsmVoiceFlag;
    const auto& serial = WorkingOptionBlock.CustomerRecord.SerialNumber;
    // The size is passed along because a full field has no end mark. As serial is a reference to
    // the array, sizeof gives the field's length and not that of a pointer.
    const QString stored = QString::fromStdString(Cp1252ToUtf8(TextOf(std::span<const char>(serial, sizeof serial))));
    facts.StoredSerialNumber = stored.isEmpty() ? NoStoredSerial : stored;
    return facts;
}

bool TMainForm::ServiceCentreReadMode() const {
    return ConversionCenterWindow && ConversionCenterWindow->ReadMode();
}

QString TMainForm::ConfigTypeText(int type) const {
    return type >= 0 && type < MainTexts::ConfigTypeCount ? Texts.ConfigTypeNames[type] : QString("**");
}

QString TMainForm::SubTypeText(int subType) const {
    // There are six names, so sub type 5 is the last with a text; 6 and negative values give "**".
    return subType >= 0 && subType < 6 ? Texts.IpTypeNames[subType] : QString("**");
}

QString TMainForm::ReplacePlaceholder(const QString& text, const QString& placeholder,
                                      const QString& replacement) const {
    return Global_Fkt::ReplacePlaceholder(text, placeholder, replacement);
}

QString TMainForm::FormatSerialNumber(const QString& serial) const {
    return Global_Fkt::FormatSerialNumber(serial);
}

QByteArray TMainForm::ScrambleText(const QByteArray& text) const {
    // Both conversions go by length and not by an end mark, so zero bytes in the text survive the
    // way there and back.
    return QByteArray::fromStdString(ScrambleBytes(text.toStdString()));
}

void TMainForm::ShowMessageBox(const QString& text, bool error) {
    Dialogs::Message(this, text, CaptionBase, MsgButtons::Ok, error ? MsgIcon::Error : MsgIcon::Information);
}

bool TMainForm::AskYesNo(const QString& text) {
    // Every result other than Yes counts as a no.
    return Dialogs::Message(this, text, CaptionBase, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void TMainForm::ResetProgress(bool visible) {
    ProgressBarAktion->setValue(0);
    ProgressBarAktion->setVisible(visible);
}

void TMainForm::AdvanceProgress(int count) {
    // QProgressBar ignores values outside its range: at 95 of 100, a step of 10 leaves the bar at
    // 95 instead of filling it.
    ProgressBarAktion->setValue(ProgressBarAktion->value() + count);
}

void TMainForm::SetProgress(int maximum, int position) {
    // The maximum has to come first. With an old maximum of 100, position 300 of 500 would
    // otherwise be ignored.
    ProgressBarAktion->setMaximum(maximum);
    ProgressBarAktion->setValue(position);
}

void TMainForm::SetProgressPosition(int position) {
    ProgressBarAktion->setValue(position);
}

void TMainForm::ShowRemainingBytes(int count) {
    LabelDataSize->setText(QString::number(count));
}

void TMainForm::ShowDataPanel() {
    PanelDaten->setVisible(true);
}

void TMainForm::HideDataPanel() {
    PanelDaten->setVisible(false);
}

// Hands out a reference into GlobalFkt, as LocalAnnouncements does. GlobalFkt must exist, and the
// reference is valid only as long as it does.
TransferArea& TMainForm::Transfers() {
    return GlobalFkt->Transfer;
}

AnnouncementTable& TMainForm::LocalAnnouncements() {
    return GlobalFkt->Announcements;
}

bool TMainForm::ConvertAnnouncement(const QString& name, int direction) {
    return ConvertAnnouncement(name, direction, 0, 0);
}

void TMainForm::DeleteAnnouncementPcmFiles() {
    GlobalFkt->DeleteAnnouncementPcmFiles();
}

// The device's name becomes the customer record's serial number; with Save disabled the
// configuration file is stored at once.
void TMainForm::StoreDeviceSerialNumber(const QString& serial) {
    // The number goes into the working data before the file is written, so the stored file already
    // holds it.
    SetCustomerSerialNumber(serial);
    if (!BitBtnSpeichern->isEnabled()) {
        const QString stem = PlainFileName(FieldText(WorkingImage.SystemName));
        GlobalFkt->StoreConfigurationFile(0, ConfigurationPath(DataFolder(), stem));
    }
}

// The serial number field holds 8 characters without an end mark.
void TMainForm::SetCustomerSerialNumber(const QString& serial) {
    auto& field = WorkingOptionBlock.CustomerRecord.SerialNumber;
    // Converted before it is measured, since the field counts Cp1252 bytes: an umlaut takes two
    // bytes in UTF-8 but only one here.
    const std::string bytes = Utf8ToCp1252(serial.toStdString());
    // Cleared first, or the end of a longer old number would remain: "99" over "12345678" would
    // read "99345678".
    std::fill(std::begin(field), std::end(field), '\0');
    // Longer numbers are cut: of ten characters the last two are lost.
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof field), std::begin(field));
    GlobalFkt->ShowSerialNumber();
}

void TMainForm::HideAnnouncementPanel() {
    PVoiceRec->setVisible(false);
}

// Only the lines page shown takes the reply; without one it is dropped.
void TMainForm::ShowZajMeasurement(std::span<const std::uint8_t> record) {
    if (LinesPage != nullptr && PassZajMeasurement != nullptr) {
        PassZajMeasurement(*LinesPage, record);
    }
}

// Writes the device's provider reply into the working image, with the open page deciding where.
// The return value is false if neither page is open outside service centre mode; nothing is
// changed then.
bool TMainForm::StoreProviderTable(const std::array<ProviderValue, 8>& entries, std::uint8_t firstSelection,
                                   std::uint8_t secondSelection) {
    GsmPathBlock* target = nullptr;
    // The GSM block takes precedence: in service centre mode it is used even if the UMTS page is
    // open.
    if (GsmPage != nullptr || ServiceCenterMode) {
        target = &WorkingImage.GsmPathBlock;
    } else if (UmtsPage != nullptr) {
        target = &WorkingImage.UmtsPathBlock.Path;
    }
    if (target == nullptr) {
        return false;
    }
    target->ProviderReplyValues[0] = firstSelection;
    target->ProviderReplyValues[1] = secondSelection;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ProviderEntry& entry = target->ProviderTable[i];
        // Each entry is reset first, so a shorter name leaves no characters of the old one behind.
        entry = ProviderEntry{};
        entry.ProviderStatus = entries[i].Kind;
        // The name is cut to the field's size; one that fills it completely has no end mark, so
        // readers must go by the length.
        std::copy_n(entries[i].Name.constData(), std::min<qsizetype>(entries[i].Name.size(), sizeof entry.ProviderName),
                    entry.ProviderName);
        entry.ProviderCode = entries[i].Value;
    }
    return true;
}

QString TMainForm::ProviderKindText(int kind) const {
    return kind >= 0 && kind < 4 ? Texts.ProviderStates[kind] : QString("**");
}

void TMainForm::SendDeviceClock() {
    // The clock is read once for both texts. Two readings around midnight could pair the old date
    // with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    GlobalFkt->SendDeviceDateTime(now.toString("dd.MM.yyyy"), now.toString("hh:mm:ss"));
}
