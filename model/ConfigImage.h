#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The editable configuration of one device as one plain record. Pages edit their region in place; the
// codec moves it to and from the device image field by field. Integers are 32-bit words unless a width is
// stated; texts are NUL-terminated byte arrays whose width includes the NUL; flags hold 0 or 1.
//
// Every byte of the record belongs to a member (explicit Pad members fill the alignment gaps), so a
// whole-record copy carries every byte and two copies compare equal byte for byte.

inline constexpr std::size_t PasswordEntryCount = 10;
inline constexpr std::size_t PasswordRightCount = 13;
inline constexpr std::size_t AnnouncementNameCount = 3;
inline constexpr std::size_t AnnouncementNameSize = 50;
inline constexpr std::size_t BoardSlotCount = 16;
inline constexpr std::size_t SmsFormatCount = 12;
inline constexpr std::size_t SmsServerCount = 8;
inline constexpr std::size_t RemoteAccessEntryCount = 8;
inline constexpr std::size_t ProviderEntryCount = 8;
inline constexpr std::size_t AlarmBoxPairCount = 10;
inline constexpr std::size_t VpnEntryCount = 2;
inline constexpr std::size_t PstnLineParamCount = 17;
inline constexpr std::size_t NslTargetCount = 8;
inline constexpr std::size_t SmsTargetCount = 8;
inline constexpr std::size_t VoiceTargetCount = 32;
inline constexpr std::size_t CallNumberCount = 4;
inline constexpr std::size_t LineCount = 256;
inline constexpr std::size_t PortCount = 152;
inline constexpr std::size_t TargetSlotCount = 12;
inline constexpr std::size_t AreaCount = 16;
inline constexpr std::size_t RoutineCallCount = 4;
inline constexpr std::size_t FaultCallCount = 4;
inline constexpr std::size_t FaultCallTableSize = 8; // room for four more fault calls, never used
inline constexpr std::size_t CallWindowCount = 4;
inline constexpr std::size_t SysMsgCount = 4;
inline constexpr std::size_t SysEventCount = 9;
inline constexpr std::size_t VirtualLineCount = 32;
inline constexpr std::size_t PppTargetCount = 8;
inline constexpr std::size_t PortForwardCount = 10;
inline constexpr std::size_t DhcpEntryCount = 10;
inline constexpr std::size_t BitPatternCount = 16;
inline constexpr std::size_t VxrTargetCount = 1;

struct ImageHeader {
    std::int32_t Format;  // 6 after a new configuration
    std::int32_t Version; // 0x0610 after a save or load of the current format
};

struct SystemTypeWords {
    std::uint32_t TimeStamp;
    std::int32_t ConfigType; // 0-11
    std::int32_t ConfigSubType;
    std::int32_t VariantBits;
    std::int32_t PanelVariant; // panel extension: 0 none, 1 or 2
    std::int32_t GmaVariant;
    std::int32_t PanelVariantOption;
    std::int32_t PasswordRetries;
    std::int32_t PasswordLockTime;
    std::int32_t EvtZielPrioOff;
    std::int32_t FctNslEvtAnwahlen;
    std::int32_t Spare[12]; // carried by no format
};

struct PasswordEntry {
    std::int32_t Right[PasswordRightCount]; // Right[n] is right n
    std::int32_t InUse;
    char Password[21]; // scrambled
    char Pad[3];
};

struct SystemWordsB {
    std::int32_t TrennenL_NSL;
    std::int32_t TrennenL_SMS;
    std::int32_t TrennenL_Voice;
    std::int32_t TrennenS_NSL;
    std::int32_t TrennenS_SMS;
    std::int32_t TrennenS_Voice;
    std::int32_t TrennenR_NSL;
    std::int32_t TrennenR_SMS;
    std::int32_t TrennenR_Voice;
    std::int32_t RemoteTime;
    std::int32_t TrennenPPP;
    char SmsDeviceText[31];
    char Pad[1];
};

