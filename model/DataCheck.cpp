/*
 * Checks a whole configuration image against a fixed set of rules and collects the findings as
 * text lines plus an error flag and a warning flag. Run builds one Checker per call, and its Run
 * method calls the rule methods one after another, so the call order is also the order of the
 * lines in the result. The activity of the transmission paths is worked out once in the
 * constructor and shared by the reachability and IP rules. Reachability turns each target table
 * into per-target flags, merges them per record and sorts unreachable records into lists. The
 * line-number rules share a table of taken numbers, so CheckLineNumbers has to run before
 * CheckOtherLineNumbers.
 */
#include "model/DataCheck.h"

#include "common/Ipv4Address.h"
#include "model/ConsistencyChecks.h"
#include "model/FieldText.h"
#include "model/PathActivity.h"
#include "model/RemoteAccessFlags.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

namespace DataCheck {
namespace {

// A line with this Mode has no NSL message, so both the reachability pass and the line-number
// check leave it out.
constexpr std::int32_t NoNslMessage = 255;
// Sub type 5 has a second WAN path, which takes path word 1 and moves the second path to word 2.
// Each place that compares PathSelect with the second path has to allow for this.
constexpr int Sub5 = 5;

bool IsEmpty(std::span<const char> field) {
    return TextOf(field).empty();
}

bool On(int activation) {
    return activation != 0;
}

constexpr std::int32_t NoPppTarget = 255;

template <typename Entry> using Flags = RemoteAccessFlags<Entry>;

// The flag is a member pointer, so one template serves each table whose flags are 32-bit integer
// fields. Any non-zero value counts as set.
template <typename Table, typename Entry> bool AnyEntry(const Table& table, std::int32_t Entry::*flag) {
    return std::any_of(std::begin(table), std::end(table), [flag](const Entry& e) { return e.*flag != 0; });
}

bool IsZeroAddress(const std::uint8_t (&address)[4]) {
    return std::all_of(std::begin(address), std::end(address), [](std::uint8_t b) { return b == 0; });
}

// Gives the octets as decimal text without leading zeros, so 192, 168, 0, 1 becomes "192", "168",
// "0", "1". CheckTargetsBehindGateway needs this form because the network comparison works on
// texts.
Ipv4Texts OctetTexts(const std::uint8_t (&address)[4]) {
    Ipv4Texts texts;
    for (std::size_t i = 0; i < 4; ++i) {
        texts[i] = std::to_string(address[i]);
    }
    return texts;
}

class Checker {
public:
    // The checker keeps references to the input and the texts, so both must outlive it.
    Checker(const Input& input, const Texts& texts)
        : image_(input.Image), options_(input.Options), input_(input), texts_(texts),
          type_(image_.SystemTypeWords.ConfigType), subType_(image_.SystemTypeWords.ConfigSubType),
          paths_(AnyPathActive(image_)) {}

    // The line-number rules depend on their order here. CheckLineNumbers marks the numbers held by
    // lines, and CheckOtherLineNumbers tests the remaining holders against those marks.
    Result Run() {
        // With no path active every target would be unreachable, so this one error replaces the
        // reachability lists.
        if (!paths_.AnyOn) {
            Error(Wege, "MsgNoWayActiv");
        } else {
            CheckReachability(paths_);
        }
        CheckSmsServers();
        CheckX31Destinations();
        CheckLineNumbers();
        CheckOtherLineNumbers();
        CheckPins();
        CheckCallBacks();
        CheckVirtualLines();
        CheckSmsFormatFile();
        CheckIpPath();
        CheckLinesAndPorts();
        CheckNslSwitching();
        CheckDtmfSwitching();
        CheckServiceSwitching();
        CheckPppLimits();
        CheckProviders();
        CheckLanPppTarget();
        CheckConfigurationReadRight();
        CheckMaintenance();
        CheckPppoeTargets();
        // A member is not moved implicitly on return, so the explicit move saves copying the
        // lines. It empties result_, which together with the marks in taken_ makes a Checker good
        // for one Run.
        return std::move(result_);
    }

private:
    // Reachability of the targets of one channel: by target index, over first path, second path, second WAN.
    struct Reach {
        // A flag is set only if the target selects that path and the path is active. All three
        // false therefore covers an unnamed target as well as one whose path is switched off.
        bool First = false;
        bool Second = false;
        bool SecondWan = false;
    };

