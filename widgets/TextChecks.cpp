/*
 * Decides which typed characters a control accepts, and passes address checks and scrambling on to
 * functions that work on byte strings. Direct filter calls and installed filters both end in
 * ApplyKeyFilter, which reads one constant rule table and zeroes a refused character. For an
 * installed filter, a key press is first turned into a character by TypedKey, and the verdict then
 * decides whether the event is swallowed. The remaining methods convert QString to Windows-1252
 * bytes, call a global function and convert any text result back. Nothing is remembered between
 * calls except the filter choice in each installed object.
 */
#include "widgets/TextChecks.h"

#include "common/Cp1252.h"
#include "common/Ipv4Address.h"
#include "common/Scrambler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <string_view>

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t CtrlC = 3;
constexpr char16_t CtrlV = 22;

constexpr std::string_view HostNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";

// What a key filter is about: its characters (backspace always among them), whether Ctrl+C and Ctrl+V
// are among them, whether they are the ones refused, and whether a refused key beeps.
struct KeyRule {
    std::string_view chars;
    std::string_view moreChars;
    bool editKeys;
    bool refuseListed;
    bool beep;
};

// Indexed by TextChecks::KeyFilter.
const KeyRule KeyRules[] = {
    {"0123456789", "", true, false, false},             // Digits
    {"0123456789ABCDEFabcdef", "", true, false, false}, // Hex
    {"0123456789", "*#", true, false, false},           // DialDigits
    {"0123456789", "*#,", true, false, false},          // DialPause
    {HostNameChars, "", true, false, false},            // HostName
    {HostNameChars, ".", true, false, false},           // DomainName
    {"0123456789", ".:", false, false, true},           // IpAddress
    {HostNameChars, "", true, true, false},             // BlockNameChars
};

bool IsListed(const KeyRule& rule, char c) {
    return rule.chars.find(c) != std::string_view::npos || rule.moreChars.find(c) != std::string_view::npos;
}

bool ApplyKeyFilter(TextChecks::KeyFilter filter, QChar& key) {
    // The enum value is the row number, so a new filter needs its row at the same position:
    // DomainName is 5 and takes the sixth row.
    const KeyRule& rule = KeyRules[static_cast<int>(filter)];
    const char16_t c = key.unicode();
    // The limit of 128 comes before the narrowing cast; without it U+0130 would shrink to 0x30 and
    // count as the digit 0.
    const bool listed = c == Backspace || (rule.editKeys && (c == CtrlC || c == CtrlV)) ||
                        (c != 0 && c < 128 && IsListed(rule, static_cast<char>(c)));
    // Refusing rules turn the result round: "a" is listed, so HostName lets it pass and
    // BlockNameChars refuses it, while "." gets the opposite answers.
    const bool passes = listed != rule.refuseListed;
    if (!passes) {
        if (rule.beep) {
            QApplication::beep();
        }
        key = QChar(0);
    }
    return passes;
}

// The character a key press types, as an edit control sees it: backspace 8, Ctrl+letter 1-26.
// Keys that type nothing (arrows, Delete, Return, Tab, Escape) give 0 and are left to the control.
QChar TypedKey(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) {
        return QChar(Backspace);
    }
    // Shift and keypad flags are masked out, so Ctrl+Shift+V also gives 22. Ctrl together with Alt
    // is not taken as a control letter and falls through to the event's text, which keeps
    // characters typed with AltGr.
    const auto modifiers = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        // Ctrl+C gives 3 and Ctrl+V gives 22, the codes that ApplyKeyFilter compares with.
        return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
    }
    if (event.text().isEmpty() || !event.text().front().isPrint()) {
        return QChar(0);
    }
    return event.text().front();
}

// Applies one filter to the key presses of the control that is its parent; Qt deletes it together
// with that control.
class KeyFilterObject : public QObject {
public:
    KeyFilterObject(QObject* control, TextChecks::KeyFilter filter) : QObject(control), filter_(filter) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        QChar key = TypedKey(*static_cast<QKeyEvent*>(event));
        // This has to come before the filter: 0 is in no list, so an accepting rule would refuse
        // it and arrows or Tab would stop working.
        if (key.isNull()) {
            return false;
        }
        // Returning true ends the event's delivery. Zeroing changes only the local character,
        // never the event itself.
        return !ApplyKeyFilter(filter_, key);
    }

private:
    TextChecks::KeyFilter filter_;
};

std::string Bytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// Scrambled bytes can lie above 127, where they need not be valid UTF-8, so they are decoded as
// Windows-1252 first.
QString FromBytes(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

Ipv4Texts OctetBytes(const TextChecks::OctetTexts& texts) {
    return {Bytes(texts[0]), Bytes(texts[1]), Bytes(texts[2]), Bytes(texts[3])};
}

} // namespace

bool TextChecks::FilterKeyDigits(QChar& key) {
    return ApplyKeyFilter(KeyFilter::Digits, key);
}

bool TextChecks::FilterKeyHex(QChar& key) {
    return ApplyKeyFilter(KeyFilter::Hex, key);
}

bool TextChecks::FilterKeyDialDigits(QChar& key) {
    return ApplyKeyFilter(KeyFilter::DialDigits, key);
}

bool TextChecks::FilterKeyDialPause(QChar& key) {
    return ApplyKeyFilter(KeyFilter::DialPause, key);
}

bool TextChecks::FilterKeyHostName(QChar& key) {
    return ApplyKeyFilter(KeyFilter::HostName, key);
}

bool TextChecks::FilterKeyDomainName(QChar& key) {
    return ApplyKeyFilter(KeyFilter::DomainName, key);
}

void TextChecks::FilterKeyIpAddress(QChar& key) {
    ApplyKeyFilter(KeyFilter::IpAddress, key);
}

bool TextChecks::BlockKeyNameChars(QChar& key) {
    return ApplyKeyFilter(KeyFilter::BlockNameChars, key);
}

void TextChecks::InstallKeyFilter(QWidget* control, KeyFilter filter) {
    // Filters add up: after a second call on the same control, a key must pass both.
    control->installEventFilter(new KeyFilterObject(control, filter));
}

QString TextChecks::ScrambleText(const QString& text) {
    return FromBytes(ScrambleBytes(Bytes(text)));
}

bool TextChecks::LooksLikeIpAddress(const QString& text) {
    // The leading :: is needed, since lookup would otherwise stop at the member of the same name,
    // which takes a QString.
    return ::LooksLikeIpAddress(Bytes(text));
}

bool TextChecks::ParseIpAddress(const QString& text, bool allowZeroPort) {
    return ::ParseIpAddress(Bytes(text), allowZeroPort);
}

bool TextChecks::IsValidPortSuffix(const QString& text) {
    return ::IsValidPortSuffix(Bytes(text));
}

bool TextChecks::IsSameNetwork(const OctetTexts& a, const OctetTexts& mask, const OctetTexts& b) {
    return ::IsSameNetwork(OctetBytes(a), OctetBytes(mask), OctetBytes(b));
}

QString TextChecks::FormatNetworkAddress(const OctetTexts& address, const OctetTexts& mask) {
    return QString::fromStdString(::FormatNetworkAddress(OctetBytes(address), OctetBytes(mask)));
}

bool TextChecks::IsValidNetmask(const OctetTexts& mask) {
    return ::IsValidNetmask(OctetBytes(mask));
}
