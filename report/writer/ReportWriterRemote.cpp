/*
 * Writes the remote-access block: the mode and releases first, then a table for each transmission
 * path that the configuration type offers. ReportRemoteAccess collects the switches and translated
 * column titles in a RemoteColumns value and hands it to the path methods, which turn their image
 * tables into padded rows. ReportRemoteTable prints title, header and rows, or nothing when there
 * are no rows or the section is inactive. Header and rows are built separately with the same
 * widths and column conditions, so a change to one has to be made in the other.
 */
#include "report/writer/ReportWriter.h"

#include "common/LanguageTexts.h"
#include "model/FieldText.h"

#include <algorithm>

namespace {

constexpr const char* RemoteSection = "Fernzu";
constexpr int RemoteExtraLabelWidth = 5;
constexpr int ReleasesShown = 6;
constexpr std::int32_t ReleaseFunction = 1;
constexpr std::size_t IpRemoteEntriesShown = 4;
constexpr std::array<const char*, 2> ModeKeys{"RemoteNie", "RemoteCfg"};

// Which paths have a remote-access section, by configuration type.
struct RemoteSections {
    bool Pstn;
    bool Isdn;
    bool Gsm;
    bool Ip;
};
// Indexed by ConfigType, in the member order Pstn, Isdn, Gsm, Ip. Type 4, for example, has PSTN
// and GSM sections but no ISDN or IP section.
constexpr std::array<RemoteSections, 12> SectionsByType{{
    {false, true, false, false},
    {false, true, true, false},
    {false, true, false, true},
    {false, false, true, true},
    {true, false, true, false},
    {true, false, false, true},
    {true, false, false, false},
    {false, false, false, true},
    {false, true, false, false},
    {false, false, false, true},
    {false, false, true, false},
    {false, false, true, false},
}};

} // namespace

// Only kind 2 shows the stored code; kinds 0 and 1 have fixed texts and ignore it, and an unknown
// kind gives the marker for a missing text.
std::string ReportWriter::AcknowledgementText(std::int32_t kind, std::string_view code) const {
    switch (kind) {
    case 0:
        return Text(RemoteSection, "OhneQuitt");
    case 1:
        return Text(RemoteSection, "TonQuitt");
    case 2:
        return std::string(code);
    default:
        return LanguageTexts::Missing;
    }
}

// Lists the lines whose Kind is the release function, numbered from 1, so table indexes 0 and 2
// give "1,3". The scan stops at the sixth hit and "...." is then appended. An empty result means
// that no line has the function, which the caller reports with a text of its own.
std::string ReportWriter::ReleaseLines() const {
    std::string list;
    int count = 0;
    for (std::size_t line = 0; line < LineCount && count < ReleasesShown; ++line) {
        if (image_->LineTable[line].Kind == ReleaseFunction) {
            list += (count > 0 ? "," : "") + std::to_string(line + 1);
            ++count;
        }
    }
    return count == ReleasesShown ? list + "...." : list;
}