struct SystemSettings {
    std::int32_t CompactLineFormat; // lines are written without channel records
    std::int32_t Spare[6];          // carried by no format
    std::int32_t RetryCnt;
    std::int32_t DelayStart;
    std::int32_t DelayRetry;
    std::int32_t DelayEinzel;
    std::int32_t DtmfEingabePause;
    std::int32_t DtmfWaitOut;
    std::int32_t DtmfWaitIn;
    std::int32_t ZielWWCnt;
    std::int32_t UseGsm;
    std::int32_t SumWeg1;
    std::int32_t SumWeg2;
    std::int32_t SumWeg1u2;
    std::int32_t SumNetz;
    std::int32_t SumBatt;
    std::int32_t SumS1;
    std::int32_t SumTfr;
    std::int32_t SumRuheLiSt;
    std::int32_t ZielRNrTest;
    std::int32_t Sabo;
    std::int32_t Lan2;
    std::int32_t Key;
    std::int32_t SumDelayWay1;
    std::int32_t SumDelayWay2;
    std::int32_t SumDelayNetz;
    std::int32_t SumDelayBatt;
    std::int32_t SumDelayS1;
    std::int32_t SumDelayWay1u2;
    std::int32_t ZielRNrTestValue;
    std::int32_t Lan2Value;
    std::int32_t KeyValue;
    std::int32_t QuittPortFkt;
    std::int32_t PQuittSchaltz;
    std::int32_t PQuittRuhe;
    std::int32_t ZeitBisStoe;
    std::int32_t SpgStoer;
    std::int32_t WLokal;
    std::int32_t WRemote;
    std::int32_t Ubertragung;
    std::int32_t MeldgartLock; // the virtual-line option
    std::int32_t VdsInvrs;
    std::int32_t Com2Baud;
    std::int32_t Com2Function;
    std::int32_t Com3Baud;
    std::int32_t Com3Function;
    std::int32_t Com4Baud;
    std::int32_t Com4Function;
    std::int32_t ExtLed;
    std::int32_t AlertIndTime;
    std::int32_t WaitQueue;
    std::int32_t RemRCFreig;
};

struct BoardSlotEntry {
    std::int32_t Address;
    std::int32_t OptionBit;
    std::int32_t Option8; // the board's 16th line is in use
    std::int32_t BoardType;
};

struct SystemFlagsTail {
    std::int32_t PanelInterface;
    std::int32_t PanelOption;
    std::int32_t AbiStoeOff;
    std::int32_t VdsCode;
    std::int32_t MaintMaxMinutes;
    std::int32_t MaintLeadMinutes;
    std::int32_t MaintExtendMinutes;
};

struct SmsFormatEntry {
    char Example[150];
    char Format[150];
};

struct SmsServerEntry {
    char SmsServZiel[21];
    char Pad[3];
    std::int32_t SmsServ; // index of the server in the provider list
};

struct IsdnPathBlock {
    char WegNr[21];
    char SmsServAbs[21];
    char Amtshol[21];
    char Freischalt1[21];
    char Freischalt2[21];
    char Freischalt3[21];
    char Pad[2];
    std::int32_t Protokoll;
    std::int32_t TrblDelay;
    SmsServerEntry SmsServer[SmsServerCount];
};

struct IsdnRemoteEntry {
    char Number[21];
    char Name[21];
    char Pad1[2];
    std::int32_t Kind;
    char Announcement[AnnouncementNameSize];
    char Pad2[2];
    std::int32_t FlagA;
    std::int32_t FlagB;
    std::int32_t FlagC;
    std::int32_t FlagD;
    std::int32_t FlagE;
    std::int32_t FlagF;
    std::int32_t FlagG;
    char AccessText[21];
    char Pad3[3];
    std::int32_t Value1;
    std::int32_t Value2;
};

// A provider as the device last reported it; written by the device link only.
struct ProviderEntry {
    std::uint8_t ProviderStatus;
    char ProviderName[17];
    char Pad[2];
    std::uint32_t ProviderCode;
};

