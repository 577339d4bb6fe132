#pragma once

#include "codec/AnnouncementTable.h"
#include "link/TransferArea.h"
#include "model/ImageDefaults.h"
#include "model/TransmissionPaths.h"
#include "shell/AnnouncementPlayer.h"
#include "widgets/TextChecks.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

// The one helper object of the configuration program, created and owned by
// the main window.
class Global_Fkt : public TextChecks {
public:
    static constexpr int PathNameCount = 7;
    // Indices of PathNames.
    enum PathName { PathIsdn, PathGsm, PathIp, PathX31, PathPstn, PathGprs, PathUmts, PathNone = -1 };

    Global_Fkt();

    // Path names of [MainForm]: ISDN, GSM, IP, X31, PSTN, GPRS, UMTS.
    QString PathNames[PathNameCount];
    QString MsgKndgesperrt;
    QString MsgZielCfgError;
    QString MsgDateiError;
    QString MsgOnlyNumeric;
    QString MsgCfgPwdError;
    QString MsgDHCPFirstChar;
    // Where ListComPorts finds the system's serial devices.
    std::filesystem::path SerialDeviceFolder = "/sys/class/tty";

    // Validators; on failure the message is shown and the text cleared, or as said.
    bool CheckDigitsOnly(QLineEdit* control);
    bool CheckMaskEditDigitsOnly(QLineEdit* maskEdit);
    bool CheckDigitsOrAllowed(bool isMaskEdit, QLineEdit* control, QLineEdit* maskEdit,
                              const QString& allowed);
    static bool IsDigitsOnly(const QLineEdit* control);
    // Sets the fallback text, without a message.
    static void ResetIfNotDigits(QLineEdit* control, const QString& fallback);
    // The focus goes back to the control; no check while the mouse is over the Back button.
    bool CheckFirstCharLetter(QLineEdit* control);

    // Document state of the main window.
    void MarkConfigurationModified();
    void ClearBackFlag();
    void ClearModifiedFlag();
    void ClearDocumentErrorFlags();

    // Texts.
    QString InsertPathNames(const QString& text) const;
    QString InsertIpPathNumber(const QString& text, int number) const;
    // PathNames as Windows-1252 bytes.
    TransmissionPathNames PathNameBytes() const;
    static QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                                      const QString& replacement);
    static QString ExpandLineBreaks(const QString& text);
    void LogMultiLineText(const QString& prefix, const QString& text);
    // "(Ger:<slot> Adr:<position>)" of a line 1..256, empty when no board holds it.
    QString FormatLineAddress(int line) const;
    static QString FormatSerialNumber(const QString& serial);
    void ShowSerialNumber();

    // Numbers.
    static QString HexByteToText(std::uint32_t value);
    static std::uint8_t HexTextToByte(const QString& text);
    static std::uint32_t DigitsToNibbles(const QString& text);
    static QString NumberToNibbleDigits(std::uint32_t value);
    static std::vector<std::uint8_t> DialStringToBcd(const QString& dial);
    static std::uint16_t ByteSum16(std::span<const std::uint8_t> bytes);
    // Level shown for a fire-panel line measurement.
    static int ConvertMeasurementStep(int step, int fine, int status);

    // The picked date and time as the device's clock command, sent over the active session.
    void SendDeviceDateTime(const QString& date, const QString& time);
    // The system's serial ports and those of [COM], sorted; the last used one selected.
    void ListComPorts(QComboBox* comboBox);

    // Announcements: the table the store numbers them by and the voice pages list them from, the names
    // of a device's announcements, playback and the generated PCM files.
    AnnouncementTable Announcements;
    // The device directory copy of the session's data replies.
    TransferArea Transfer;
    std::vector<std::string> DeviceAnnouncementNames = std::vector<std::string>(DeviceAnnouncementCount);
    AnnouncementPlayer Player;
    QString MsgAnsageNichtVerfuegbar;
    // The folder "Ansagen" of the program folder.
    std::filesystem::path AnnouncementFolder() const;
    // The table's names in slot order, as the codec numbers them; valid until the table is filled again.
    const std::vector<std::string>& AnnouncementNames() const { return announcementNames_; }
    // 1..256, or 0 for an empty or unlisted name.
    int FindAnnouncementIndex(const QString& name) const;
    // The device names from a table of 21- or 50-byte entries, unless a configuration has been received
    // from a device.
    void CopyAnnouncementNames21(std::span<const std::uint8_t> source);
    void CopyAnnouncementNames50(std::span<const std::uint8_t> source);
    // Shows the player panel with the announcement's WAV file.
    void SetAnnouncementFile(const QString& name);
    // The play button: plays the file set, or reports that playback is not available.
    void PlayAnnouncement();
    void StopAnnouncementPlayback();
    void ListAnnouncementFiles();
    void DeleteAnnouncementPcmFiles();
    // Enabling of the Service Center menu items.
    void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired);

    // Navigation tree and lock panel of the main window.
    // Rebuilds the tree, the board ranges and the board flags from the working image, keeps the selected
    // node and resets the lines and ports beyond the device.
    void BuildNavigationTree();
    void EnableMainCommands(bool enable);
    // Service center: no configuration shown, the document menus off.
    void CloseConfigurationView();
    int ShowCustomerLock(bool withMessage);
    // What the image defaults take of the program settings and of the language file.
    ImageDefaultSettings DefaultSettings() const;
    BoardDefaultTexts BoardDefaults() const;
    // Builds the announcement table from the working image; false after a failure that was shown.
    bool CollectAnnouncementNames(int mode);

    // The configuration store and the consistency checks over lines, ports and targets.
    // An empty path writes the default image file.
    bool StoreConfigurationFile(int mode, const QString& path);
    void BuildUsedTargetIndexes();
    // " " when all is well or the check does not apply.
    QString CheckVirtualLineConsistency() const;
    // Empty when all is well; else the message text, or with asText clear the message shown and "Error".
    QString CheckDuplicateLineKeys(bool asText) const;
    QString CheckKind9LinePartners(bool asText) const;
    QString CheckPortsHaveTargets(bool asText) const;
    // The first line with function code 9 and that area number; found false and index 256 when none.
    bool FindKind9LineByKey(int areaNumber, int& lineIndex) const;
    void MarkUsedLineKeys(std::span<std::int32_t> flags) const;
    void UpdateTargetAvailability(int mode);
    bool IsAnyPathActive(int& first, int& second, int& flag) const;
    // True when a line sends to the WOPAN target t (0-7) outside the lines its identifiers serve.
    bool CheckTargetLineRanges(int t) const;

    // Used-target index lists: element 0 stays 0.
    std::array<std::int32_t, 9> UsedNslTargets{};
    std::array<std::int32_t, 9> NslRunningNumbers{};
    std::array<std::int32_t, 9> UsedSmsTargets{};
    std::array<std::int32_t, 9> SmsRunningNumbers{};
    std::array<std::int32_t, 33> UsedVoiceTargets{};
    std::array<std::int32_t, 33> VoiceRunningNumbers{};

private:
    void CopyAnnouncementNames(std::span<const std::uint8_t> source, std::size_t entrySize);
    std::vector<std::string> announcementNames_ = std::vector<std::string>(AnnouncementSlotCount);
};