void ReportWriter::ReportRemoteAccess() {
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    const ::SystemFlagsTail& tail = image_->SystemFlagsTail;
    RemoteColumns c;
    // Active decides whether the section is written at all, Configured whether the remote-access
    // details are added to it. Both travel to the path methods in c.
    c.Active = selected_ && !main_.AlarmBoxMode;
    c.Configured = options_.RemoteAccessMode == 1;
    c.Panel = tail.PanelInterface != 0 || types.PanelVariant != 0 || types.GmaVariant != 0;
    c.Access = Text(RemoteSection, "LabelFernzugang");
    c.CallNumber = Text(RemoteSection, "LabelRufNr");
    c.Acknowledge = Text(RemoteSection, "LabelRufQuitt");
    c.Nsl = Text(RemoteSection, "LabelNSL");
    c.RemoteAccess = Text(RemoteSection, "LabelFernzu");
    c.RemoteTarget = Text(RemoteSection, "LabelRemoteZiel");
    c.Address = Text(RemoteSection, "LabelAdr");
    // The first match wins: a GMA variant hides the panel variant, and the ABI title is the
    // fallback when neither applies. The title is set even if c.Panel is false, because the path
    // methods decide on the column.
    c.PanelAccess = Text(RemoteSection, types.GmaVariant != 0     ? "LabelGMA"
                                        : types.PanelVariant == 1 ? "LabelGMAHager"
                                        : types.PanelVariant == 2 ? "LabelGMADaitem"
                                                                  : "LabelABI");
    c.Msn = Text(RemoteSection, image_->IsdnPathBlock.Protokoll == 1 ? "LabelPTPDuwa" : "LabelMSN");
    c.CallBack = Text(RemoteSection, "LabelRRuf");
    c.Ppp = Text(RemoteSection, "LabelPPP");

    if (c.Active) {
        BeginBlock(c.Access);
    }
    extraLabelWidth_ = RemoteExtraLabelWidth;
    if (c.Active) {
        ReportAddLine(c.Access, KeyText(RemoteSection, ModeKeys, options_.RemoteAccessMode), 1);
    }
    if (c.Active && c.Configured) {
        const std::string releases = ReleaseLines();
        ReportAddLine(Text(RemoteSection, "LabelFreigabeL"),
                      releases.empty() ? Text(RemoteSection, "LabelFreigImmer") : releases, 1);
        ReportPanelRelease();
    }
    // The wider labels are meant only for the lines above, so the width goes back to 0 before the
    // path tables.
    extraLabelWidth_ = 0;
    const bool spaced = !main_.AlarmBoxMode;
    if (spaced) {
        ReportAddBlankLines(1);
    }

    const std::int32_t type = types.ConfigType;
    // The range is tested on the signed value before the cast, since a negative type would turn
    // into a huge index. A type outside 0 to 11 gets an all-false entry and so no path section.
    const RemoteSections sections = type >= 0 && static_cast<std::size_t>(type) < SectionsByType.size()
                                        ? SectionsByType[static_cast<std::size_t>(type)]
                                        : RemoteSections{};
    // The PSTN and ISDN methods are called even when the section is inactive; their tables are
    // then held back in ReportRemoteTable. GSM and IP are tested here instead.
    if (sections.Pstn) {
        ReportPstnRemote(c);
    }
    if (sections.Isdn) {
        ReportIsdnRemote(c);
    }
    if (spaced) {
        ReportAddBlankLines(1);
    }
    if (sections.Gsm && c.Active) {
        ReportGsmRemote(c);
    }
    ReportAddBlankLines(1);
    // The IP table has only remote-access columns, so it also needs Configured. The other paths
    // still list their call numbers without it.
    if (sections.Ip && c.Active && c.Configured) {
        ReportIpRemote(c);
    }
    if (c.Active) {
        EndBlock();
    }
}

void ReportWriter::ReportPanelRelease() {
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    const ::SystemFlagsTail& tail = image_->SystemFlagsTail;
    const std::int32_t panelRelease = types.PanelVariantOption;
    // The order sets the priority: an ABI panel with its option set wins over a GMA variant, which
    // wins over panel variants 1 and 2. The last three also need PanelVariantOption. If none fits,
    // value stays null and no line is written.
    const char* value = tail.PanelOption != 0 && tail.PanelInterface != 0 ? "FernZuAbi"
                        : panelRelease != 0 && types.GmaVariant != 0      ? "FernZuGma"
                        : panelRelease != 0 && types.PanelVariant == 1    ? "LabelGMAHager"
                        : panelRelease != 0 && types.PanelVariant == 2    ? "LabelGMADaitem"
                                                                          : nullptr;
    if (value != nullptr) {
        ReportAddLine(Text(RemoteSection, "LabelFreigabeG"), Text(RemoteSection, value), 1);
    }
}