struct GsmPathBlock {
    char Pin[21];
    char AmtholGsm[21];
    char Pad[2];
    std::int32_t ModemType;
    std::int32_t Activ;
    std::int32_t OpMode;
    std::uint32_t OpCode;
    ProviderEntry ProviderTable[ProviderEntryCount];
    std::int32_t ProviderReplyValues[2];
};

struct GsmRemoteEntry {
    char Number[21];
    char Pad1[3];
    std::int32_t Kind;
    char Announcement[AnnouncementNameSize];
    char Pad2[2];
    std::int32_t FlagA;
    std::int32_t FlagB;
    std::int32_t FlagC;
    std::int32_t FlagD;
    std::int32_t FlagE;
    std::int32_t FlagF;
};

struct UmtsPathBlock {
    ::GsmPathBlock Path; // the GSM layout
    char UmtsApn[21];
    char Pad[3];
};

struct X31PathBlock {
    std::int32_t X31Tei;
    std::int32_t X31Activ;
    std::int32_t ChanExt;
    std::int32_t PrtkInt;
    std::int32_t ChanInt;
    std::int32_t X31TeiInt;
};

// IPv4 addresses are four bytes, first octet first.
struct IpPathBlock {
    std::uint8_t WanAddress1[4];
    std::uint8_t WanAddress2[4];
    std::uint8_t WanAddress3[4];
    std::uint8_t WanAddress4[4];
    std::uint8_t WanAddress5[4];
    std::uint8_t WanAddress6[4];
    std::int32_t NtpInterval;
    char NtpServer[21];
    char Pad1[3];
    std::int32_t SourcePort;
    std::int32_t TcpRPort;
    std::int32_t TcpGmaRPort;
    std::int32_t TcpSerialRPort;
    std::int32_t TcpFctActive;
    std::int32_t TcpFct;
    std::int32_t LanModeWan;
    std::int32_t FireWall;
    std::int32_t Ping;
    std::int32_t WanMarker;
    std::int32_t DhcpIp;
    std::int32_t DhcpNtp;
    std::int32_t DhcpDns;
    char DhcpName[64];
};

struct IpRemoteEntry {
    std::uint8_t Address[4];
    std::int32_t FlagA;
    std::int32_t FlagB;
    std::int32_t FlagC;
    char AccessText[21];
    char Pad[3];
};

struct AlarmBoxPair {
    std::uint8_t Address[4];
    std::uint8_t Mask[4];
};

struct AlarmBoxBlock {
    std::int32_t AlarmBoxPort;
    std::int32_t AlarmBoxWord;
    AlarmBoxPair Pair[AlarmBoxPairCount];
};

struct IpLanBlock {
    std::uint8_t LanAddress[4];
    std::uint8_t LanMask[4];
    std::uint8_t LanAddress3[4];
    std::uint8_t LanAddress4[4];
    std::int32_t TcpActiv;
    std::int32_t LanMode;
    std::int32_t FireWall;
    std::int32_t Ping;
    std::int32_t LanNameOn;
    std::int32_t Mode2Flag;
    char LanName[64];
    std::int32_t Mode1Value;
    std::int32_t IntMin;
    std::int32_t IntSek;
    std::int32_t Retrys2Trbl;
    std::int32_t RetryDelay;
    std::uint8_t LanAddress5[4];
};

struct VpnEntry {
    std::int32_t VpnWeg;
    std::int32_t VpnFkt;
    std::int32_t VpnByte;
    std::uint8_t OwnIpAddress[4];
    char ServerName[33];
    char Pad1[3];
    std::int32_t VpnValue;
    std::int32_t ClientPort;
    char Ident[33];
    char VpnKey[65];
    char Pad2[2];
    std::int32_t KeyLen;
    char AuthKey[33];
    char NetName1[21];
    std::uint8_t Net1Address[4];
    std::uint8_t Net1Mask[4];
    char NetName2[21];
    std::uint8_t Net2Address[4];
    std::uint8_t Net2Mask[4];
    char Pad3[1];
};

struct PstnPathBlock {
    char WegNr[21];
    char SmsServAbs[21];
    char Pad[2];
    std::int32_t PstnActiv;
    SmsServerEntry SmsServer[SmsServerCount];
};

