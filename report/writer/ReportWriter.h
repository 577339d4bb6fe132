#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "report/writer/DateTimeFormat.h"

#include <array>
#include <cstdint>
#include <functional>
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
    std::vector<std::string> lines_;
    ReportResult result_;
};
