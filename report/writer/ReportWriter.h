#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "model/TransmissionPaths.h"
#include "report/writer/DateTimeFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class IniFile;
class LanguageTexts;

// What the report takes from the main window. Texts are Windows-1252 bytes.
struct ReportMainItems {
    static constexpr std::size_t ConfigTypeCount = 12;
    static constexpr std::size_t ConfigSubTypeCount = 6;
    static constexpr std::size_t MessageTypeCount = 100;
    static constexpr std::size_t TreeNodeCount = 41;

    bool AlarmBoxMode = false;
    bool PravoMode = false;
    bool GofDeviceType = false;
    bool PppFlag = false;
    bool LabelGofTypVisible = false;
    std::string LabelGofTypCaption;
    std::array<std::string, ConfigTypeCount> ConfigTypeNames;
    std::array<std::string, ConfigTypeCount> ConfigTypeTexts;
    std::array<std::string, ConfigSubTypeCount> ConfigSubTypeTexts;
    std::array<std::string, MessageTypeCount> VdsTypeList;
    std::array<std::string, MessageTypeCount> WopanTypeList;
    std::array<std::string, MessageTypeCount> VdsWopanTypeList;
    std::array<std::string, TreeNodeCount> TreeNodeNames;
    BoardRangeTable BoardRanges{};
};

// Everything one report is written from. The readers are parsed once by the caller; the block
// selection file is read only on a GOF device and may be absent (null).
struct ReportInput {
    const ConfigImage* Image = nullptr;
    const OptionBlock* Options = nullptr;
    const ReportMainItems* Main = nullptr;
    const LanguageTexts* Texts = nullptr;
    const IniFile* BlockSelection = nullptr; // Korv_Cfg.ini
    const IniFile* Settings = nullptr;       // the program settings file
    std::vector<std::string> AnnouncementNames; // the first empty name ends the list
    std::function<ReportTime()> Clock;
    std::string ShortDateFormat;
    std::string LongTimeFormat;
    DateNames LocaleNames; // the names the two formats write
};

// The report's lines, or the selection key whose value is not a whole number (no lines then).
struct ReportResult {
    bool Complete = false;
    std::string InvalidKey;
    std::string InvalidValue; // UTF-8, as the settings file holds it
    std::vector<std::string> Lines;
};

ReportResult WriteReport(const ReportInput& input);

// The line writer, its formatters and the blocks, over a private copy of the configuration.
class ReportWriter {
public:
    static constexpr int LabelWidth = 25;
    static constexpr std::size_t HeadingWidth = 90;

    explicit ReportWriter(const ReportInput& input);

    ReportResult Write();

    // A heading line (kind 0) or a value line (any other kind).
    void ReportAddLine(std::string_view label, std::string_view value, int kind);
    void ReportAddBlankLines(int count);
    void AddPlainLine(std::string line);
    std::string ReportYesNo(std::int32_t value) const;
    static std::string ReportTwoDigits(int index);
    // Board address of a line (kind 0) or port (kind 1) by its 0-based index; "-" when no slot holds it.
    std::string ReportLineAddress(int index, int kind) const;
    static std::string ListForm(std::span<const std::int32_t> slots);
    static std::string PositionalForm(std::span<const std::int32_t> slots);
    // The form chosen by the target-list form flag.
    std::string TargetList(std::span<const std::int32_t> slots) const;
    // The text followed by spaces and cut to exactly `width` characters.
    static std::string Cell(std::string_view text, std::size_t width);
    // Entry `index` of a text list; "**" for an index outside it.
    static std::string Lookup(std::span<const std::string> list, std::int64_t index);