struct PstnRemoteEntry {
    char Number[21];
    char Pad1[3];
    std::int32_t Kind;
    char Announcement[AnnouncementNameSize];
    char Pad2[2];
    std::int32_t FlagA;
    std::int32_t FlagB;
    std::int32_t FlagC;
    std::int32_t FlagD;
    std::int32_t FlagE;
    std::int32_t FlagF;
    char AccessText[21];
    char Pad3[3];
};

struct PstnLineParams {
    std::int32_t Word[PstnLineParamCount]; // Word[n - 1] is line parameter word n
};

struct TrustCentreEntry {
    char TcId[21]; // call number of the trust centre
    char Pad[3];
    std::int32_t TcValue1; // try time in minutes
    std::int32_t TcValue2; // pause between tries in seconds
};

// An alarm target counts as configured only while its name is not empty; every reader skips the
// records with an empty name, whatever their other fields hold.
struct NslTargetEntry {
    char Name[21];
    char CallNumber[CallNumberCount][257]; // dialled number, or on an IP path "address:port" or "host:port"
    char Pad[3];
    std::int32_t PathSelect;  // entry of the page's path list: 0 first path, 1 second; 2 only with sub-type 5
    std::int32_t LinkOption;  // KWOD flag of the target
    std::int32_t LinkMode;    // routing kind of the device record (0-7), not shown
    std::int32_t LinkVariant; // top three bits of the device record's flag byte, not shown
    std::int32_t TargetKind;  // NslTargetKind
    std::int32_t Availability; // 0, 1 or NslNoAvailability
    std::int32_t FlagA;        // SVC connections disconnected directly; equal in all 8 records
    std::int32_t FlagB;        // block status
    std::int32_t TwoBitCode;   // NslEventNumberFormat
    std::int32_t FlagC;        // outputs inverted
    std::int32_t FlagD;        // path change reported
    std::int32_t KindOneFlags[3];
    // Kind-1 (WOPAN) targets: one identifier of 6 digits per range of lines; other kinds use only the first
    // (up to 12 digits) and keep the others empty.
    char Identifier[4][14];
    std::int32_t KindValue;      // device word carried through unchanged for non-WOPAN kinds, not shown
    std::int32_t TransferValue1; // poll interval in seconds
    std::int32_t TransferValue2; // time at fault in seconds
    std::int32_t IpTiming1;      // reroute time in seconds (the page takes minutes)
    std::int32_t IpTiming2;      // reroute interval
    std::int32_t IpTiming3;      // maximum connection time of a substitute target in minutes
    std::int32_t IpTiming4;      // poll interval of a substitute target in seconds
    std::int32_t IpRetryMinutes; // device value, not shown
    std::int32_t SubstituteTarget; // 1-8: substitute target of that target; NoSubstituteTarget
    TrustCentreEntry TrustCentre[CallNumberCount]; // used by the encrypted kinds 2, 3 and 4
    std::int32_t TimingMinutes; // test call interval in minutes
    std::int32_t TimingValue;   // test interval while a fault persists
    std::int32_t TimingByte1;   // number of test attempts
    std::int32_t TimingByte2;   // pause between test attempts
};

// KindOneFlags of a kind-1 (WOPAN) target are, in bit order, path faults, voltage faults and the 16-line
// option (identifier 1 serves lines 1-16 and identifier 2 lines 17-32 instead of 1-8 and 9-16).
inline constexpr std::size_t KindOneShowPathFault = 0;
inline constexpr std::size_t KindOneShowVoltageFault = 1;
inline constexpr std::size_t KindOneWopan16Lines = 2;

// TargetKind codes; VdS over IP shares code 0 with VdS on a dialled path, the path tells them apart.
enum NslTargetKind : std::int32_t {
    NslKindVds = 0,
    NslKindWopan = 1,
    NslKindZum = 2,
    NslKindQjw = 3,
    NslKindAes = 4,
};

// TwoBitCode values.
enum NslEventNumberFormat : std::int32_t { EventNumberNone = 0, EventNumber8Bit = 1, EventNumber16Bit = 2 };