void ReportWriter::ReportRemoteTable(const RemoteColumns& c, const std::string& title,
                                     const std::string& header, const std::vector<std::string>& rows) {
    if (rows.empty() || !c.Active) {
        return;
    }
    // An empty title is left out, so that a second table can follow the first under the same path
    // heading.
    if (!title.empty()) {
        AddPlainLine(title);
    }
    AddPlainLine(header);
    for (const std::string& row : rows) {
        AddPlainLine(row);
    }
}

void ReportWriter::ReportPstnRemote(const RemoteColumns& c) {
    // FlagA remote access, FlagB and FlagE the further flags, FlagC NSL call, FlagD panel access, FlagF
    // call-back; Announcement holds the acknowledgement code, AccessText the remote target.
    std::vector<std::string> rows;
    std::vector<std::string> accessRows;
    for (const PstnRemoteEntry& e : image_->PstnRemoteTable) {
        const bool number = !TextOf(e.Number).empty();
        // An entry without a number is still listed when one of its flags is set. The test for the
        // second table leaves out FlagE, so an entry with only that flag appears in the first
        // table alone.
        if (number || e.FlagA || e.FlagB || e.FlagC || e.FlagD || e.FlagE || e.FlagF) {
            rows.push_back(Cell(TextOf(e.Number), 25) +
                           Cell(AcknowledgementText(e.Kind, TextOf(e.Announcement)), 21) +
                           Cell(ReportYesNo(e.FlagC), 5) + Cell(ReportYesNo(e.FlagF), 5));
        }
        if (number || e.FlagC || e.FlagF || e.FlagA || e.FlagD || e.FlagB) {
            accessRows.push_back(Cell(ReportYesNo(e.FlagA), 12) +
                                 (c.Panel ? Cell(ReportYesNo(e.FlagD), 10) : "") +
                                 Cell(TextOf(e.AccessText), 30));
        }
    }
    ReportRemoteTable(c, Text("MainForm", "QXTYP_PSTN"),
                      Cell(c.CallNumber, 25) + Cell(c.Acknowledge, 21) + Cell(c.Nsl, 5) + Cell(c.CallBack, 5),
                      rows);
    // The access rows are collected in any case but printed only when remote access is configured.
    if (c.Configured) {
        ReportRemoteTable(c, "",
                          Cell(c.RemoteAccess, 12) + (c.Panel ? Cell(c.PanelAccess, 10) : "") +
                              Cell(c.RemoteTarget, 30),
                          accessRows);
    }
}

void ReportWriter::ReportIsdnRemote(const RemoteColumns& c) {
    // Name is the MSN, FlagA remote access, FlagB and FlagE the further flags, FlagC NSL call, FlagD panel
    // access, FlagF call-back, FlagG PPP with the target in Value2; Announcement holds the acknowledgement
    // code, AccessText the remote target.
    std::vector<std::string> rows;
    std::vector<std::string> accessRows;
    for (const IsdnRemoteEntry& e : image_->IsdnRemoteTable) {
        const bool numbers = !TextOf(e.Number).empty() || !TextOf(e.Name).empty();
        if (numbers || e.FlagA || e.FlagB || e.FlagC || e.FlagD || e.FlagE || e.FlagF) {
            rows.push_back(Cell(TextOf(e.Name), 25) + Cell(TextOf(e.Number), 25) +
                           Cell(AcknowledgementText(e.Kind, TextOf(e.Announcement)), 21) +
                           Cell(ReportYesNo(e.FlagC), 5) + Cell(ReportYesNo(e.FlagF), 5));
        }
        // This test differs from the one above in two flags: FlagG counts only here and FlagE only
        // there. An entry with nothing but PPP switched on therefore appears in the access table
        // alone.
        if (numbers || e.FlagC || e.FlagF || e.FlagA || e.FlagD || e.FlagB || e.FlagG) {
            std::string row =
                Cell(ReportYesNo(e.FlagA), 12) + (c.Panel ? Cell(ReportYesNo(e.FlagD), 10) : "");
            // The PPP column exists only with PppFlag, in the header below as well. With FlagG off
            // it shows dashes; otherwise Value2 selects a name stored by ReportPppTarget.
            if (main_.PppFlag) {
                row += Cell(e.FlagG != 0 ? Lookup(pppTargetNames_, e.Value2) : std::string("----"), 21);
            }
            accessRows.push_back(row + Cell(TextOf(e.AccessText), 30));
        }
    }
    ReportRemoteTable(c, main_.ConfigTypeNames[0],
                      Cell(c.Msn, 25) + Cell(c.CallNumber, 25) + Cell(c.Acknowledge, 21) + Cell(c.Nsl, 5) +
                          Cell(c.CallBack, 5),
                      rows);
    if (!main_.AlarmBoxMode) {
        ReportAddBlankLines(1);
    }
    if (c.Configured) {
        ReportRemoteTable(c, "",
                          Cell(c.RemoteAccess, 12) + (c.Panel ? Cell(c.PanelAccess, 10) : "") +
                              (main_.PppFlag ? Cell(c.Ppp, 21) : "") + Cell(c.RemoteTarget, 30),
                          accessRows);
    }
}