    void SetExtraLabelWidth(int width) { extraLabelWidth_ = width; }
    void SetPositionalTargetLists(bool on) { positionalTargetLists_ = on; }
    const std::array<std::string, 2>& WayTypeNames() const { return wayTypeNames_; }
    // Built before the PPP block; the server index of an SMS service centre picks an entry.
    static constexpr std::size_t ServerNameCount = 7;
    const std::array<std::string, ServerNameCount>& ReportServerNames() const { return reportServerNames_; }
    // Entry i holds the name of PPP target i when the PPP block wrote it, else it stays empty.
    const std::array<std::string, PppTargetCount>& PppTargetNames() const { return pppTargetNames_; }
    // The four bytes in stored order as unsigned decimal numbers joined by ".".
    static std::string DottedAddress(const std::uint8_t (&address)[4]);
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    struct Block {
        const char* Key; // selection key, null for a block without one
        void (ReportWriter::*Write)();
    };
    static const std::array<Block, 30> BlockOrder;

    // A language text as Windows-1252 bytes.
    std::string Text(const std::string& section, const std::string& key, const std::string& def = "**") const;
    void ReportWayTypeNames();
    // False when the key's value is not a whole number (recorded in the result).
    bool SelectBlock(const char* key);
    void BeginBlock(std::string_view title);
    void EndBlock();
    std::string TitleLine() const;

    void ReportGeneral();
    void ReportAnnouncements();
    void ReportCustomer();
    void ReportSingleDetectorsFirst();
    void ReportSingleDetectorsSecond();
    void ReportSingleDetectors(bool targetListForm);
    void ReportSystem();
    void ReportExtensions();
    void ReportPpp();
    void ReportPaths();
    void ReportAlarmBox();
    void ReportIpWan2();
    void ReportIpLan();
    void ReportPortForwarding();
    void ReportDhcpServer();
    void ReportNslTargets();
    void ReportSmsTargets();
    void ReportVoiceTargets();
    void ReportSysMsgNsl();
    void ReportSysMsgSms();
    void ReportSysMsgVoice();
    void ReportRoutineNsl();
    void ReportRoutineSms();
    void ReportRoutineVoice();
    void ReportPasswords();
    void ReportRemoteAccess();
    void ReportLineNsl();
    void ReportLineFunctions();
    void ReportLineSms();
    void ReportLineVoice();
    void ReportPorts();

    // Target, system message and call blocks.
    struct NslWay {
        std::string Text;
        bool IpPath = false;
    };
    struct SysMsgTexts {
        std::array<std::string, SysEventCount + 1> Events; // the last is the routine reset of the NSL sets
        std::string Heading;
        std::string Trigger;
        std::string Delay;
        std::string Line;
        std::string Targets;
        std::string SmsText;
        std::string Voice;
        std::string MessageType;
    };
    struct RoutineTexts {
        std::string Heading;
        std::string Days;
        std::string Hours;
        std::string Minutes;
        std::string Time;
        std::string Interval;
        std::string OneTarget;
        std::string Targets;
        std::array<std::string, 7> Weekdays;
    };
    // The fields of a routine call that the three channels share.
    struct RoutineFields {
        std::size_t Number;
        std::int32_t SwitchOff;
        std::int32_t OneTarget;
        std::int32_t Alternating;
        std::int32_t Panel;
        std::int32_t CallBack;
        std::int32_t IntervalDays;
        std::int32_t StartHour;
        std::int32_t IntervalHours;
        std::int32_t StartMinute;
        std::int32_t IntervalMinutes;
        std::int32_t LeadTime;
        std::span<const std::int32_t> Weekdays;
        std::span<const std::int32_t> Targets;
        const char* ChannelKey; // [Report] label of the channel's own line, null for none
        std::string ChannelValue;
    };
    // The texts of the fault-call tables: delay, row, hour, minute, interval, line, minimum, maximum.
    using FaultCallTexts = std::array<std::string, 8>;