    // Appends the area line before the message line and raises exactly one of the two flags. The
    // conditional yields the flag itself, not a copy, so the assignment reaches the result.
    void Finding(const std::string& areaLine, const std::string& message, bool error) {
        result_.Lines.push_back(areaLine);
        result_.Lines.push_back(message);
        (error ? result_.ErrorFound : result_.WarningFound) = true;
    }
    void Error(Area area, const char* key) { Finding(texts_.Areas[area], texts_.Message(key), true); }
    // Takes finished text, whereas Error and Warning take a message key and look the text up.
    void ErrorText(Area area, const std::string& text) { Finding(texts_.Areas[area], text, true); }
    void Warning(Area area, const char* key) { Finding(texts_.Areas[area], texts_.Message(key), false); }

    // The result has one element per table position, counted from 0. Unnamed targets keep their
    // position with all flags false, so ReachOf can still index by target number.
    std::vector<Reach> NslReach(const PathActivity& paths) const {
        std::vector<Reach> reach(NslTargetCount);
        for (std::size_t t = 0; t < NslTargetCount; ++t) {
            const NslTargetEntry& target = image_.NslTargetTable[t];
            if (IsEmpty(target.Name)) {
                continue;
            }
            // Word 0 is the first path. Word 1 is the second WAN path for sub type 5 and the
            // second path otherwise, and word 2 counts only for sub type 5. Any other word leaves
            // the target unreachable.
            const int word = target.PathSelect;
            reach[t].First = word == 0 && On(paths.First);
            if (subType_ == Sub5) {
                reach[t].SecondWan = word == 1 && On(paths.SecondWan);
                reach[t].Second = word == 2 && On(paths.Second);
            } else {
                reach[t].Second = word == 1 && On(paths.Second);
            }
        }
        return reach;
    }

    // For channels that know two paths: onSecond decides, and a target it rejects belongs to the
    // first path. SecondWan stays false throughout.
    template <typename Entry>
    static std::vector<Reach> TwoPathReach(std::span<const Entry> targets, const PathActivity& paths,
                                           auto onSecond) {
        std::vector<Reach> reach(targets.size());
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (IsEmpty(targets[t].Name)) {
                continue;
            }
            const bool second = onSecond(targets[t]);
            reach[t].First = !second && On(paths.First);
            reach[t].Second = second && On(paths.Second);
        }
        return reach;
    }

    // Merges the reach of all targets a record names. Entries are 1-based, and 0, negative
    // numbers, 255 and numbers past the table are skipped before indexing. With {2, 0, 255} only
    // reach[1] is read, and without a usable entry all flags stay false.
    static Reach ReachOf(std::span<const std::int32_t> entries, const std::vector<Reach>& reach) {
        Reach any;
        for (const std::int32_t number : entries) {
            if (number <= 0 || number == 255 || static_cast<std::size_t>(number) > reach.size()) {
                continue;
            }
            const Reach& r = reach[static_cast<std::size_t>(number - 1)];
            any.First |= r.First;
            any.Second |= r.Second;
            any.SecondWan |= r.SecondWan;
        }
        return any;
    }

    // Both 0 and 255 stand for an unused slot. Pass uses this to leave out message sets and
    // routine calls without targets, while lines are chosen by their own predicate.
    static bool HasEntry(std::span<const std::int32_t> entries) {
        return std::any_of(entries.begin(), entries.end(), [](std::int32_t n) { return n != 0 && n != 255; });
    }

    // Adds record `number` to the list it belongs in, if any.
    void Classify(int number, const Reach& r, const PathActivity& paths, bool threeWay,
                  ReachabilityLists& lists) {
        const std::string entry = std::to_string(number) + ",";
        if (threeWay) {
            // A record with two working paths is fine whatever the state of the third.
            if (int(r.First) + int(r.Second) + int(r.SecondWan) >= 2) {
                return;
            }
            // Reach flags are only set for active paths, so a record that gets into a list reaches
            // nothing, and the list tells which path is off. When several paths are off, the first
            // match wins: first path, second path, second WAN.
            if (!On(paths.First) && !r.Second && !r.SecondWan) {
                lists.List1 += entry;
            } else if (!On(paths.Second) && !r.First && !r.SecondWan) {
                lists.List2 += entry;
            } else if (!On(paths.SecondWan) && !r.First && !r.Second) {
                lists.List3 += entry;
            }
            return;
        }
        if (r.First && r.Second) {
            return;
        }
        // The same rule with two paths. If the first path is off and record 4 has targets only
        // there, both flags are false and "4," goes to List1. With both paths on, an unreachable
        // record enters no list.
        if (!On(paths.First) && !r.Second) {
            lists.List1 += entry;
        } else if (!On(paths.Second) && !r.First) {
            lists.List2 += entry;
        }
    }

