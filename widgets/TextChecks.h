#pragma once

#include <QChar>
#include <QString>

#include <array>

class QWidget;

// Checks of typed text that need no window: key filters, IPv4 address texts and the password
// scrambling, in the form the controls hold them.
class TextChecks {
public:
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

    // Scrambles or descrambles a password; the length is kept.
    static QString ScrambleText(const QString& text);

    // IPv4 address texts as typed.
    static bool LooksLikeIpAddress(const QString& text);
    static bool ParseIpAddress(const QString& text, bool allowZeroPort);
    static bool IsValidPortSuffix(const QString& text);
    static bool IsSameNetwork(const OctetTexts& a, const OctetTexts& mask, const OctetTexts& b);
    static QString FormatNetworkAddress(const OctetTexts& address, const OctetTexts& mask);
    static bool IsValidNetmask(const OctetTexts& mask);
};
