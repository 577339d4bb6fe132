// The identification check: may the session's job run against the device that answered?

#include "link/Cfgdatenfkt.h"

#include "link/SessionHost.h"
#include "link/SessionMessages.h"

using namespace SessionMessages;
using Id = DeviceIdentification;

namespace {

constexpr int FamilyVqx = 3;
constexpr int FamilyQxlLan = 2;
constexpr int ReadingMinimumVersion = 120;
constexpr int WritingMinimumVersion = 554;
constexpr int ExpectedStructure = 6;
constexpr int KeyEmulationType = 8;
constexpr int TypeTextCount = 13;
constexpr const char* NoLoginText = "Kein Login möglich, Testsoftware?  Bitte Gerät Updaten";

bool IsWriting(int job) {
    return job == 1 || job == 4;
}
bool IsReading(int job) {
    return job == 0 || job == 5;
}
// Folds from left to right and stops at the first match; with no values listed the result is
// false.
template <typename... T> bool OneOf(int value, T... values) {
    return ((value == values) || ...);
}

} // namespace

QString Cfg_Daten_Fkt::VersionText(int version) const {
    const QString digits = QString::number(version);
    // The point goes after the first digit whatever the length: 120 gives "1.20" and 554 gives
    // "5.54".
    return digits.left(1) + "." + digits.mid(1);
}

QString Cfg_Daten_Fkt::FamilyName(std::uint8_t hardwareId) const {
    return Text(hardwareId == Id::HwVqx ? "VQX" : "QXL");
}

QString Cfg_Daten_Fkt::TypeText(int type) const {
    // The range test keeps the host from being asked for a name outside 0 to 12.
    return type >= 0 && type < TypeTextCount ? host_.ConfigTypeText(type) : Text("NoBg");
}

// Posts the hang-up before the message box and the end of the job only after that call returns. It
// does not stop the check itself, so callers return 0 right after it.
void Cfg_Daten_Fkt::Refuse(const QString& text, bool toPanes) {
    Post(WM_PORTHANGUP, 0);
    if (toPanes) {
        Show(text);
    }
    host_.ShowMessageBox(text, true);
    Post(WM_PORTEND, 0);
}

// The version read from the version text: five characters from two before the first ".", up to
// and including the first "V" dropped, the first "." dropped. The cut starts at the text's start
// when the "." stands at its first or second character.
int Cfg_Daten_Fkt::VersionFromText() const {
    // For "V5.54" the cut is the whole text, then "5.54", then "554". Without a "." the first five
    // characters are taken. A rest that is no decimal number gives 0, which the caller treats as
    // an unknown version.
    const QString text = QString::fromLatin1(identity_.VersionText);
    const qsizetype dot = text.indexOf('.');
    QString cut = text.mid(std::max<qsizetype>(dot - 2, 0), 5);
    cut.remove(0, cut.indexOf('V') + 1);
    cut.remove(cut.indexOf('.'), cut.contains('.') ? 1 : 0);
    bool ok = false;
    const int version = cut.toInt(&ok, 10);
    return ok ? version : 0;
}

// Gives 1 when the job may go on and 0 when it may not. Device kind and hardware come first, then
// the version, then the compatibility checks, which need the version settled here.
int Cfg_Daten_Fkt::CheckDeviceIdentity() {
    const int job = jobKind_;
    const int kind = identity_.Kind;
    const std::uint8_t hw = identity_.HardwareId;
    const SessionHost::ConfigurationFacts config = host_.Configuration();
    const int family = config.FamilyOption;

    if (kind == Id::KindXeq || kind == Id::KindVormedo) {
        Refuse(Text(kind == Id::KindXeq ? "MsgNoXEQ" : "MsgNoVormedo"), true);
        return 0;
    }
    const bool qjw = OneOf(kind, Id::KindQjwYfj, Id::KindQjwYfjOther) && OneOf(hw, Id::HwZuq, Id::HwYrq);
    // A job not named in this branch, such as 2, falls through to the version check, past the two
    // family checks of the else branches.
    if (qjw) {
        if (IsWriting(job)) {
            Refuse(host_.ReplacePlaceholder(Text("MsgKndTypError"), "%1", "(" + TypeText(config.ConfigType) + ")") +
                       " (QJW/YFJ)",
                   true);
            return 0;
        }
        if (IsReading(job)) {
            Refuse(Text("MsgKonfError") + " QJW/YFJ", true);
            return 0;
        }
        if (OneOf(job, 25, 6, 8)) {
            Refuse(host_.UnsupportedJobText() + " QJW/YFJ", true);
            return 0;
        }
        if (OneOf(job, 3, 12, 16)) {
            // These jobs pass without the version and compatibility checks. The password is
            // overwritten by its scrambled form, so a second run on the same password would
            // scramble it again.
            password_ = host_.ScrambleText(password_);
            return 1;
        }
    } else if (OneOf(hw, Id::HwQxa, Id::HwQxi) && !OneOf(job, 2, 3, 12, 16, 25)) {
        Refuse(host_.FamilyMismatchText() + " " + Text("QXL") + "/" + Text("VQX"), true);
        return 0;
    } else if (IsWriting(job) && ((hw == Id::HwQxl && family == FamilyVqx) || (hw == Id::HwVqx && family != FamilyVqx))) {
        // Picks the family of the configuration, not of the device: family option 3 against QXL
        // hardware selects the "VQX" text.
        Refuse(host_.FamilyMismatchText() + " " + Text(family == FamilyVqx ? "VQX" : "QXL"), true);
        return 0;
    }

    // The version text is only a fallback for a missing number. The result is stored back because
    // CompatibilityMessage compares identity_.Version.
    if (identity_.Version == 0) {
        identity_.Version = VersionFromText();
    }
    if (identity_.Version == 0 && job != 2) {
        Refuse(NoLoginText, true);
        return 0;
    }
    // Once the hardware is known it alone decides these jobs; hardware 0 goes on to the checks
    // below.
    if ((job == 6 || job == 8) && hw != 0) {
        if (!OneOf(hw, Id::HwQxa, Id::HwQxi, Id::HwQxl, Id::HwVqx)) {
            Refuse(Text("MsgHelpDskError"), true);
            return 0;
        }
        return 1;
    }
    if (job == 2 && !CheckFirmwareFile()) {
        return 0;
    }
    const QString message = CompatibilityMessage();
    if (!message.isEmpty()) {
        Refuse(message, false);
        return 0;
    }
    return 1;
}