    // One pass over lines, system-message sets and routine calls of a channel.
    template <typename LineEntryT, typename SysT, typename RoutineT>
    void Pass(Kind kind, const std::vector<Reach>& reach, const PathActivity& paths, bool threeWay,
              std::span<const LineEntryT> lines, auto lineConsidered, std::span<const SysT> sets,
              std::span<const RoutineT> routines, auto routineTargets) {
        ReachabilityLists lists;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lineConsidered(lines[i])) {
                // Records are counted from 0 here but shown from 1, hence i + 1.
                Classify(static_cast<int>(i + 1), ReachOf(lines[i].Target, reach), paths, threeWay, lists);
            }
        }
        AddReachabilityResult(result_, lists, Linie, kind, type_, texts_);
        // The lists are emptied between groups, otherwise line numbers would show up again under
        // the system messages.
        lists = {};
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (HasEntry(sets[i].TargetNo)) {
                Classify(static_cast<int>(i + 1), ReachOf(sets[i].TargetNo, reach), paths, threeWay, lists);
            }
        }
        AddReachabilityResult(result_, lists, System, kind, type_, texts_);
        lists = {};
        for (std::size_t i = 0; i < routines.size(); ++i) {
            const std::span<const std::int32_t> targets = routineTargets(routines[i]);
            if (HasEntry(targets)) {
                Classify(static_cast<int>(i + 1), ReachOf(targets, reach), paths, threeWay, lists);
            }
        }
        AddReachabilityResult(result_, lists, Routine, kind, type_, texts_);
    }

    void CheckReachability(const PathActivity& paths) {
        // The routine must come in by reference, because the returned span points into its Targets
        // array. A copy would be gone before the span is used.
        const auto targetsOf = [](const auto& routine) {
            return std::span<const std::int32_t>(routine.Targets);
        };
        // Only the NSL channel can use the second WAN path, so only this pass may be three-way,
        // and only for sub type 5.
        Pass<LineNslEntry, SysMsgNsl, RoutineNslCall>(
            KindNsl, NslReach(paths), paths, subType_ == Sub5, image_.LineNslTable,
            [](const LineNslEntry& line) { return line.Mode != NoNslMessage; }, image_.SysMsgNslTable,
            image_.RoutineNslTable, targetsOf);
        const auto voiceReach = TwoPathReach<VoiceTargetEntry>(
            image_.VoiceTargetTable, paths, [](const VoiceTargetEntry& t) { return t.ViaGsm == 1; });
        Pass<LineVoiceEntry, SysMsgVoice, RoutineVoiceCall>(
            KindVoice, voiceReach, paths, false, image_.LineVoiceTable,
            [](const LineVoiceEntry& line) {
                const std::string_view name = TextOf(line.Announcement);
                // A name of five dashes means no announcement, just like an empty one.
                return !name.empty() && name != "-----";
            },
            image_.SysMsgVoiceTable, image_.RoutineVoiceTable, targetsOf);
        const auto smsReach = TwoPathReach<SmsTargetEntry>(
            image_.SmsTargetTable, paths, [](const SmsTargetEntry& t) { return t.Option == 1; });
        Pass<LineSmsEntry, SysMsgSms, RoutineSmsCall>(
            KindSms, smsReach, paths, false, image_.LineSmsTable,
            [](const LineSmsEntry& line) { return !IsEmpty(line.Text); }, image_.SysMsgSmsTable,
            image_.RoutineSmsTable, targetsOf);
    }

    // Gives at most one error per path block. The sender field SmsServAbs must always be filled,
    // but SmsServZiel of the first server is needed only when its SmsServ is non-zero.
    template <typename Block> void CheckSmsServerBlock(const Block& block, int activation) {
        if (options_.SmsChannelOn == 0 || activation == 0) {
            return;
        }
        const SmsServerEntry& first = block.SmsServer[0];
        if (IsEmpty(block.SmsServAbs) || (first.SmsServ != 0 && IsEmpty(first.SmsServZiel))) {
            Error(Wege, "MsgSmsServError");
        }
    }

    void CheckSmsServers() {
        // Types 4 to 6 are checked on the PSTN block, type 3 on neither block and all other types
        // on the ISDN block.
        const bool analog = type_ >= 4 && type_ <= 6;
        if (!analog && type_ != 3) {
            CheckSmsServerBlock(image_.IsdnPathBlock, image_.IsdnPathBlock.Protokoll);
        }
        if (analog) {
            CheckSmsServerBlock(image_.PstnPathBlock, image_.PstnPathBlock.PstnActiv);
        }
    }

    void CheckX31Destinations() {
        if (image_.X31PathBlock.X31Activ == 0) {
            return;
        }
        // The path word of the second path, chosen as in NslReach. At least one NSL target has to
        // select it while X31 is active.
        const int word = subType_ == Sub5 ? 2 : 1;
        if (std::none_of(std::begin(image_.NslTargetTable), std::end(image_.NslTargetTable),
                         [word](const NslTargetEntry& t) { return t.PathSelect == word; })) {
            Error(Ziele, "MsgNoX31Dest");
        }
    }

    // The pair of a line-number conflict, once per group.
    void DuplicateNumbers(Area area) {
        Error(area, "MsgMehrfachLiNr");
        if (input_.DavBoardFitted) {
            result_.Lines.push_back(texts_.Message("MsgLi7MehrfachMitDav"));
        }
    }

    // Who holds a 1-based line number.
    enum Holder : std::uint8_t { Free, ByLine, BySystem, ByRoutine, ByFaultCall };
    // Indexed by the 1-based line number, with slot 0 spare. The empty braces set every slot to
    // Free because Free is the enumerator with value 0.
    std::array<Holder, 257> taken_{};

    // Clamping keeps any number from the image inside the array. Numbers above 256 share slot 256
    // and negative ones share slot 0, so 300 and 256 count as the same number.
    Holder& Slot(int number) { return taken_[static_cast<std::size_t>(std::clamp(number, 0, 256))]; }

    // Marks the number of each line that has an NSL message. With line numbering off nothing is
    // marked, and the later groups are then compared only with each other.
    void CheckLineNumbers() {
        if (options_.LineNumbering == 0) {
            return;
        }
        int acceptedRepeats = 0;
        // The first clash adds the text; further clashes add no more lines.
        bool reported = false;
        for (std::size_t i = 0; i < LineCount; ++i) {
            const LineNslEntry& nsl = image_.LineNslTable[i];
            if (nsl.Mode == NoNslMessage) {
                continue;
            }
            if (i >= 32) {
                for (const std::int32_t number : nsl.Target) {
                    // The range test has to come first, since number - 1 is used as an index and
                    // unused slots may hold 0 or 255.
                    if (number >= 1 && number <= static_cast<int>(NslTargetCount) &&
                        image_.NslTargetTable[number - 1].TargetKind == NslKindWopan) {
                        Finding(texts_.Areas[Linie], texts_.Message("MsgWopanZiel32") + std::to_string(i + 1),
                                true);
                    }
                }
            }
            // Address is stored counting from 0, so Address 6 is line number 7.
            const int n = image_.LineTable[i].Address + 1;
            if (Slot(n) == ByLine) {
                // With the DAV board number 7 may repeat three times. The first line marks it, the
                // next three are accepted, and a fifth line with 7 is a conflict.
                if (input_.DavBoardFitted && n == 7 && acceptedRepeats < 3) {
                    ++acceptedRepeats;
                } else if (!reported) {
                    DuplicateNumbers(Linie);
                    reported = true;
                } else {
                    result_.ErrorFound = true;
                }
            }
            Slot(n) = ByLine;
        }
    }

    // Marks number n for the holder unless an earlier holder in `conflicts` has it; false on conflict.
    bool Claim(int n, Holder holder, std::initializer_list<Holder> conflicts) {
        // Zero means that no number is assigned, so any count of records may have it.
        if (n == 0) {
            return true;
        }
        // Only the holders passed in count as a conflict. If a system message holds 40, a routine
        // call with 40 fails, yet two routine calls may both use 40 because ByRoutine is not in
        // their list.
        if (std::find(conflicts.begin(), conflicts.end(), Slot(n)) != conflicts.end()) {
            return false;
        }
        // An earlier holder keeps its slot, so later groups still see the first owner.
        if (Slot(n) == Free) {
            Slot(n) = holder;
        }
        return true;
    }

    // Checks system messages, routine calls, fault calls and the two-way record in this order,
    // each against the groups before it. Every group reports at most once.
    void CheckOtherLineNumbers() {
        if (options_.SysMsgLineNumbers == 0) {
            return;
        }
        // Weg1, Weg2, NetzStoeAL, AkkuStoeAL, S1Stoer, Reset, Revision.
        constexpr int rows[] = {0, 1, 3, 4, 5, 7, 8};
        bool conflict = false;
        for (const int row : rows) {
            const int a = image_.SysMsgNslTable[0].LineNo[row];
            const int b = image_.SysMsgNslTable[1].LineNo[row];
            // System messages clash only with lines. They may share a number among themselves,
            // which is why Claim gets an empty conflict list below and its result is not needed.
            if ((a != 0 && Slot(a) == ByLine) || (b != 0 && Slot(b) == ByLine)) {
                conflict = true;
            } else {
                Claim(a, BySystem, {});
                Claim(b, BySystem, {});
            }
        }
        Report(conflict, System);
        conflict = false;
        for (const RoutineNslCall& call : image_.RoutineNslTable) {
            // The |= form evaluates Claim for every call, even after a conflict. A
            // short-circuiting || would stop marking numbers, and the fault calls would then miss
            // clashes with later routines.
            conflict |= !Claim(call.LineNumber, ByRoutine, {ByLine, BySystem});
        }
        Report(conflict, Routine);
        conflict = false;
        for (const FaultCallRecord& call : image_.FaultCallTable) {
            conflict |= !Claim(call.LineNumber, ByFaultCall, {ByLine, BySystem, ByRoutine});
        }
        Report(conflict, StoerRuf);
        // The two-way record comes last, so it conflicts with any holder and need not claim a slot
        // itself.
        const int twoWay = image_.RoutineTwoWayRecord.LineNumber;
        Report(twoWay != 0 && Slot(twoWay) != Free, Routine);
    }

    void Report(bool conflict, Area area) {
        if (conflict) {
            DuplicateNumbers(area);
        }
    }

    std::string GsmArea() const {
        return texts_.Areas[Wege] + (type_ == 7 || type_ == 8 ? " (GPRS)" : " (GSM)");
    }
    std::string UmtsArea() const { return texts_.Areas[Wege] + " (UMTS)"; }

    // A missing PIN is only a warning, and only when the path is active and the type is one of
    // those listed. The UMTS block counts for type 11 alone.
    void CheckPins() {
        constexpr int gsmTypes[] = {1, 3, 4, 7, 8, 10, 11};
        const GsmPathBlock& gsm = image_.GsmPathBlock;
        if (IsEmpty(gsm.Pin) && gsm.Activ != 0 &&
            std::find(std::begin(gsmTypes), std::end(gsmTypes), type_) != std::end(gsmTypes)) {
            Finding(GsmArea(), texts_.Message("MsgGSMPin"), false);
        }
        const GsmPathBlock& umts = image_.UmtsPathBlock.Path;
        if (IsEmpty(umts.Pin) && umts.Activ != 0 && type_ == 11) {
            Finding(UmtsArea(), texts_.Message("MsgGSMPin"), false);
        }
    }

    // Call-back of a remote-access position needs a routine call that calls back.
    void CheckCallBacks() {
        const auto callsBack = [](const auto& calls) {
            return std::any_of(std::begin(calls), std::end(calls),
                               [](const auto& c) { return c.CallBack != 0; });
        };
        // One routine call with call-back in any of the three channels is enough for all
        // remote-access positions.
        if (callsBack(image_.RoutineNslTable) || callsBack(image_.RoutineSmsTable) ||
            callsBack(image_.RoutineVoiceTable)) {
            return;
        }
        for (std::size_t p = 0; p < RemoteAccessEntryCount; ++p) {
            // The three tables are tested at the same position, so a position warns once even if
            // several tables have the flag. Different positions each add their own warning.
            if (image_.IsdnRemoteTable[p].*Flags<IsdnRemoteEntry>::CallBack != 0 ||
                image_.GsmRemoteTable[p].*Flags<GsmRemoteEntry>::CallBack != 0 ||
                image_.PstnRemoteTable[p].*Flags<PstnRemoteEntry>::CallBack != 0) {
                Warning(Remote, "MsgRemoteRoutine");
            }
        }
    }

    void CheckVirtualLines() {
        const std::string text =
            ConsistencyChecks::CheckVirtualLineConsistency(image_, options_, texts_.Message);
        // A single blank means no finding here, unlike the checks in CheckLinesAndPorts, where an
        // empty string does.
        if (text != " ") {
            ErrorText(Linie, text);
        }
    }

    // Types 3, 7 and 9 have IP on the first path, types 2 and 5 on the second. IpPathWord repeats
    // these groups, so a change to one must be made in both.
    bool IpPathOn() const {
        const bool ipFirst = type_ == 3 || type_ == 7 || type_ == 9;
        const bool ipSecond = type_ == 2 || type_ == 5;
        return (ipFirst && On(paths_.First)) || (ipSecond && On(paths_.Second));
    }

    // The path word of NSL targets on the IP path; none for types without one.
    int IpPathWord() const {
        if (type_ == 2 || type_ == 5) {
            return 1;
        }
        return type_ == 3 || type_ == 7 || type_ == 9 ? 0 : -1;
    }

    // Works from the basic setting to the details and stops early. Without a usable address only
    // that error is given, and with PPPoE the port and gateway rules do not apply.
    void CheckIpPath() {
        constexpr std::int32_t pppoe = 1;
        const IpPathBlock& ip = image_.IpPathBlock;
        if (!IpPathOn()) {
            return;
        }
        // An address of all zeros is acceptable only if DHCP or PPPoE is selected.
        if (IsZeroAddress(ip.WanAddress1) && ip.DhcpIp == 0 && ip.TcpFct != pppoe) {
            Error(Wege, "MsgIpNichtAbschaltbar");
            return;
        }
        if (ip.TcpFct == pppoe) {
            return;
        }
        using IpFlags = Flags<IpRemoteEntry>;
        const bool portMissing = std::any_of(
            std::begin(image_.IpRemoteTable), std::end(image_.IpRemoteTable), [&](const IpRemoteEntry& e) {
                // Each kind of access needs its own port as soon as one entry has the flag at
                // exactly 1.
                return (e.*IpFlags::RemoteAccess == 1 && ip.TcpRPort == 0) ||
                       (e.*IpFlags::PanelAccess == 1 && ip.TcpGmaRPort == 0) ||
                       (e.*IpFlags::SerialAccess == 1 && ip.TcpSerialRPort == 0);
            });
        if (portMissing) {
            Error(Wege, "MsgRemPortError");
        }
        // Compares the three ports pairwise. Ports of 0 are unset and may be equal, and testing
        // one side for 0 is enough because the comparison covers the other. Ports 5000, 5001 and
        // 5000 give one error.
        if ((ip.TcpRPort != 0 && (ip.TcpRPort == ip.TcpGmaRPort || ip.TcpRPort == ip.TcpSerialRPort)) ||
            (ip.TcpSerialRPort != 0 && ip.TcpSerialRPort == ip.TcpGmaRPort)) {
            Error(Wege, "MsgPortError");
        }
        if (ip.DhcpIp == 0 && IsZeroAddress(ip.WanAddress3)) {
            CheckTargetsBehindGateway(ip);
        }
    }

    // Without a gateway every IP target must lie in the own network.
    void CheckTargetsBehindGateway(const IpPathBlock& ip) {
        // WanAddress1 serves as the own address and WanAddress2 as the network mask; the caller
        // has already found WanAddress3, the gateway, to be zero.
        const Ipv4Texts own = OctetTexts(ip.WanAddress1);
        const Ipv4Texts mask = OctetTexts(ip.WanAddress2);
        for (const NslTargetEntry& target : image_.NslTargetTable) {
            if (target.PathSelect != IpPathWord()) {
                continue;
            }
            for (const auto& number : target.CallNumber) {
                if (IsTargetOutsideNetwork(own, mask, TextOf(number))) {
                    Error(Ziele, "MsgZieleIpGateError");
                    // Leaves only the inner loop, so a target is reported once however many of its
                    // numbers lie outside, and the next target is still checked.
                    break;
                }
            }
        }
    }

    void CheckLinesAndPorts() {
        // All three checks run while the array is built, and its order fixes the order of the
        // findings.
        const std::pair<Area, std::string> findings[] = {
            {Port, ConsistencyChecks::CheckPortsHaveTargets(image_, texts_.Message)},
            {Linie, ConsistencyChecks::CheckDuplicateLineKeys(image_, texts_.Message)},
            {Linie, ConsistencyChecks::CheckKind9LinePartners(image_, texts_.Message)},
        };
        for (const auto& [area, text] : findings) {
            if (!text.empty()) {
                ErrorText(area, text);
            }
        }
    }

    // Some ISDN, analogue or GSM remote-access entry has the flag set.
    template <typename Member> bool AnyLineOrGsmEntry(Member member) const {
        return AnyEntry(image_.IsdnRemoteTable, member(Flags<IsdnRemoteEntry>{})) ||
               AnyEntry(image_.PstnRemoteTable, member(Flags<PstnRemoteEntry>{})) ||
               AnyEntry(image_.GsmRemoteTable, member(Flags<GsmRemoteEntry>{}));
    }

    bool AnyPort(std::int32_t PortEntry::*flag) const { return AnyEntry(image_.PortTable, flag); }

    bool AnyPasswordWithRight(std::size_t right) const {
        return std::any_of(std::begin(image_.PasswordTable), std::end(image_.PasswordTable),
                           [right](const PasswordEntry& p) { return p.Right[right] != 0; });
    }

    void CheckNslSwitching() {
        const NslTargetEntry& first = image_.NslTargetTable[0];
        // Switching by NSL relies on the first target, which must have a name and must not be of
        // the WOPAN kind.
        if (AnyLineOrGsmEntry([](auto flags) { return decltype(flags)::NslSwitching; }) &&
            (IsEmpty(first.Name) || first.TargetKind == NslKindWopan)) {
            Error(Ziele, "MsgNslSchalten");
        }
    }

    // A port with Opt2 needs both a remote-access entry with DTMF switching and a password with
    // right 4. The two are tested separately, so both warnings can appear.
    void CheckDtmfSwitching() {
        if (!AnyPort(&PortEntry::Opt2)) {
            return;
        }
        if (!AnyLineOrGsmEntry([](auto flags) { return decltype(flags)::DtmfSwitching; })) {
            Warning(Remote, "MsgDtmfSchaltError");
        }
        if (!AnyPasswordWithRight(4)) {
            // The escape is the sharp s in Windows-1252, so the bytes of the key do not depend on
            // the encoding of the source.
            Warning(Passwort, "MsgDtmfPa\xDF"
                              "wError");
        }
    }

    void CheckServiceSwitching() {
        if (options_.RemoteAccessMode == 0 || !AnyPort(&PortEntry::Opt3)) {
            return;
        }
        // Unlike NSL and DTMF switching, this also accepts access through the IP table.
        const bool remoteAccess =
            AnyLineOrGsmEntry([](auto flags) { return decltype(flags)::RemoteAccess; }) ||
            AnyEntry(image_.IpRemoteTable, Flags<IpRemoteEntry>::RemoteAccess);
        // Alarm box mode lifts only the need for a remote-access entry; the password right is
        // still required.
        if (!remoteAccess && !input_.AlarmBoxMode) {
            Warning(Remote, "MsgHelpdeskSchaltError");
        }
        if (!AnyPasswordWithRight(7)) {
            Warning(Passwort, "MsgHlpDskPa\xDF"
                              "wError");
        }
    }

    void CheckPppLimits() {
        const std::int32_t index = image_.IpLanBlock.Mode1Value;
        // Mode1Value counts from 0, and a value outside the table selects no target. The check
        // comes before the table access, and the message shows index + 1.
        if (index < 0 || static_cast<std::size_t>(index) >= PppTargetCount) {
            return;
        }
        const PppTargetEntry& target = image_.PppTargetTable[index];
        if (target.LowNibble == 0 && target.Value1 == 0 && target.Value2 == 0) {
            Finding(texts_.Areas[Ppp], texts_.Message("MsgPPPVerbindungError") + std::to_string(index + 1),
                    false);
        }
    }

    void CheckLanPppTarget() {
        if (subType_ == 4 && image_.IpLanBlock.TcpActiv != 0 && image_.IpLanBlock.Mode1Value == NoPppTarget) {
            Warning(Wege, "MsgNoPPPZielVideo");
        }
    }

    void CheckSmsFormatFile() {
        if (options_.SmsChannelOn != 0 && !input_.SmsFormatFileExists) {
            Error(Device, "MsgNoSmsFmtDatei");
        }
    }

    static bool LacksProvider(const GsmPathBlock& block) {
        // A provider code is required only in operating modes 1 and 2, and only while the path is
        // active.
        return block.Activ != 0 && (block.OpMode == 1 || block.OpMode == 2) && block.OpCode == 0;
    }

    void CheckProviders() {
        if (LacksProvider(image_.GsmPathBlock)) {
            Finding(GsmArea(), texts_.Message("MsgNoGsmProvider"), true);
        }
        if (LacksProvider(image_.UmtsPathBlock.Path)) {
            Finding(UmtsArea(), texts_.Message("MsgNoGsmProvider"), true);
        }
    }

    void CheckConfigurationReadRight() {
        // Right 7 requires right 8 in the same password; another password that has right 8 does
        // not make up for it.
        if (std::any_of(std::begin(image_.PasswordTable), std::end(image_.PasswordTable),
                        [](const PasswordEntry& p) { return p.Right[7] != 0 && p.Right[8] == 0; })) {
            Error(Passwort, "MsgNoCfgLesen");
        }
    }

    void CheckMaintenance() {
        constexpr int revision = 8;
        if (options_.MaintenanceFunctions != 0 &&
            std::none_of(std::begin(image_.SysMsgNslTable), std::end(image_.SysMsgNslTable),
                         [](const SysMsgNsl& set) { return set.EventEnabled[revision] != 0; })) {
            Warning(System, "MsgNoSysMeldByWart");
        }
    }

    // PPPoE on the first WAN interface needs the PPP target of its type for targets off the second path.
    void CheckPppoeTargets() {
        constexpr std::int32_t pppoe = 1;
        const int second = subType_ == Sub5 ? 2 : 1;
        const bool offSecond = std::any_of(
            std::begin(image_.NslTargetTable), std::end(image_.NslTargetTable),
            [second](const NslTargetEntry& t) { return !IsEmpty(t.Name) && t.PathSelect != second; });
        // Types 3 and 11 need the first PPP target and type 7 the second. Other types never count
        // as missing one.
        const bool missing = ((type_ == 3 || type_ == 11) && IsEmpty(image_.PppTargetTable[0].Name)) ||
                             (type_ == 7 && IsEmpty(image_.PppTargetTable[1].Name));
        if (image_.IpPathBlock.TcpFct == pppoe && offSecond && missing) {
            Error(Ppp, "MsgNoPPPZiel");
        }
    }

    // Members are initialised in the order of declaration. image_ must stay ahead of type_,
    // subType_ and paths_, which are computed from it.
    const ConfigImage& image_;
    const OptionBlock& options_;
    const Input& input_;
    const Texts& texts_;
    const int type_;
    const int subType_;
    const PathActivity paths_;
    Result result_;
};

