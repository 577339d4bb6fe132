/*
 * Fills a caller's image and option block with a complete new configuration of one type. Both are
 * cleared first; then small helpers each write their own group of words, led by two tables with
 * one row for each type. The IP type that SetTypeWords accepts, not the one the caller chose,
 * steers the later steps. Order matters, because later steps overwrite words of earlier ones and
 * the alarm-box step has to come last. The query functions for IP types and board families read
 * the same kind of type-indexed data without touching an image.
 */
#include "model/NewConfiguration.h"

#include "common/Scrambler.h"
#include "model/FieldText.h"

#include <array>

namespace {

constexpr int IpTypeDualIp = 5;
constexpr int IpTypeWithoutSecondPath = 4;

// UnlessIpType4 is resolved against the IP type that was taken: type 2 with IP type 2 gets the
// second path, with IP type 4 it does not.
enum class SecondPath { Off, On, UnlessIpType4 };

// Per configuration type 0-11: the second path, the two-way routine flag, whether an IP type is taken,
// the third serial port's baud rate and function and the GSM modem type.
struct TypeSettings {
    SecondPath SumWeg2;
    std::int32_t TwoWay;
    // When false, the chosen IP type is dropped and 0 is stored as the sub-type.
    bool IpType;
    std::int32_t Com3Baud;
    std::int32_t Com3Function;
    std::int32_t ModemType;
};

// The row position is the configuration type. The size of this table is also the range check of
// BuildNewConfiguration, so PathTable needs a row for each type added here.
constexpr std::array<TypeSettings, 12> TypeTable{{
    {SecondPath::Off, 1, false, 0, 0, 0},          // 0 ISDN + X.31
    {SecondPath::On, 0, false, 1, 0, 3},           // 1 ISDN + GSM
    {SecondPath::UnlessIpType4, 1, true, 0, 0, 0}, // 2 ISDN + IP
    {SecondPath::UnlessIpType4, 0, true, 1, 0, 3}, // 3 IP + GSM
    {SecondPath::On, 0, false, 1, 0, 3},           // 4 PSTN + GSM
    {SecondPath::UnlessIpType4, 1, true, 0, 0, 0}, // 5 PSTN + IP
    {SecondPath::Off, 1, false, 0, 0, 0},          // 6 PSTN
    {SecondPath::UnlessIpType4, 0, true, 2, 0, 3}, // 7 IP + GPRS
    {SecondPath::On, 0, false, 2, 0, 3},           // 8 ISDN + GPRS
    {SecondPath::Off, 0, true, 0, 0, 0},           // 9 IP
    {SecondPath::Off, 0, false, 1, 3, 3},          // 10 GSM
    {SecondPath::On, 0, false, 1, 0, 3},           // 11 UMTS + GSM
}};

// Per configuration type 0-11: the path settings of a new configuration.
struct PathSettings {
    bool IpGroup;         // DHCP for address, NTP and DNS, remote TCP port 23
    // Set for the types 3, 7 and 9, the same ones that OffersDualIp names; the two have to change
    // together.
    bool LanDhcpOnDualIp; // the LAN's DHCP server with IP type 5
    bool PstnLines;
    bool PstnActiv;
    bool GsmOpMode;
    bool TcpFctActive;
    bool GsmActiv;
    bool UmtsOpMode;
};

constexpr std::array<PathSettings, 12> PathTable{{
    {false, false, false, false, false, false, false, false}, // 0
    {false, false, false, false, false, false, false, false}, // 1
    {true, false, false, false, false, false, false, false},  // 2
    {true, true, false, false, false, false, false, false},   // 3
    {false, false, true, false, false, false, false, false},  // 4
    {true, false, true, false, false, false, false, false},   // 5
    {false, false, true, true, false, false, false, false},   // 6
    {true, true, false, false, true, false, false, false},    // 7
    {false, false, false, false, true, false, false, false},  // 8
    {true, true, false, false, false, true, false, false},    // 9
    {false, false, false, false, false, false, true, false},  // 10
    {false, false, false, false, false, false, false, true},  // 11
}};

// The dual-IP code stands last, so leaving it out does not change the order of the others or the
// preselected first entry.
constexpr std::array<int, 3> IpTypeOrder{2, 1, IpTypeDualIp};

constexpr std::string_view Qxi = "QXI";
constexpr std::string_view Qxa = "QXA";
constexpr std::string_view Qxl = "QXL";
// These arrays have static storage, because the spans in FamiliesOfType own nothing and only refer
// to them.
constexpr std::array<std::string_view, 1> OnlyQxi{Qxi};
constexpr std::array<std::string_view, 1> OnlyQxa{Qxa};
constexpr std::array<std::string_view, 1> OnlyQxl{Qxl};
constexpr std::array<std::string_view, 2> QxiAndQxl{Qxi, Qxl};

// Per configuration type 0-11.
constexpr std::array<std::span<const std::string_view>, 12> FamiliesOfType{{
    OnlyQxi,
    OnlyQxi,
    OnlyQxi,
    QxiAndQxl,
    OnlyQxa,
    OnlyQxa,
    OnlyQxa,
    QxiAndQxl,
    OnlyQxi,
    QxiAndQxl,
    QxiAndQxl,
    OnlyQxl,
}};

bool OffersDualIp(int configType) {
    return configType == 3 || configType == 7 || configType == 9;
}

// The rights of password slots 1 and 2, bit k for right k.
constexpr std::array<std::uint32_t, 2> PasswordRightMasks{0x1FF6, 0x01D3};

constexpr std::int32_t AlarmBoxPortFunction = 10;
constexpr std::int32_t AlarmBoxFirstChoice = 2;

bool HasIsdnAndX31Channel(int type) {
    return type == 0 || type == 1 || type == 2 || type == 8;
}

void SetAddress(std::uint8_t (&address)[4], std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    address[0] = a;
    address[1] = b;
    address[2] = c;
    address[3] = d;
}

// Spreads the mask over the Right words, one 0 or 1 for each bit. The mask 0x01D3 sets the rights
// 0, 1, 4, 6, 7 and 8 and writes 0 to the others, so no right of an earlier use of the slot
// survives.
void SetPasswordSlot(PasswordEntry& entry, std::uint32_t rights, const std::string& clearText) {
    for (std::size_t k = 0; k < PasswordRightCount; ++k) {
        entry.Right[k] = static_cast<std::int32_t>((rights >> k) & 1U);
    }
    // The slot counts as in use even when the clear text is empty.
    entry.InUse = 1;
    SetText(entry.Password, ScrambleBytes(clearText));
}

// Type, sub-type and the words of the type table; returns the IP type that was taken (0 for none).
int SetTypeWords(ConfigImage& image, int configType, int chosenIpType) {
    // The index is not checked here; BuildNewConfiguration has already turned an unknown type into
    // 0.
    const TypeSettings& type = TypeTable[static_cast<std::size_t>(configType)];
    SystemSettings& system = image.SystemSettings;
    const int ipType = type.IpType ? chosenIpType : 0;
    image.SystemTypeWords.ConfigSubType = ipType;
    // The bool is stored as 1 or 0. Type 5 with IP type 4 stores 0, with IP type 1 it stores 1.
    system.SumWeg2 = type.SumWeg2 == SecondPath::On ||
                     (type.SumWeg2 == SecondPath::UnlessIpType4 && ipType != IpTypeWithoutSecondPath);
    image.RoutineTwoWayRecord.DeviceFlag6 = type.TwoWay;
    system.Com3Baud = type.Com3Baud;
    system.Com3Function = type.Com3Function;
    image.GsmPathBlock.ModemType = type.ModemType;
    return ipType;
}

// Apart from VariantBits and QuittPortFkt, the words set here are zeroed again by SetAlarmBoxWords
// in alarm-box mode.
void SetSystemWords(ConfigImage& image, bool specialMode) {
    SystemSettings& system = image.SystemSettings;
    system.SumNetz = 1;
    system.SumBatt = 1;
    system.SumS1 = 1;
    system.SumTfr = 1;
    system.Sabo = 1;
    image.SystemTypeWords.VariantBits = specialMode ? 0 : 1;
    system.QuittPortFkt = 0;
    system.PQuittSchaltz = 2;
    system.ZeitBisStoe = 240;
    system.SpgStoer = 3;
}

void SetChannelWords(ConfigImage& image, OptionBlock& options) {
    options.NslChannelOn = 1;
    image.SystemWordsB.TrennenL_NSL = 1;
    image.SystemWordsB.TrennenS_NSL = 1;
    image.SystemWordsB.TrennenR_NSL = 1;
    image.SystemWordsB.TrennenPPP = 1;
    image.SystemSettings.Ubertragung = 1;
    image.SystemSettings.Com2Baud = 1;
    image.SystemSettings.AlertIndTime = 20;
    image.SystemFlagsTail.VdsCode = 255;
    // Slot 0 holds the board whose slot and type code SetAlarmBoxPort also writes into its port
    // records.
    image.BoardSlotTable[0].BoardType = 1;
}

// Takes the IP type returned by SetTypeWords, which is 0 for types without one.
void SetPathWords(ConfigImage& image, int configType, int ipType) {
    if (HasIsdnAndX31Channel(configType)) {
        image.X31PathBlock.ChanExt = 1;
    }
    if (configType == 0) {
        // AnyPathActive reads this word as the activation of the ISDN path. Only type 0 gets it
        // here; types 1, 2 and 8 start with ISDN too, but this step leaves their word alone.
        image.IsdnPathBlock.Protokoll = 2;
    }
    IpPathBlock& ip = image.IpPathBlock;
    // The time server, its interval and the mask are written for every type, even those without an
    // IP path; only the words of the IpGroup block below depend on the type.
    SetText(ip.NtpServer, "0.0.0.0");
    ip.NtpInterval = 1440;
    SetAddress(ip.WanAddress2, 255, 255, 255, 0);

    const PathSettings& path = PathTable[static_cast<std::size_t>(configType)];
    // Needs both the table flag and IP type 5: type 9 with IP type 5 sets LanMode to 1, with IP
    // type 2 the word is left as it is.
    if (path.LanDhcpOnDualIp && ipType == IpTypeDualIp) {
        image.IpLanBlock.LanMode = 1;
    }
    if (path.IpGroup) {
        ip.DhcpIp = 1;
        ip.DhcpNtp = 1;
        ip.DhcpDns = 1;
        ip.TcpRPort = 23;
    }
    if (path.PstnLines) {
        SetPstnLineDefaults(image);
    }
    // Unlike the conditional blocks above, these five words are written for every type, so a false
    // in the table stores 0. They follow SetPstnLineDefaults, which gives the table the last word.
    // The rows that activate a path are those of types 6, 9 and 10, which have no second path.
    image.PstnPathBlock.PstnActiv = path.PstnActiv;
    image.GsmPathBlock.OpMode = path.GsmOpMode;
    ip.TcpFctActive = path.TcpFctActive;
    image.GsmPathBlock.Activ = path.GsmActiv;
    image.UmtsPathBlock.Path.OpMode = path.UmtsOpMode;

    IpLanBlock& lan = image.IpLanBlock;
    SetAddress(lan.LanMask, 255, 255, 255, 0);
    lan.Mode1Value = 255;
    lan.Retrys2Trbl = 3;
    lan.RetryDelay = 60;
    image.PortForwardTable[0].Used = 1;
}

// Record index, port number and position on the board are the same number here, which fits a board
// in slot 0 whose ports begin at the first record. The text counts from 1: index 0 gives the text
// followed by "1".
void SetAlarmBoxPort(PortEntry& port, int index, const std::string& text) {
    port.PortNumber = index;
    port.BoardSlot = 0;
    port.IndexInBoard = index;
    port.BoardType = 1;
    port.Assigned = 1;
    port.Function = AlarmBoxPortFunction;
    port.Time = 2;
    SetText(port.Text, text + std::to_string(index + 1));
}

// The alarm box answers calls only: it keeps no paths, summary messages or disconnection rules of its own.
void SetAlarmBoxWords(ConfigImage& image, OptionBlock& options, const NewConfigurationChoice& choice) {
    options.MaintenanceFunctions = 1;
    // Overwrites the value SetPathWords took from the table, which is 0 for every type but 9.
    image.IpPathBlock.TcpFctActive = 1;
    image.IpLanBlock.TcpActiv = 3;
    SetAlarmBoxPort(image.PortTable[0], 0, choice.AlarmBoxPortText);
    SetAlarmBoxPort(image.PortTable[1], 1, choice.AlarmBoxPortText);
    image.AlarmBoxBlock.AlarmBoxPort = choice.AlarmBoxPort;
    image.AlarmBoxBlock.AlarmBoxWord = AlarmBoxFirstChoice;

    SystemSettings& system = image.SystemSettings;
    // The words listed got their values in earlier steps, so this loop has to follow them:
    // ZeitBisStoe goes from 240 to 0 here and would keep 240 if the order were reversed. A default
    // added elsewhere that an alarm box must not have belongs in this list.
    for (std::int32_t* word :
         {&system.SumWeg1, &system.SumWeg2, &system.SumNetz, &system.SumBatt, &system.SumS1, &system.SumTfr,
          &system.Sabo, &image.RoutineTwoWayRecord.DeviceFlag6, &system.PQuittSchaltz, &system.ZeitBisStoe,
          &system.SpgStoer, &options.NslChannelOn, &image.SystemWordsB.TrennenL_NSL,
          &image.SystemWordsB.TrennenS_NSL, &image.SystemWordsB.TrennenR_NSL, &image.SystemWordsB.TrennenPPP,
          &image.IpLanBlock.Retrys2Trbl, &image.IpLanBlock.RetryDelay}) {
        *word = 0;
    }
    image.SystemTypeWords.PasswordRetries = choice.PasswordRetries;
    image.SystemTypeWords.PasswordLockTime = choice.PasswordLockTime;
}

} // namespace