void ReportWriter::ReportGsmRemote(const RemoteColumns& c) {
    // FlagA NSL call, FlagB and FlagE the further flags, FlagC remote access, FlagD panel access, FlagF
    // call-back; Announcement holds the acknowledgement code.
    const bool plain = !main_.PravoMode;
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    // Not the same as c.Panel: here an ABI panel interface counts only outside PravoMode, while
    // the two variants count in both modes.
    const bool panelColumn = (image_->SystemFlagsTail.PanelInterface != 0 && plain) ||
                             types.PanelVariant != 0 || types.GmaVariant != 0;
    std::vector<std::string> rows;
    for (const GsmRemoteEntry& e : image_->GsmRemoteTable) {
        if (TextOf(e.Number).empty() && !e.FlagA && !e.FlagB && !e.FlagC && !e.FlagD && !e.FlagE &&
            !e.FlagF) {
            continue;
        }
        std::string row = Cell(TextOf(e.Number), 25);
        row += plain ? Cell(AcknowledgementText(e.Kind, TextOf(e.Announcement)), 21) : "";
        row += Cell(ReportYesNo(e.FlagA), 5);
        row += plain ? Cell(ReportYesNo(e.FlagF), 5) : "";
        // The remote-access columns extend the same row here, in narrower cells, where PSTN and
        // ISDN use a second table.
        if (c.Configured) {
            row += Cell(ReportYesNo(e.FlagC), 8) + (panelColumn ? Cell(ReportYesNo(e.FlagD), 5) : "");
        }
        rows.push_back(std::move(row));
    }
    std::string header = Cell(c.CallNumber, 25) + (plain ? Cell(c.Acknowledge, 21) : "") + Cell(c.Nsl, 5) +
                         (plain ? Cell(c.CallBack, 5) : "");
    if (c.Configured) {
        header += Cell(c.RemoteAccess, 8) + (panelColumn ? Cell(c.PanelAccess, 5) : "");
    }
    ReportRemoteTable(c, main_.ConfigTypeNames[10], header, rows);
}

void ReportWriter::ReportIpRemote(const RemoteColumns& c) {
    // FlagA remote access, FlagB panel access, FlagC the further flag; AccessText the remote target.
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < IpRemoteEntriesShown; ++i) {
        const IpRemoteEntry& e = image_->IpRemoteTable[i];
        // An address alone does not bring an entry into the table; at least one flag has to be
        // set. Entries beyond the first four are not looked at.
        if (e.FlagA || e.FlagB || e.FlagC) {
            rows.push_back(Cell(DottedAddress(e.Address), 25) + Cell(ReportYesNo(e.FlagA), 10) +
                           Cell(ReportYesNo(e.FlagB), 10) + Cell(TextOf(e.AccessText), 30));
        }
    }
    ReportRemoteTable(c, main_.ConfigTypeNames[9],
                      Cell(c.Address, 25) + Cell(c.RemoteAccess, 10) + Cell(c.PanelAccess, 10), rows);
}
