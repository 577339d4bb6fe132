#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

// The one helper object of the configuration program, created and owned by
// the main window.
class Global_Fkt {
public:
    static constexpr int PathNameCount = 7;
    // Indices of PathNames.
    enum PathName { PathIsdn, PathGsm, PathIp, PathX31, PathPstn, PathGprs, PathUmts, PathNone = -1 };
    // Key filters that InstallKeyFilter puts on a control.
    enum class KeyFilter {
        Digits,
        Hex,
        DialDigits,
        DialPause,
        HostName,
        DomainName,
        IpAddress,
        BlockNameChars
    };
    using OctetTexts = std::array<QString, 4>;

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

    // Key filters: a key that is not let through is set to 0. Backspace, Ctrl+C and Ctrl+V pass
    // every filter but FilterKeyIpAddress, which lets only backspace through of them.
    static bool FilterKeyDigits(QChar& key);
    static bool FilterKeyHex(QChar& key);
    static bool FilterKeyDialDigits(QChar& key);
    static bool FilterKeyDialPause(QChar& key);
    static bool FilterKeyHostName(QChar& key);
    static bool FilterKeyDomainName(QChar& key);
    // Beeps at a key it refuses.
    static void FilterKeyIpAddress(QChar& key);
    // Refuses letters, digits, "-", backspace, Ctrl+C and Ctrl+V; everything else passes.
    static bool BlockKeyNameChars(QChar& key);
    // The control's key presses go through the filter; a key set to 0 does not reach the control.
    static void InstallKeyFilter(QWidget* control, KeyFilter filter);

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
    // Scrambles or descrambles a password; the length is kept.
    static QString ScrambleText(const QString& text);

    // IPv4 address texts as typed.
    static bool LooksLikeIpAddress(const QString& text);
    static bool ParseIpAddress(const QString& text, bool allowZeroPort);
    static bool IsValidPortSuffix(const QString& text);
    static bool IsSameNetwork(const OctetTexts& a, const OctetTexts& mask, const OctetTexts& b);
    static QString FormatNetworkAddress(const OctetTexts& address, const OctetTexts& mask);
    static bool IsValidNetmask(const OctetTexts& mask);

    // The picked date and time as the device's clock command, sent over the active session.
    void SendDeviceDateTime(const QString& date, const QString& time);
    // The system's serial ports and those of [COM], sorted; the last used one selected.
    void ListComPorts(QComboBox* comboBox);

    // Announcement playback and the generated PCM files.
    void StopAnnouncementPlayback();
    void ListAnnouncementFiles();
    void DeleteAnnouncementPcmFiles();
    // Enabling of the Service Center menu items.
    void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired);
};