// The range test comes first and keeps an unknown type from indexing the table; such a type has no
// IP type.
bool HasIpType(int configType) {
    return configType >= 0 && configType < static_cast<int>(TypeTable.size()) &&
           TypeTable[static_cast<std::size_t>(configType)].IpType;
}

// Does not test whether the type takes an IP type at all: type 6 still yields 2 and 1, so
// HasIpType has to be asked separately. Type 3 yields 2, 1 and 5.
std::vector<int> OfferedIpTypes(int configType) {
    std::vector<int> codes;
    for (const int code : IpTypeOrder) {
        if (code != IpTypeDualIp || OffersDualIp(configType)) {
            codes.push_back(code);
        }
    }
    return codes;
}

// The span refers to constant data of static lifetime, so the caller may keep it.
std::span<const std::string_view> BoardFamilies(int configType) {
    if (configType < 0 || configType >= static_cast<int>(FamiliesOfType.size())) {
        return {};
    }
    return FamiliesOfType[static_cast<std::size_t>(configType)];
}

bool BuildNewConfiguration(ConfigImage& image, OptionBlock& options, const NewConfigurationChoice& choice) {
    Clear(image);
    Clear(options);
    SetText(options.CustomerRecord.SerialNumber, "----");
    options.DeviceFamily = 2;
    image.SystemSettings.ExtLed = 3;
    SetText(image.SystemName, choice.SystemName);
    image.ImageHeader.Format = 6;
    // A type outside 0-11 becomes type 0 before it is stored or used as an index, so 12 and -1
    // both build an ISDN + X.31 configuration.
    const int configType = choice.ConfigType >= 0 && choice.ConfigType < static_cast<int>(TypeTable.size())
                               ? choice.ConfigType
                               : 0;
    image.SystemTypeWords.ConfigType = configType;
    image.SystemSettings.SumWeg1 = 1;
    const int ipType = SetTypeWords(image, configType, choice.IpType);
    // Judged by the IP type taken. Type 3 with IP type 5 gives false, type 7 with 5 gives true,
    // and type 10 gives false because its IP type is 0. Type 6 gives true even if the caller
    // passed 5, since that was dropped to 0.
    const bool pppRemoteAccess = (ipType != IpTypeDualIp && configType != 10) ||
                                 (ipType == IpTypeDualIp && (configType == 7 || configType == 9));
    SetSystemWords(image, choice.SpecialMode);
    SetTargetParameterDefaults(image);
    options.ExternalLed = 1;
    options.LockState = 0;
    options.RunningNumbering = 1;
    SetSystemMessageDefaults(image, options, AllChannels);
    // Special mode decides the variant when both modes are set; the alarm-box words below are
    // written all the same.
    if (choice.SpecialMode) {
        options.ConfigVariant = 1;
    } else if (choice.AlarmBoxMode) {
        options.ConfigVariant = 8;
    }
    SetChannelWords(image, options);
    SetPathWords(image, configType, ipType);
    SetTargetDefaults(image, options);
    // Follows SetTargetDefaults so that 30 stands in each entry whatever that call stored.
    for (PppTargetEntry& target : image.PppTargetTable) {
        target.Value2 = 30;
    }
    SetRoutineCallDefaults(image, options);
    SetPasswordSlot(image.PasswordTable[0], PasswordRightMasks[0], choice.Password1);
    SetPasswordSlot(image.PasswordTable[1], PasswordRightMasks[1], choice.Password2);
    ResetLinesFrom(image, options, choice.Defaults, 0, 0);
    // Last, because it replaces words and the first two port records that the steps above may have
    // filled.
    if (choice.AlarmBoxMode) {
        SetAlarmBoxWords(image, options, choice);
    }
    return pppRemoteAccess;
}