// Removes the first occurrence only and returns the text unchanged if the placeholder is not in
// it.
std::string RemoveFirst(std::string text, std::string_view placeholder) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.erase(at, placeholder.size());
    }
    return text;
}

} // namespace

void AddReachabilityResult(Result& result, const ReachabilityLists& lists, Area area, Kind kind,
                           int configType, const Texts& texts) {
    if (lists.List1.empty() && lists.List2.empty() && lists.List3.empty()) {
        return;
    }
    result.WarningFound = true;
    const std::string& areaText = texts.Areas[area];
    result.Lines.push_back(areaText + " " + texts.Kinds[kind]);
    const bool useList2 = lists.List1.empty() && !lists.List2.empty();
    // Only one list is shown: List1 if it has entries, then List2, then List3.
    const std::string& list = !lists.List1.empty() ? lists.List1 : useList2 ? lists.List2 : lists.List3;
    // Showing List2 drops "%1" from the text, the other lists drop "%2", and InsertPathNames then
    // works on what remains. For records 4 and 7 the text ends in ": 4,7,".
    const std::string detail = RemoveFirst(
        texts.Message("MsgNoWayOnlyOneDest") + " " + areaText + ": " + list, useList2 ? "%1" : "%2");
    result.Lines.push_back(InsertPathNames(detail, configType, texts.PathNames));
}

Result Run(const Input& input, const Texts& texts) {
    return Checker(input, texts).Run();
}

} // namespace DataCheck
