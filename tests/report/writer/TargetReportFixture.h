/*
 * Extends the system report fixture with the language keys of the target, system message and call
 * blocks, and adds small helpers for looking through report lines. The base SetUp fills the key
 * list first and this one appends to it, so a writer made afterwards by the inherited Writer() has
 * both tables behind it. The helpers are static and work on the lines handed to them, without
 * touching fixture state.
 */
#pragma once

#include "tests/report/writer/SystemReportFixture.h"

// Keys of the target, system message and call blocks.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& TargetReportKeys() {
    // MainForm also occurs in the system table, there with other keys, so the combined list holds
    // two entries of that name. The keys here add to the earlier ones and must not be taken as the
    // full section.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys{
        {"Report",
         {"ZieleCfg", "NslCfg", "SmsCfg", "VoiceCfg", "Typ_VDS_STD", "Typ_WOPAN", "Typ_ZUM", "Typ_QJW",
          "Typ_AES", "LabelRedundanz", "RRuf", "LiNr", "SmsTxt", "VoTxt"}},
        {"MainForm", {"QXTYP_IPGPRS", "QXTYP_ISDNGPRS"}},
        {"Ziele", {"LabelBez",           "LabelWeg",         "LabelKwod",        "LabelTyp",
                   "LShowVolt",          "LShowWeg",         "LabelID",          "LabelRufNr",
                   "LabelSMSRufNr",      "Send_Evt_Nb_NONE", "Send_Evt_Nb_8Bit", "Send_Evt_Nb_16Bit",
                   "ChBoxWopan16Li",     "ChBoxPortInv",     "ChBoxBlockSts",    "ChBoxWayChange",
                   "CDM_Verz\xf6gerung", "CDM_VbTimer",      "LabelPollfre",     "LabelToleranz",
                   "LabelRouteTime",     "LabelRouteInt",    "LAutoSRufNr",      "LAutoSTryTime",
                   "LAutoSTryDelay",     "LabelIntervall",   "LabelCntStoer",    "LabelDelay",
                   "LabelIntBeiStoe",    "LabelServer",      "LabelDeviceText",  "LabelDtmf",
                   "LabelQuitt",         "LabelVersuch",     "LabelPause",       "LabelRufzeit",
                   "LabelVoice",         "LabelVoiceOpen",   "LabelVoiceClose"}},
        {"SysMeld",
         {"Weg1",
          "Weg2",
          "Lan2",
          "NetzStoeAL",
          "AkkuStoeAL",
          "S1Stoer",
          "Hager/S1Stoer",
          "Daitem/S1Stoer",
          "GMA/S1Stoer",
          "Abi/S1Stoer",
          "Sabotage",
          "Reset",
          "Revision",
          "RReset",
          "LabelSystemMeld",
          "LabelAuslNsl",
          "LabelZeitNsl",
          "LabelLineNsl",
          "LabelZieleNsl",
          "LabelSmsTxt",
          "LabelVoice",
          "LabelMeldart",
          "LabelMeld",
          "Wegespez",
          "Allgemein",
          "MldgArt_System_Allg",
          "MldgArt_System_Def",
          "LabelAnEineNsl"}},
        {"Routine", {"LabelRoutine",  "LabelTage",     "LabelStd",          "LabelMin",      "LabelAuslZeit1",
                     "LabelInterv1",  "LabelAnEine",   "LabelZieleRoutine", "CheckBox1",     "CheckBox2",
                     "CheckBox3",     "CheckBox4",     "CheckBox5",         "CheckBox6",     "CheckBox7",
                     "LabelStoe1Weg", "LabelStoe2Weg", "LabelVerz",         "LabelDauer",    "Label2WayStd",
                     "Label2WayMin",  "Label2WaySek",  "LabelInterv",       "LabelRNSLNb",   "LabelMinimum",
                     "LabelMaximum",  "LabelVorl",     "ChBoxAbi",          "ChBoxGMAHager", "ChBoxGMADaitem",
                     "ChBoxGMA",      "ChBoxAbs",      "ChBoxAltern"}},
        {"FrameStoerRufKWOD", {"LabelStoerRufKWOD", "LabelKWOD"}},
    };
    // Refers to a table that is built once and kept to the end of the program, so both iterators
    // taken from it in SetUp belong to the same vector.
    return keys;
}

// For tests whose report has target, message or call blocks; everything about files, settings and
// the writer is inherited.
class TargetReportFixture : public SystemReportFixture {
protected:
    // The order is fixed: the base assigns the key list as a whole, so keys appended before that
    // call would be lost.
    void SetUp() override {
        SystemReportFixture::SetUp();
        // Appends copies at the end, leaving the system keys in front and both shared tables
        // unchanged.
        moreKeys.insert(moreKeys.end(), TargetReportKeys().begin(), TargetReportKeys().end());
        overrides = {{"Report.StrJa", "ja"}, {"Report.StrNein", "nein"}};
    }

    // The text followed by spaces and cut to `width`, as the tables' cells are.
    static std::string Pad(const std::string& text, std::size_t width) {
        // Uses the writer's own cell rule, so a text longer than the width is cut and not allowed
        // to push the next column. "ab" with width 4 gives "ab" and two spaces.
        return ReportWriter::Cell(text, width);
    }
    // The first line with that prefix, empty when there is none.
    static std::string LineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
        // Goes from the top and stops at the first match, so with repeated labels it returns the
        // earliest one. An empty prefix matches the first line, whatever it holds.
        for (const std::string& line : lines) {
            if (line.starts_with(prefix)) {
                return line;
            }
        }
        // An empty result can be compared directly in an expectation, which then fails with the
        // expected text shown.
        return {};
    }
    // Compares whole lines, including trailing spaces; a part of a line does not count as found.
    static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};