inline constexpr std::int32_t NslNoAvailability = 255;
inline constexpr std::int32_t NoSubstituteTarget = 0;

struct SmsTargetEntry {
    char Name[21];
    char Pad1[3];
    std::int32_t Option; // SMS server code (model/SmsServers.h)
    char Number[21];     // mobile number of the recipient
    char Pad2[3];
};

struct VoiceTargetEntry {
    char Name[21];
    char Pad1[3];
    std::int32_t ViaGsm;  // path entry: 0 first path, 1 second
    char Number1[21];     // call number
    char Number2[21];     // DTMF digits
    char Pad2[2];
    std::int32_t Byte9;     // call attempts
    std::int32_t Value10;   // pause between attempts
    std::int32_t Repeat;    // ring time
    std::int32_t NakOption; // the recipient acknowledges the message
};

// A port that a line's security function switches.
struct OutputGroup {
    std::int32_t On;   // the assignment is in use
    std::int32_t Slot; // board slot of the port
    std::int32_t Port; // port number within that board, from 0
    std::int32_t Time; // switching time: seconds, minutes for the hold-up function (Kind 5)
};

// One line input. BoardSlot, IndexInBoard and BoardType are kept only while the line is in use.
struct LineEntry {
    std::int32_t FlagA;     // switchable: the line can be switched off
    std::int32_t FlagB;     // the line input is negated
    std::int32_t Mode;      // resistor type (line termination) 0-6
    std::int32_t GroupKey;  // area 0-15
    std::int32_t Address;   // line number the device reports, less 1
    std::int32_t Reference; // virtual line 1-32 the line reports through; 0 = none
    std::int32_t Value16;   // delay in seconds, 0-999
    char Text[60];
    std::int32_t BoardSlot;
    std::int32_t IndexInBoard;        // position on the board, from 0
    std::int32_t BoardType;           // device-side type code of the board
    std::int32_t FlagC;               // releases arming and disarming
    std::int32_t Kind;                // line function 0-11 (0 = none)
    std::int32_t KindMask[AreaCount]; // areas the arming and block-lock functions act on
    std::int32_t FlagD;               // triggers the local alarm
    OutputGroup Out1;                 // first port: acknowledge, or the first switched port
    OutputGroup Out2;                 // second port: release of the block lock, or the second switched port
    OutputGroup Out3;                 // third port: arming, or the third switched port
    std::int32_t Kind1Value;          // release minutes of the security function
    std::int32_t Kind4Flag;           // block-lock flag
    std::int32_t Kind7Value;          // sabotage reset, 0-30
    std::int32_t Kind5Flag;           // hold-up without camera
    std::int32_t ZajA;
    std::int32_t ZajB;
    std::int32_t ZajMode; // 0, 3 or 16
    std::int32_t ZajFlag3;
    std::int32_t ZajFlag2;
    std::int32_t ZajFlag1;
    std::int32_t MiwInput;
    std::int32_t MiwThreshold;
    std::int32_t MiwOff;
    std::int32_t MiwAlt;
    std::int32_t LineSelect;
    std::int32_t Active; // 0 in special mode; carried by no format
};

// Target[] entries hold the 1-based target number of the channel, 0 = none.
struct LineNslEntry {
    std::int32_t Mode;  // VdS message code; 255 = the line sends no NSL message
    std::int32_t Value; // message code as a decimal number (GOF device type)
    std::int32_t FlagA;
    std::int32_t NakFlag;
    std::int32_t FlagB;
    std::int32_t FlagC;
    std::int32_t Feature0; // the record carries feature bit 0x01 of the option block instead
    std::int32_t Target[TargetSlotCount];
};

struct LineSmsEntry {
    std::int32_t Mode; // trigger: 0 never, 1 on alarm, 2 on restore, 3 on both
    std::int32_t FlagA;
    std::int32_t FlagB;
    std::int32_t Target[TargetSlotCount];
    char Text[41];
    char Pad[3];
};

