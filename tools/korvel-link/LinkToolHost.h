/*
 * Lets a device session run without a user interface by answering its queries from constants,
 * caller-set fields and the program folder. The caller constructs the host, sets Facts when it
 * sends a configuration, installs OnClock once the session's owner exists, runs the job and then
 * reads Shown. Calls that would only update panels or progress do nothing. The session works on
 * the host's own trace, transfer area and announcement table through references, so the host must
 * outlive it.
 */
#pragma once

#include "codec/AnnouncementTable.h"
#include "common/TraceLog.h"
#include "link/SessionHost.h"
#include "link/TransferArea.h"

#include <QString>

#include <functional>
#include <memory>

// The session host of the command-line tool: no windows. Connection texts and message boxes go to
// standard output, questions get the preset answer (No), the configuration's facts are given by
// the caller.
class LinkToolHost : public SessionHost {
public:
    // `folder` is the program folder (with its trailing separator) holding the language file.
    explicit LinkToolHost(const QString& folder);

    // Send fills this after writing the device image, since the voice-over-GSM fact is known only
    // then. Receive leaves the defaults.
    ConfigurationFacts Facts;
    // Sends the clock to the connected device.
    std::function<void()> OnClock;
    // The texts shown, in order; printed while Echo is set.
    QStringList Shown;
    // Switches off printing only; Shown keeps growing either way.
    bool Echo = true;
    // Read at each question, so a change applies from the next one on. The chosen answer is
    // appended to the recorded text, which therefore differs from the bare question.
    bool Answer = false;

    TraceLog& Trace() override { return trace_; }
    int TraceLevel() const override { return trace_.Level(); }
    int TraceSendCount() const override { return 5; }
    QString ProgramFolder() const override { return folder_; }
    // Plain concatenation, hence the trailing separator: "/tmp/x/" gives "/tmp/x/KorvelNG.txt",
    // but "/tmp/x" would give "/tmp/xKorvelNG.txt".
    QString LanguageFile() const override { return folder_ + "KorvelNG.txt"; }
    QString SettingsFile() const override { return folder_ + "KorvelNG.ini"; }
    bool ServiceCentreMode() const override { return false; }
    bool ServiceCentreReadMode() const override { return false; }
    bool GofDeviceType() const override { return false; }
    bool CallBackAnnounced() const override { return false; }
    // The value is dropped, so CallBackAnnounced still returns false after a call with true.
    void SetCallBackAnnounced(bool) override {}
    bool CallBackConnection() const override { return false; }
    bool MeasurementDialogOpen() const override { return false; }
    // Returns a copy, so a caller that keeps the result does not see later changes to Facts.
    ConfigurationFacts Configuration() const override { return Facts; }
    // The number itself stands in for a type name: type 3 is shown as "3".
    QString ConfigTypeText(int type) const override { return QString::number(type); }
    QString SubTypeText(int subType) const override { return QString::number(subType); }
    QString FamilyMismatchText() const override;
    QString UnsupportedJobText() const override;
    void SetMinimumVersion(int) override {}
    QString PendingError() const override { return pending_; }
    // Held silently until it is replaced or cleared. Unlike SetLastError, this neither prints the
    // text nor adds it to Shown.
    void SetPendingError(const QString& text) override { pending_ = text; }
    void ClearPendingError() override { pending_.clear(); }
    void SetLastError(const QString& text) override { Show(text); }
    void SetLastDialogOutcome(int) override {}
    void StoreDeviceSerialNumber(const QString&) override {}
    TransferArea& Transfers() override { return area_; }
    AnnouncementTable& LocalAnnouncements() override { return *announcements_; }
    bool ReceiveWithoutAnnouncements() const override { return true; }
    bool ConvertAnnouncement(const QString&, int) override { return false; }
    void DeleteAnnouncementPcmFiles() override {}
    // An empty span has no element to read, so a caller must check its size before indexing. The
    // same holds for ShortKey.
    std::span<const std::uint8_t> TransmissionKey() const override { return {}; }
    std::span<const std::uint8_t> ShortKey() const override { return {}; }
    QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                               const QString& replacement) const override;
    QString FormatSerialNumber(const QString& serial) const override { return serial; }
    QByteArray ScrambleText(const QByteArray& text) const override;
    bool UmtsPageOpen() const override { return false; }
    void SetDeviceSerialText(const QString&) override {}
    void AppendConnectionInfo(const QString& text) override { Show(text); }
    // Returns at once instead of waiting for the user, so the job runs on past the message.
    void ShowMessageBox(const QString& text, bool) override { Show(text); }
    bool AskYesNo(const QString& text) override;
    void ResetProgress(bool) override {}
    void AdvanceProgress(int) override {}
    void SetProgress(int, int) override {}
    void SetProgressPosition(int) override {}
    void ShowRemainingBytes(int) override {}
    void ShowDataPanel() override {}
    void HideDataPanel() override {}
    void HideAnnouncementPanel() override {}
    void SetStatusPanelText(int, const QString&) override {}
    QString StatusPanelText(int) const override { return {}; }
    // There is no view to hand out; callers must test for null before using the result.
    HelpdeskView* ServiceView() override { return nullptr; }
    void ShowServiceViewAtLogin() override {}
    void ShowZajMeasurement(std::span<const std::uint8_t>) override {}
    int ZajMeasurementBoard() const override { return 0; }
    void SetZajMeasureState(int) override {}
    // The empty braces value-initialise the array, so the caller gets twelve zeros.
    std::array<std::uint32_t, 12> MaintenanceTestBlock() const override { return {}; }
    bool StoreProviderTable(const std::array<ProviderValue, 8>&, std::uint8_t, std::uint8_t) override { return false; }
    QString ProviderKindText(int kind) const override { return QString::number(kind); }
    QString UnknownTypeText() const override;
    void SessionCommand(int, int, int, const QStringList&) override {}
    void SendDeviceClock() override;
    // The tool speaks only the TCP way: no terminal view, no relay.
    void PassTerminalByte(std::uint8_t, int, int) override {}
    int VxrMessageKind() const override { return 0; }
    void SetVxrMessageKind(int) override {}
    QByteArray TransferUserText() const override { return {}; }
    void RestartVxrKeepAliveTimer() override {}
    void ShowRelayRegistered() override {}
    void ShowRelayDeviceConnected() override {}
    void ShowDisconnectReason(int) override {}

private:
    // Prints a text once, as the connection panes and boxes show it.
    void Show(const QString& text);
    QString MainText(const char* key) const;

    QString folder_;
    TraceLog trace_;
    QString pending_;
    TransferArea area_;
    // Created in the constructor and not reset afterwards, which is why LocalAnnouncements
    // dereferences it unchecked. Being a unique_ptr, it also makes the host non-copyable.
    std::unique_ptr<AnnouncementTable> announcements_;
};