    static bool AnyTarget(std::span<const std::int32_t> slots);
    void AddCellRow(std::span<const std::string> texts, std::span<const std::size_t> widths);
    // A label fitted to the label field, ":" and the value, as the target tables write them.
    void AddTargetValueRow(std::string_view label, std::string_view value);
    NslWay NslTargetWay(std::int32_t choice) const;
    void NslTarget(std::size_t index, bool& headingWritten);
    void NslTargetMainRow(std::size_t index, const NslWay& way);
    void NslTargetOptionRows(std::size_t index, const NslWay& way);
    void NslEventNumberRows(const NslTargetEntry& target);
    void NslSubstituteRows(std::size_t index);
    std::string NslSubstituteNumber(std::size_t index) const;
    std::string VoiceWayText(std::int32_t choice) const;
    SysMsgTexts ReadSysMsgTexts() const;
    bool SysEventShown(std::size_t event, bool sms) const;
    // Heading, column header, the sets in use (written by `writeSet`) and the end line.
    void SysMsgBlock(std::int32_t channel, const SysMsgTexts& texts, const char* channelKey,
                     const std::string& columnHeader, std::span<const std::int32_t> targets1,
                     std::span<const std::int32_t> targets2, const std::function<void(std::size_t)>& writeSet);
    void SysMsgSetEnd(std::int32_t oneTarget, const std::string& label, const std::string& targets);
    void SysMsgNslSet(const SysMsgTexts& texts, const SysMsgNsl& set);
    void SysMsgSmsSet(const SysMsgTexts& texts, const SysMsgSms& set);
    void SysMsgVoiceSet(const SysMsgTexts& texts, const SysMsgVoice& set);
    template <class Call, class Channel>
    static std::vector<RoutineFields> RoutineCallsInUse(std::span<const Call> calls, Channel channel);
    RoutineTexts ReadRoutineTexts() const;
    FaultCallTexts ReadFaultCallTexts() const;
    std::string RoutineColumnHeader(std::span<const std::string> captions) const;
    std::string FaultCallColumnHeader(const FaultCallTexts& texts) const;
    void RoutineCallBlock(const RoutineTexts& texts, const char* channelKey, std::span<const RoutineFields> calls,
                          bool nsl);
    void RoutineCall(const RoutineTexts& texts, const RoutineFields& call, bool nsl);
    void RoutinePanelLine(std::int32_t panel);
    void PathFaultCallBlock(const RoutineTexts& routine);
    void KwodFaultCallBlock(const RoutineTexts& routine);
    void FaultCall(const RoutineTexts& routine, const FaultCallTexts& texts, const FaultCallRecord& call,
                   bool targetListForm);

    // Line and port blocks (ReportWriterLines.cpp, ReportWriterPorts.cpp).
    struct LineFunctionColumns;
    struct PortTexts;
    void ReadLineLabels();
    bool LineInUse(std::size_t line) const;
    bool BeyondPanelRange(std::size_t line) const;
    std::string LineAddressColumn(std::size_t line) const;
    // Adds one line's rows at the end, or for a line beyond the panel range after the rows inserted so far.
    void PlaceLineRows(std::size_t line, std::vector<std::string> rows);
    bool ReportGeneralLineTable();
    std::vector<std::string> GeneralLineRows(std::size_t line) const;
    std::string LineFunctionColumn(const LineEntry& line) const;
    void ReportLineNslTable();
    LineFunctionColumns LineFunctionWidths(std::int32_t function) const;
    std::string LineFunctionHeader(std::int32_t function, const LineFunctionColumns& widths) const;
    std::string PortReference(const OutputGroup& group, std::string_view prefix) const;
    void ReportLineFunctionRows(std::size_t line, const LineFunctionColumns& widths);
    void ReportLineMessages(bool voice);
    std::string PortHeader(std::int32_t function, const PortTexts& texts) const;
    void ReportPortRows(std::size_t port, const PortTexts& texts);
    // "k/" for each area flag k that is 1.
    static std::string AreaList(const std::int32_t (&flags)[AreaCount]);
    std::string SummaryFaultLabel(std::size_t source) const;