struct LineVoiceEntry {
    std::int32_t Mode; // trigger, as for SMS
    std::int32_t FlagA;
    std::int32_t FlagB;
    std::int32_t FlagC;
    std::int32_t Target[TargetSlotCount];
    char Announcement[54];
    char Pad[2];
};

struct PortEntry {
    std::int32_t PortNumber; // 0-151
    char Text[21];
    char Pad[3];
    std::int32_t BoardSlot;
    std::int32_t IndexInBoard;
    std::int32_t BoardType;
    std::int32_t Nibble;   // area 0-15
    std::int32_t FlagA;    // inverted
    std::int32_t Function; // port function; 1 = switched by a line's security function
    std::int32_t LineKind; // line function of the line that switches the port, 0 = none
    std::int32_t Assigned;
    std::int32_t LineCode; // role for that line: 1-5, 7, 8
    std::int32_t Opt1;
    std::int32_t Opt2;
    std::int32_t Opt3;
    std::int32_t Time; // seconds
    std::int32_t Fn7Value;
    std::int32_t Fn7Mode;
    std::int32_t FeatureBit;
    std::int32_t Fn8Value;
    std::int32_t Fn8Flag;
    std::int32_t Mask[AreaCount];
    std::int32_t Fn6Bits[12];
    std::int32_t Fn6Values[9];
};

// Schedule fields shared by the routine calls of all channels; the comments give the word numbers of the
// NSL call.
struct RoutineNslCall {
    std::int32_t LineNumber; // W0
    std::int32_t Reserved1;
    std::int32_t Kwz; // W2
    std::int32_t Reserved3;
    std::int32_t SwitchOff;   // W4
    std::int32_t AllTargets;  // W5
    std::int32_t Feature0;    // W6, the record carries feature bit 0x01 instead
    std::int32_t Alternating; // W7
    std::int32_t LoA;         // W8
    std::int32_t Reserved9;
    std::int32_t AreaNumber;      // W10
    std::int32_t PanelTrigger;    // W11
    std::int32_t CallBack;        // W12
    std::int32_t IntervalDays;    // W13
    std::int32_t StartHour;       // W14, 0 = none, k = hour k - 1
    std::int32_t IntervalHours;   // W15
    std::int32_t StartMinute;     // W16, 0 = none, k = minute k - 1
    std::int32_t IntervalMinutes; // W17
    std::int32_t Weekdays[7];     // W18-W24
    std::int32_t LeadTime;        // W25
    std::int32_t Reserved26;
    std::int32_t TimeToPathFault; // W27
    std::int32_t Targets[TargetSlotCount];
};

struct RoutineSmsCall {
    char SmsText[35];
    char Pad[1];
    std::int32_t SwitchOff;
    std::int32_t AllTargets;
    std::int32_t Alternating;
    std::int32_t LoA;
    std::int32_t Reserved;
    std::int32_t AreaNumber;
    std::int32_t PanelTrigger;
    std::int32_t CallBack;
    std::int32_t IntervalDays;
    std::int32_t StartHour;
    std::int32_t IntervalHours;
    std::int32_t StartMinute;
    std::int32_t IntervalMinutes;
    std::int32_t Weekdays[7];
    std::int32_t LeadTime;
    std::int32_t Targets[TargetSlotCount];
};

struct RoutineVoiceCall {
    char AnnouncementName[54];
    char Pad[2];
    std::int32_t SwitchOff;
    std::int32_t AllTargets;
    std::int32_t Alternating;
    std::int32_t LoA;
    std::int32_t Reserved;
    std::int32_t AreaNumber;
    std::int32_t PanelTrigger;
    std::int32_t CallBack;
    std::int32_t IntervalDays;
    std::int32_t StartHour;
    std::int32_t IntervalHours;
    std::int32_t StartMinute;
    std::int32_t IntervalMinutes;
    std::int32_t Weekdays[7];
    std::int32_t LeadTime;
    std::int32_t Targets[TargetSlotCount];
};

struct CallWindow {
    std::int32_t DurationHours; // hours and minutes 99 = window unused
    std::int32_t DurationMinutes;
    std::int32_t IntervalMin;
    std::int32_t IntervalMax;
};

