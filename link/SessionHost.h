#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>

class AnnouncementTable;
class HelpdeskView;
class TraceLog;
class TransferArea;

// What a device session and its transports need of the main window: trace log, settings,
// the configuration's facts, the connection panes, message boxes and the session dispatcher.
// TMainForm implements it; tests implement it over plain fields.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    // Trace log: the level of [Log] Aktiv and the bytes per write of [Log] AnzSend.
    virtual TraceLog& Trace() = 0;
    virtual int TraceLevel() const = 0;
    virtual int TraceSendCount() const = 0;

    // The program folder with its trailing separator; the language file and settings file in it.
    virtual QString ProgramFolder() const = 0;
    virtual QString LanguageFile() const = 0;
    virtual QString SettingsFile() const = 0;

    // Modes of the main window.
    virtual bool ServiceCentreMode() const = 0;
    virtual bool ServiceCentreReadMode() const = 0;
    virtual bool GofDeviceType() const = 0;
    virtual bool CallBackAnnounced() const = 0;
    virtual void SetCallBackAnnounced(bool announced) = 0;
    // A call-back connection is the current link.
    virtual bool CallBackConnection() const = 0;
    virtual bool MeasurementDialogOpen() const = 0;

    // The configuration held by the main window.
    struct ConfigurationFacts {
        int ConfigType = 0;
        int SubType = 0;
        int FamilyOption = 0; // 3 the VQX family, other values QXL
        bool UsesPanelInterface = false;
        bool VoiceOverGsm = false;
        bool FirstLan = false;
        bool SecondLan = false;
        bool GsmModuleNeeded = false;
        QString StoredSerialNumber; // "----" when none is stored
    };
    virtual ConfigurationFacts Configuration() const = 0;
    // The name of a configuration type 0..12, and of a sub-type 1..5.
    virtual QString ConfigTypeText(int type) const = 0;
    virtual QString SubTypeText(int subType) const = 0;
    // The main window's texts for a device of another family and for a job the device lacks.
    virtual QString FamilyMismatchText() const = 0;
    virtual QString UnsupportedJobText() const = 0;
    virtual void SetMinimumVersion(int version) = 0;
    // The pending error text of the transfer-file opener or the announcement conversion.
    virtual QString PendingError() const = 0;
    virtual void SetPendingError(const QString& text) = 0;
    virtual void ClearPendingError() = 0;
    // The last-error text of the firmware file check.
    virtual void SetLastError(const QString& text) = 0;
    // The last-dialog outcome: 1 after a configuration read from the device was stored in
    // "Konfig.bin".
    virtual void SetLastDialogOutcome(int outcome) = 0;
    // After an accepted configuration write: the device's name (8 characters) becomes the
    // customer record's serial number, is shown, and the configuration file is stored when Save
    // is disabled.
    virtual void StoreDeviceSerialNumber(const QString& serial) = 0;

    // The device directory copy of the data replies, cleared by every new session; the local
    // announcement table built from the configuration (Total 0xFFFFFFFF: none).
    virtual TransferArea& Transfers() = 0;
    virtual AnnouncementTable& LocalAnnouncements() = 0;
    // The owner's choice to receive a configuration without its announcements.
    virtual bool ReceiveWithoutAnnouncements() const = 0;
    // Converts an announcement of the program's announcement folder: direction 0 its WAV file into
    // the device's PCM, 1 the PCM file back into WAV. False (and a pending error) on failure.
    virtual bool ConvertAnnouncement(const QString& name, int direction) = 0;
    virtual void DeleteAnnouncementPcmFiles() = 0;
    // The keys for the key requests: the 24-byte transmission key and the 18-byte key.
    virtual std::span<const std::uint8_t> TransmissionKey() const = 0;
    virtual std::span<const std::uint8_t> ShortKey() const = 0;

    // The shared helpers: "%1"-style placeholders, the shown form of a serial number, the password
    // scrambler.
    virtual QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                                       const QString& replacement) const = 0;
    virtual QString FormatSerialNumber(const QString& serial) const = 0;
    virtual QByteArray ScrambleText(const QByteArray& text) const = 0;
    virtual bool UmtsPageOpen() const = 0;

    // Display.
    virtual void SetDeviceSerialText(const QString& text) = 0;
    virtual void AppendConnectionInfo(const QString& text) = 0;
    virtual void ShowMessageBox(const QString& text, bool error) = 0;
    virtual bool AskYesNo(const QString& text) = 0;
    // The progress bar reset and shown or hidden, the data panel, the announcement panel.
    virtual void ResetProgress(bool visible) = 0;
    virtual void AdvanceProgress(int count) = 0;
    virtual void SetProgress(int maximum, int position) = 0;
    virtual void SetProgressPosition(int position) = 0;
    // The remaining bytes of a firmware load in LabelDataSize.
    virtual void ShowRemainingBytes(int count) = 0;
    virtual void ShowDataPanel() = 0;
    virtual void HideDataPanel() = 0;
    virtual void HideAnnouncementPanel() = 0;
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
    virtual QString StatusPanelText(int panel) const = 0;

    // The online service view shown, or null; the lines page's ZAJ measurement reader.
    virtual HelpdeskView* ServiceView() = 0;
    // A service job logs in: the view with its tree, the commands on and the traffic indicator.
    virtual void ShowServiceViewAtLogin() = 0;
    virtual void ShowZajMeasurement(std::span<const std::uint8_t> record) = 0;
    // The ZAJ measurement of the lines page shown: its board slot, and the measurement the device
    // has acknowledged (1 resting level, 2 alarm level).
    virtual int ZajMeasurementBoard() const = 0;
    virtual void SetZajMeasureState(int state) = 0;
    // The twelve words of the running maintenance test.
    virtual std::array<std::uint32_t, 12> MaintenanceTestBlock() const = 0;
    // A provider list into the GSM path block (the UMTS block when only its page is open); empty
    // names mark unused entries. False when there is no target.
    struct ProviderValue {
        std::uint8_t Kind = 0;
        QByteArray Name;
        std::uint32_t Value = 0;
    };
    virtual bool StoreProviderTable(const std::array<ProviderValue, 8>& entries, std::uint8_t firstSelection,
                                    std::uint8_t secondSelection) = 0;
    virtual QString ProviderKindText(int kind) const = 0;
    // The main window's text for a configuration type this program does not know.
    virtual QString UnknownTypeText() const = 0;

    // The session dispatcher's actions (sub-code, flag and up to four texts), and the clock sent to
    // the connected device.
    virtual void SessionCommand(int action, int subCode = 0, int flag = 0, const QStringList& texts = {}) = 0;
    virtual void SendDeviceClock() = 0;
    // Each byte of a received block of device text, `index` its place in the block of `count`;
    // byte 0 only runs the end-of-block check.
    virtual void PassTerminalByte(std::uint8_t byte, int index, int count) = 0;

    // The relay way: the relay message kind that selects the next relay message, the first bytes of
    // the configuration's transfer user text, and the relay events shown by the transfer window.
    virtual int VxrMessageKind() const = 0;
    virtual void SetVxrMessageKind(int kind) = 0;
    virtual QByteArray TransferUserText() const = 0;
    virtual void RestartVxrKeepAliveTimer() = 0;
    virtual void ShowRelayRegistered() = 0;
    virtual void ShowRelayDeviceConnected() = 0;
    virtual void ShowDisconnectReason(int code) = 0;
};