// The first compatibility check that fires, or an empty text.
QString Cfg_Daten_Fkt::CompatibilityMessage() {
    const int job = jobKind_;
    const SessionHost::ConfigurationFacts config = host_.Configuration();
    const int family = config.FamilyOption;
    const int type = identity_.ConfigType;
    const int sub = identity_.SubType;
    const int version = identity_.Version;
    const std::uint16_t variant = identity_.Variant;
    const int radio = identity_.RadioClass;

    // A call-back must reach the device that was expected, so its name is compared first; service
    // centre mode skips this.
    if (!host_.ServiceCentreMode() && host_.CallBackConnection() && identity_.Name != expectedName_) {
        return Text("MsgCallBackIdentError");
    }
    // Sub-type 0 skips this check. For job 12 a sub-type of 1 is refused and 2 passes.
    if (type != KeyEmulationType && identity_.Kind == Id::KindKeyEmulation && sub != 0 &&
        ((job == 12 && sub < 2) || (job == 16 && sub < 1))) {
        return Text("MsgKey_Eml_Error") + ":" + host_.SubTypeText(sub);
    }
    if (IsWriting(job) && config.UsesPanelInterface && family != FamilyVqx && (variant & Id::VariantPanelInterface) == 0) {
        LogLine("BgVariante:" + QString::number(variant));
        return Text("MsgQXLNoABI");
    }
    if (IsReading(job)) {
        // Set before the comparison, so the host gets the minimum for reading even when the device
        // passes.
        host_.SetMinimumVersion(ReadingMinimumVersion);
        if (version < ReadingMinimumVersion) {
            return Text("MsgLWMinVers") + VersionText(ReadingMinimumVersion);
        }
    }
    // Everything below concerns writing a configuration; other jobs are done here.
    if (!IsWriting(job)) {
        return {};
    }
    QString message;
    if (config.ConfigType != type) {
        message = host_.ReplacePlaceholder(Text("MsgKndTypError"), "%1", "(" + TypeText(config.ConfigType) + ")") +
                  " (" + TypeText(type) + ")";
    }
    // A wrong structure replaces a type mismatch found just above, and is the one text here that
    // also goes through Show. Either message makes the version and sub-type checks below be
    // skipped.
    if (identity_.Structure != ExpectedStructure) {
        message = Text("MsgStructError") + VersionText(WritingMinimumVersion);
        Show(message);
    }
    host_.SetMinimumVersion(WritingMinimumVersion);
    // Version 553 is refused and 554 passes.
    if (message.isEmpty() && version < WritingMinimumVersion) {
        message = Text("MsgLWMinVers") + VersionText(WritingMinimumVersion) + "  -->  " + Text("MsgLwCfgError");
    }
    // Compared only when both sides name a sub-type: configured 3 against device 4 is refused,
    // while a device reporting 0 passes.
    if (message.isEmpty() && OneOf(config.ConfigType, 2, 3, 5, 7, 9) && sub != 0 && config.SubType >= 1 &&
        config.SubType <= 5 && config.SubType != sub) {
        message = host_.SubTypeText(config.SubType) + Text("MsgBSI_Eml_Error") + ": " + host_.SubTypeText(sub);
    }
    // For configuration types 0, 2, 5 and 6 the result is final here, so the radio and LAN checks
    // below do not apply to them.
    if (!message.isEmpty() || OneOf(config.ConfigType, 0, 2, 5, 6)) {
        return message;
    }
    if (config.VoiceOverGsm && radio != Id::RadioVoice) {
        return Text(family == FamilyVqx ? "MsgVQXVoOverGSMError" : "MsgQXLVoOverGSMError");
    }
    // Each family has its own variant bit for the first LAN. A family option other than 2 or 3
    // never counts as having it, whatever bits are set.
    const bool lan1 = ((variant & Id::VariantLan1) != 0 && family == FamilyQxlLan) ||
                      ((variant & Id::VariantVqxLan1) != 0 && family == FamilyVqx);
    if (config.FirstLan && !lan1) {
        return Text("MsgQXL_Lan1_Error");
    }
    // Needs family option 2 as well as the bit, so a VQX configuration with a second LAN is
    // refused on every device.
    if (config.SecondLan && !((variant & Id::VariantLan2) != 0 && family == FamilyQxlLan)) {
        return Text("MsgQXL_Lan2_Error");
    }
    // A voice radio also meets the need for a GSM module.
    if (config.GsmModuleNeeded && radio != Id::RadioGsm && radio != Id::RadioVoice) {
        return family == FamilyVqx ? Text("MsgGSMModulError") : Text("MsgErwBgError") + ": " + "EMG";
    }
    return {};
}