// The routine call on a path fault and the fault calls.
struct FaultCallRecord {
    std::int32_t LineNumber;  // the byte value
    std::int32_t AllTargets;  // option A
    std::int32_t Feature0;    // the record carries feature bit 0x01 instead
    std::int32_t DecodedFlag; // option B, only read back
    std::int32_t DelayMin;    // value 1
    std::int32_t DelayUnit;   // option C
    std::int32_t DelayMax;    // value 2
    std::int32_t DeviceFlag6; // option D
    std::int32_t Kwz;         // value 3
    std::int32_t KwodTarget;  // the 8-bit value of a fault call
    std::int32_t LoA;         // option E, only read back
    std::int32_t Reserved2;
    CallWindow Window[CallWindowCount];
    std::uint8_t Targets[TargetSlotCount]; // NSL target numbers, 0 = none
};

// System messages; the comments give the word numbers of the NSL set.
struct SysMsgNsl {
    std::int32_t EventEnabled[SysEventCount]; // W0-W8
    std::int32_t ResetKind;                   // W9
    std::int32_t BlockStatus;                 // W10
    std::int32_t EventDelay[7];               // W11-W17, minutes
    std::int32_t ReservedWords[2];
    std::int32_t AllTargets;                // W20
    std::int32_t Feature0;                  // W21, the record carries feature bit 0x01 instead
    std::int32_t TargetNo[TargetSlotCount]; // W22-W33
    std::int32_t LineNo[SysEventCount];     // W34-W42
    std::int32_t MessageCode[10];           // W43-W52
};

struct SysMsgSms {
    std::int32_t EventEnabled[SysEventCount]; // W0-W8
    std::int32_t EventDelay[7];               // W9-W15
    std::int32_t AllTargets;                  // W16
    std::int32_t TargetNo[TargetSlotCount];   // W17-W28
    char EventText[SysEventCount][31];        // T0-T8
    char Pad[1];
};

struct SysMsgVoice {
    std::int32_t EventEnabled[SysEventCount];
    std::int32_t EventDelay[7];
    std::int32_t AllTargets;
    std::int32_t TargetNo[TargetSlotCount];
    char Announcement[SysEventCount][AnnouncementNameSize];
    char Pad[2];
};

struct VirtualLineEntry {
    std::int32_t InUse;
    std::int32_t Mode;
    char Text[31];
    char Pad[1];
};

struct PppTargetEntry {
    char Name[21];
    char Pad1[3];
    std::int32_t Mode;
    std::int32_t Option0;
    std::int32_t PairSelect;
    char Text1[51];
    char Text2[21];
    std::int32_t Nibble;
    std::int32_t Option2;
    std::int32_t Option3;
    std::uint8_t Address1[4];
    std::uint8_t Address2[4];
    std::uint8_t Address3[4];
    std::uint8_t Address4[4];
    std::int32_t LowNibble;
    std::int32_t Value1;
    std::int32_t Value2;
    char Login1[21];
    char Login2[42];
    char Pad2[1];
};

// Options 1-3 are the Nak, all-NSL and transfer-error flags; Destination[] holds NSL target numbers.
struct SingleDetectorBlock {
    std::int32_t Word1;
    std::int32_t Option1;
    std::int32_t Option2;
    std::int32_t Option3; // only read back
    std::int32_t Word5;
    std::int32_t Destination[TargetSlotCount];
};

struct PortForwardRow {
    std::int32_t Used;
    std::int32_t Protocol;
    std::int32_t Port1;
    std::int32_t Port2;
    std::uint8_t Address[4];
};

struct DhcpEntry {
    std::uint8_t Address[4];
    char Mac[18]; // six two-digit hexadecimal bytes with separators
    char Name[21];
};

struct DhcpServerBlock {
    std::uint8_t RangeStart[4];
    std::uint8_t RangeEnd[4];
    DhcpEntry Entry[DhcpEntryCount];
    char Pad[2];
};