    std::array<std::string, 23> lineLabels_;
    std::array<std::string, 4> triggerTexts_;
    std::array<std::string, 6> resistorTexts_;
    std::array<std::string, 7> miwBoardFunctions_;
    std::array<std::string, 4> zajBoardFunctions_;
    std::array<std::string, 11> lineFunctionNames_;
    std::size_t lineInsertAt_ = 0;

    std::unique_ptr<ConfigImage> image_;
    OptionBlock options_;
    const ReportInput& input_;
    const ReportMainItems& main_;
    std::string yesText_;
    std::string noText_;
    int extraLabelWidth_ = 0;
    bool positionalTargetLists_ = false;
    bool selected_ = true;
    std::array<std::string, 2> wayTypeNames_;

    // System, PPP target, transmission path and IP blocks.
    // The language text that `value` picks from a key list of `section`; "**" outside the list or for a
    // null key.
    std::string KeyText(const char* section, std::span<const char* const> keys, std::int64_t value) const;
    static bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values);
    void BuildReportServerNames();
    // The value in tenths: at least three digits with "," before the last; "-" before a negative one.
    static std::string TenthsText(std::int32_t value);
    // The first "%1" and "%2" replaced by the names of the configuration type's paths.
    std::string InsertPathNames(const std::string& text) const;
    // The names of the transmission paths from [MainForm].
    TransmissionPathNames PathNames() const;
    std::string SabotageMessageName() const;
    void ReportSystemChannels();
    void ReportSystemPorts();
    void ReportSystemPanelVariants();
    void ReportSystemPanelInterface();
    void ReportSystemBoards();
    void ReportSystemSettings();
    void ReportSystemSummaryFaults();
    void ReportSystemVoice();
    void ReportSystemSecondPath();
    void ReportSpecialFunctions();
    enum class MobilePath { Gsm, Umts, Gprs };
    bool HasIpPath() const;
    void ReportSmsCentres(std::string_view sender, std::span<const SmsServerEntry> centres, bool pathOn);
    void ReportIsdnPath();
    void ReportX31Path();
    void ReportPstnPath();
    void ReportPstnLineParameters();
    void ReportMobilePath(const std::string& name, const ::GsmPathBlock& path, MobilePath kind);
    std::string LinkModeText(std::int32_t linkMode) const;
    // The DHCP switch, then the host name or address, mask and gateway.
    void ReportWanAddresses(std::int32_t dhcp, std::string_view hostName, const std::uint8_t (&address)[4],
                            const std::uint8_t (&mask)[4], const std::uint8_t (&gateway)[4]);
    void ReportFirstWan();
    void ReportVpn(std::size_t index);
    // The remote-access block's state and column labels.
    struct RemoteColumns {
        bool Active = false;     // selected and not in alarm-box mode
        bool Configured = false; // remote-access mode 1
        bool Panel = false;      // a panel interface, panel variant or GMA variant is set
        std::string Access, CallNumber, Acknowledge, Nsl, RemoteAccess, RemoteTarget, Address, PanelAccess,
            Msn, CallBack, Ppp;
    };
    std::string AcknowledgementText(std::int32_t kind, std::string_view code) const;
    // The first six lines that release remote access, joined by ","; "...." after the sixth.
    std::string ReleaseLines() const;
    void ReportPanelRelease();
    // Title (when not empty), header and rows, when the block is active and a row is listed.
    void ReportRemoteTable(const RemoteColumns& c, const std::string& title, const std::string& header,
                           const std::vector<std::string>& rows);
    void ReportPstnRemote(const RemoteColumns& c);
    void ReportIsdnRemote(const RemoteColumns& c);
    void ReportGsmRemote(const RemoteColumns& c);
    void ReportIpRemote(const RemoteColumns& c);
    void ReportPppTarget(std::size_t index);
    std::array<std::string, ServerNameCount> reportServerNames_;
    std::array<std::string, PppTargetCount> pppTargetNames_;
    std::vector<std::string> lines_;
    ReportResult result_;
};