// Items of four hexadecimal characters and a NUL.
struct BitPatternEntry {
    char LineItem[16][5];
    char PortItem[9][5];
    char SetModeItem[5][5];
    char StateItem[3][5];
    char Pad[3];
};

struct VxrTargetEntry {
    char Name[31];
    char Pad1[1];
    std::int32_t Direction;
    char Address[29];
    char Id[13];
    char Pad2[2];
    std::int32_t Option;
};

struct ConfigImage {
    ::ImageHeader ImageHeader;
    char OptionText[716];
    char SystemName[71];
    char TransferUserText[21];
    ::SystemTypeWords SystemTypeWords;
    PasswordEntry PasswordTable[PasswordEntryCount];
    ::SystemWordsB SystemWordsB;
    char AnnouncementNames[AnnouncementNameCount][AnnouncementNameSize];
    char AnnouncementNamesPad[2];
    ::SystemSettings SystemSettings;
    BoardSlotEntry BoardSlotTable[BoardSlotCount];
    ::SystemFlagsTail SystemFlagsTail;
    SmsFormatEntry SmsFormatTable[SmsFormatCount];
    ::IsdnPathBlock IsdnPathBlock;
    IsdnRemoteEntry IsdnRemoteTable[RemoteAccessEntryCount];
    ::GsmPathBlock GsmPathBlock;
    GsmRemoteEntry GsmRemoteTable[RemoteAccessEntryCount];
    char GprsText[21];
    char GprsTextPad[3];
    ::UmtsPathBlock UmtsPathBlock;
    ::X31PathBlock X31PathBlock;
    ::IpPathBlock IpPathBlock;
    IpRemoteEntry IpRemoteTable[RemoteAccessEntryCount];
    ::AlarmBoxBlock AlarmBoxBlock;
    ::IpLanBlock IpLanBlock;
    VpnEntry VpnTable[VpnEntryCount];
    ::PstnPathBlock PstnPathBlock;
    PstnRemoteEntry PstnRemoteTable[RemoteAccessEntryCount];
    ::PstnLineParams PstnLineParams;
    NslTargetEntry NslTargetTable[NslTargetCount];
    SmsTargetEntry SmsTargetTable[SmsTargetCount];
    VoiceTargetEntry VoiceTargetTable[VoiceTargetCount];
    LineEntry LineTable[LineCount];
    LineNslEntry LineNslTable[LineCount];
    LineSmsEntry LineSmsTable[LineCount];
    LineVoiceEntry LineVoiceTable[LineCount];
    PortEntry PortTable[PortCount];
    RoutineNslCall RoutineNslTable[RoutineCallCount];
    RoutineSmsCall RoutineSmsTable[RoutineCallCount];
    RoutineVoiceCall RoutineVoiceTable[RoutineCallCount];
    FaultCallRecord RoutineTwoWayRecord;
    FaultCallRecord FaultCallTable[FaultCallTableSize];
    SysMsgNsl SysMsgNslTable[SysMsgCount];
    SysMsgSms SysMsgSmsTable[SysMsgCount];
    SysMsgVoice SysMsgVoiceTable[SysMsgCount];
    VirtualLineEntry VirtualLineTable[VirtualLineCount];
    PppTargetEntry PppTargetTable[PppTargetCount];
    ::SingleDetectorBlock SingleDetectorBlock;
    PortForwardRow PortForwardTable[PortForwardCount];
    ::DhcpServerBlock DhcpServerBlock;
    BitPatternEntry BitPatternTable[BitPatternCount];
    VxrTargetEntry VxrTargetTable[VxrTargetCount];
};

static_assert(std::is_trivially_copyable_v<ConfigImage>);
static_assert(std::is_standard_layout_v<ConfigImage>);
static_assert(std::has_unique_object_representations_v<ConfigImage>, "a Pad member is missing or too long");

// Zeroes the whole record.
void Clear(ConfigImage& image);

// The virtual-lines option of the image.
inline bool VirtualLinesOn(const ConfigImage& image) {
    return image.SystemSettings.MeldgartLock != 0;
}
