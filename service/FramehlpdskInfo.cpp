// The replies that set the view up for a device: system information, option text, texts and
// destinations, and the helpers the system information display uses.
#include "service/Framehlpdsk.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/ConfigImage.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace R = ServiceReplies;

namespace {

// Versions here are plain integers compared with FirmwareVersion(), which yields 0 for a text that
// is not a number, so such a device fails each of these thresholds.
constexpr int AreasVersion = 400;
constexpr int SystemCheckStartVersion = 550;
constexpr int MaintenanceTestVersion = 550;
constexpr int TestButtonVersion = 250;
constexpr int AreasTab = 1;
constexpr int DestinationQueryAction = 17;
// Number of destination replies that make one full query. The indexes requested run from 0 to 7.
constexpr int DestinationReplies = 8;
constexpr int KeyHistoryHeight = 120;
// Position of the maintenance right within PasswordEntry::Right, read by UpdateMaintenanceRight.
constexpr std::size_t MaintenanceRightIndex = 12;
constexpr int PanelDaitem = 6;
constexpr int PanelGma = 7;

// The 14 board types: the node kind that names the board, lines of the 15- and 16-line tables,
// ports of the 8- and 10-port tables.
struct BoardRow {
    int NodeKind;
    int Lines15, Lines16, Ports8, Ports10;
};
// Indexed by the board type the device reports, so the row order must not change. Type 2, for
// example, gives node kind 26, 15 or 16 lines and 8 or 10 ports. Row 0 stands for an empty slot,
// which BuildServiceTree skips.
constexpr BoardRow BoardTable[] = {
    {0, 0, 0, 0, 0},    {25, 8, 8, 2, 2},   {26, 15, 16, 8, 10}, {27, 2, 2, 3, 3},  {28, 8, 8, 2, 2},
    {39, 2, 2, 4, 4},   {37, 15, 15, 8, 8}, {33, 16, 16, 0, 0},  {29, 8, 8, 2, 2},  {35, 0, 0, 0, 0},
    {38, 16, 16, 8, 8}, {30, 3, 3, 1, 1},   {31, 9, 9, 3, 3},    {24, 2, 2, 4, 4},
};

// Fixed line (L) and port (P) counts of boards behind a panel interface, by panel variant; -1
// leaves a count.
struct FixedLayout {
    int Variant;
    // Element i belongs to entry i + 1 of SlotLineCounts and SlotPortCounts, because entry 0 of
    // those arrays is not used for a board.
    std::array<int, 5> Lines;
    std::array<int, 5> Ports;
};
constexpr FixedLayout PanelInterfaceLayouts[] = {
    {3, {16, 16, 16, 16, 8}, {-1, -1, -1, -1, 2}},
    {1, {8, 8, -1, -1, -1}, {-1, 2, -1, -1, -1}},
    {2, {16, 8, -1, -1, -1}, {-1, 2, -1, -1, -1}},
};
constexpr FixedLayout PanelVariantLayouts[] = {
    {1, {8, 8, -1, -1, -1}, {4, 2, -1, -1, -1}},
    {2, {16, 16, 8, -1, -1}, {4, 0, 2, -1, -1}},
};
constexpr FixedLayout GmaVariantLayouts[] = {
    {1, {16, 8, -1, -1, -1}, {8, 2, -1, -1, -1}},
    {2, {16, 16, 8, -1, -1}, {8, 0, 2, -1, -1}},
};

// The path blocks a destination can be reached over.
enum class Path { None, Isdn, Pstn, Ip, Gsm, Umts };
// First is the path of a destination on path 1, Second the one for ViaPath2. None means that the
// type offers no usable path there.
struct TypePaths {
    Path First, Second;
};
// Commissioning: the paths of each configuration type 0-11.
constexpr TypePaths CommissioningPaths[] = {
    {Path::Isdn, Path::None}, {Path::Isdn, Path::Gsm}, {Path::Isdn, Path::Ip},  {Path::Ip, Path::Gsm},
    {Path::Pstn, Path::Gsm},  {Path::Pstn, Path::Ip},  {Path::Pstn, Path::None}, {Path::Ip, Path::Gsm},
    {Path::Isdn, Path::Gsm},  {Path::Ip, Path::None},  {Path::Gsm, Path::None},  {Path::Umts, Path::Gsm},
};
// System check: only the packet paths it pings.
constexpr TypePaths SystemCheckPaths[] = {
    {Path::None, Path::None}, {Path::None, Path::None}, {Path::None, Path::Ip},   {Path::Ip, Path::None},
    {Path::None, Path::None}, {Path::None, Path::None}, {Path::None, Path::None}, {Path::Ip, Path::Gsm},
    {Path::None, Path::Gsm},  {Path::Ip, Path::None},   {Path::None, Path::None}, {Path::None, Path::None},
};

bool InUse(const ConfigImage& image, Path path) {
    switch (path) {
    case Path::Isdn:
        // Only the low three bits decide: a value of 8 counts as not in use, 9 as in use.
        return (image.IsdnPathBlock.Protokoll & 7) != 0;
    case Path::Pstn:
        return image.PstnPathBlock.PstnActiv != 0;
    case Path::Ip:
        return image.IpPathBlock.TcpFctActive != 0;
    case Path::Gsm:
        return image.GsmPathBlock.Activ != 0;
    case Path::Umts:
        return image.UmtsPathBlock.Path.Activ != 0;
    // None is never in use, so a None cell in a path table rejects the destination without a
    // separate test in Reachable.
    case Path::None:
        break;
    }
    return false;
}

// Looks up the path for the configuration type and asks the configuration whether it is active.
// The tables can disagree: type 8 on path 1 gives Isdn for commissioning but None for the system
// check, so the same destination may be listed for one and refused for the other.
bool Reachable(const TypePaths (&table)[12], int configType, bool path2, const ConfigImage& image) {
    // The type comes from outside and is used as an array index, so anything but 0 to 11 is
    // answered as not reachable.
    if (configType < 0 || configType >= 12) {
        return false;
    }
    return InUse(image, path2 ? table[configType].Second : table[configType].First);
}

// Device texts arrive in code page 1252 and have to become UTF-8 before QString reads them,
// otherwise umlauts would be garbled.
QString FromDevice(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// The device clock counts its local wall-clock time: broken down as UTC it reads as the device
// shows it, whatever the PC's zone. The month's short name is in the program's language.
QString DeviceClockText(std::uint32_t seconds) {
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    // Rounding down to whole days splits the count into a date and a remainder. For 86399 seconds
    // the day is 1 January 1970 and the remainder reads 23:59:59.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    const auto two = [](long value) { return QString("%1").arg(value, 2, 10, QChar('0')); };
    // The day is padded with a blank and the time parts with zeros, so 0 seconds gives a day of \"
    // 1\" and a time of \"00:00:00\". The last arg call fills its three places in one go.
    return QString("%1 %2 %3  %4:%5:%6")
        .arg(unsigned(date.day()), 2)
        .arg(QLocale().monthName(static_cast<int>(unsigned(date.month())), QLocale::ShortFormat))
        .arg(int(date.year()), 4, 10, QChar('0'))
        .arg(two(clock.hours().count()), two(clock.minutes().count()), two(clock.seconds().count()));
}

} // namespace

void TFrame_HlpDsk::ShowDeviceClock(std::uint32_t seconds) {
    Get<QLabel>("LabelTimeWert")->setText(DeviceClockText(seconds));
}

// Reads DeviceVersionText as a decimal number. Empty or non-numeric text, such as \"4.00\", gives
// 0 and so counts as older than any threshold.
int TFrame_HlpDsk::FirmwareVersion() const {
    bool ok = false;
    const int version = DeviceVersionText.toInt(&ok, 10);
    return ok ? version : 0;
}

// Resets the state of the previous device, fills the view from the record and ends by building the
// service tree. Later steps read members set by earlier ones, so the order matters: the version
// text, the maintenance right and the panel variant must be in place before the buttons and the
// tree are done.
void TFrame_HlpDsk::ShowSystemInfo(const R::SystemInfoRecord& record, int configType, const QString& versionText,
                                   const QString& versionNumber, int subType) {
    DeviceConfigType = configType;
    DeviceVariant = subType;
    for (SlotCounts* counts : {&SlotLineCounts, &SlotPortCounts, &SlotLineCounts15, &SlotPortCounts8,
                               &SlotLineCounts16, &SlotPortCounts10}) {
        // BuildServiceTree writes only the entries of occupied slots, so counts of the device
        // shown before would otherwise remain in the rest.
        counts->fill(0);
    }
    LineTexts.fill(QString());
    PortTexts.fill(QString());
    // The tree is rebuilt below, which removes the virtual lines node. With the flag left set,
    // ShowVirtualNode would not insert it again.
    VirtualNodeShown = false;
    host_.ActionLabel()->setText(host_.IdleActionText());

    SetLed(Get<QLabel>("ImageLedCfg"), record.Valid ? 2 : 3);
    // Must run before LayoutTestButtons, which enables the test buttons by MaintenanceRight.
    UpdateMaintenanceRight();
    ShowPanelInterfaceName();
    const ConfigImage& image = host_.WorkingConfiguration();
    if (record.Maintenance) {
        Component("ImageLedWartung")->show();
        Component("LabelWartung")->show();
        // The button is offered only when both maintenance settings, WLokal and WRemote, are zero;
        // one non-zero value is enough to leave it out.
        if (image.SystemSettings.WLokal == 0 && image.SystemSettings.WRemote == 0) {
            Component("ButtonWart")->show();
        }
    }
    ShowDeviceClock(record.DeviceClock);
    Get<QLabel>("LabelDeviceTypeWert")->setText(host_.FormatSerialNumber(versionText));
    // FirmwareVersion() parses this member, so it has to be set before the version test below and
    // before LayoutTestButtons.
    DeviceVersionText = versionNumber;

    if (FirmwareVersion() >= AreasVersion) {
        PageControl1->setTabVisible(AreasTab, true);
        for (QWidget* button : LineButtons) {
            button->show();
        }
        ButtonBL16->show();
        for (QWidget* label : LineAreaLabels) {
            label->show();
        }
        Component("LabelBerH")->show();
        Component("Labelgeblockt")->show();
        Component("ButtonErstAuslDel")->setEnabled(true);
    }
    LayoutTestButtons(true);
    Get<QLabel>("LabelKundeWert")->setText(FromDevice(record.CustomerName));
    Get<QLabel>("LabelKonfiguriertWert")->setText(FromDevice(record.ConfigurationNote));
    Get<QLabel>("LabelSerialNrWert")->setText(FromDevice(record.SerialNumber));

    // The first non-zero source wins: the record's own variant, then its second one, then the GMA
    // variant of the configuration. With 0 in the first and 2 in the second, the result is 2
    // whatever the configuration holds.
    if (record.PanelVariant != 0) {
        PanelVariant = record.PanelVariant;
    } else if (record.SecondPanelVariant != 0) {
        PanelVariant = record.SecondPanelVariant;
    } else if (image.SystemTypeWords.GmaVariant != 0) {
        PanelVariant = image.SystemTypeWords.GmaVariant;
    }
    // These are the types whose first path in CommissioningPaths is Pstn.
    if (configType >= 4 && configType <= 6) {
        for (const char* name : {"ImageLedISDN", "LabelISDN", "LabelWeg1"}) {
            Component(name)->setToolTip(PathBusyHint);
        }
    }
    // The types left out have neither an Ip nor a Umts path in CommissioningPaths. Type 8 is Isdn
    // with Gsm there, yet it still gets the key controls.
    if (configType != 0 && configType != 1 && configType != 4 && configType != 6 && configType != 10) {
        for (const char* name :
             {"ChBoxKey", "ButtonAsKey", "ImageLedKey", "ImageLedKey1", "LabelKey", "LabelKey1", "LabelKeyAvail"}) {
            Component(name)->show();
        }
        QWidget* history = Component("PanelHistButton");
        history->resize(history->width(), KeyHistoryHeight);
    }
    // BuildServiceTree takes the board types from this member, not from the record, so it must be
    // stored first.
    SlotBoardTypes = record.SlotBoardTypes;
    SlotInactiveMask = record.InactiveSlotMask;
    BuildServiceTree();
}

// The service tree and the line and port counts of the occupied slots.
void TFrame_HlpDsk::BuildServiceTree() {
    const ConfigImage& image = host_.WorkingConfiguration();
    const SystemTypeWords& words = image.SystemTypeWords;
    // Works on a copy, so the repeated board below appears in the tree and the counts while
    // SlotBoardTypes keeps what the device reported.
    std::array<std::uint8_t, 16> treeTypes = SlotBoardTypes;
    // For variant 2 without a panel interface, slot 2 is shown with the same board type as slot 1.
    if (image.SystemFlagsTail.PanelInterface == 0 && (words.PanelVariant == 2 || words.GmaVariant == 2)) {
        treeTypes[2] = treeTypes[1];
    }
    const QStringList nodeNames = host_.NodeNames();
    ServiceTreeText = Texts.StrTreeKnoten0;
    // Counts the occupied slots and is raised before use, so the count arrays start at entry 1 and
    // have no gaps. Boards in slots 0 and 3 land in entries 1 and 2, whereas SlotBoardKinds and
    // the number in the node text keep the real slot number.
    std::size_t n = 0;
    for (std::size_t k = 0; k < treeTypes.size(); ++k) {
        const int type = treeTypes[k];
        if (type == 0) {
            continue;
        }
        SlotBoardKinds[k] = type;
        // A type of 14 or more has no row: the tree then shows its bare number, and its line and
        // port counts stay 0.
        const bool known = type < static_cast<int>(std::size(BoardTable));
        const BoardRow board = known ? BoardTable[type] : BoardRow{};
        ServiceTreeText += "\n\t(" + QString::number(k) + ") " +
                           (known ? nodeNames.value(board.NodeKind) : QString::number(type));
        ++n;
        // With a panel variant the counts come from the fixed layouts instead. Otherwise the
        // 15-line and 8-port values apply at first, and both sets are kept so that
        // ShowDataAccessInfo can switch between them once the options are known.
        if (PanelVariant == 0) {
            SlotLineCounts[n] = SlotLineCounts15[n] = board.Lines15;
            SlotPortCounts[n] = SlotPortCounts8[n] = board.Ports8;
            SlotLineCounts16[n] = board.Lines16;
            SlotPortCounts10[n] = board.Ports10;
        }
    }
    // Writes the rows matching PanelVariant over the counts. For variant 2 of
    // PanelInterfaceLayouts, line entries 1 and 2 become 16 and 8 and port entry 2 becomes 2,
    // while port entry 1 has -1 and keeps its value.
    const auto apply = [this](std::span<const FixedLayout> layouts) {
        for (const FixedLayout& layout : layouts) {
            if (layout.Variant != PanelVariant) {
                continue;
            }
            for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
                if (layout.Lines[i] >= 0) {
                    SlotLineCounts[i + 1] = layout.Lines[i];
                }
                if (layout.Ports[i] >= 0) {
                    SlotPortCounts[i + 1] = layout.Ports[i];
                }
            }
        }
    };
    // The configuration selects which tables apply, the member PanelVariant selects the row. More
    // than one table can apply, and then the later one overwrites the entries it sets, so the
    // order of these three tests matters.
    if (image.SystemFlagsTail.PanelInterface != 0) {
        apply(PanelInterfaceLayouts);
    }
    if (words.PanelVariant != 0) {
        apply(PanelVariantLayouts);
    }
    if (words.GmaVariant != 0) {
        apply(GmaVariantLayouts);
    }
    LoadServiceTree();
}

// The tree from ServiceTreeText: a tab is one level deeper.
void TFrame_HlpDsk::LoadServiceTree() {
    QTreeWidget* tree = host_.ServiceTree();
    tree->clear();
    // Holds the chain of open nodes, with element d being the last node added at depth d.
    std::vector<QTreeWidgetItem*> parents;
    for (const QString& line : ServiceTreeText.split('\n')) {
        qsizetype depth = 0;
        while (depth < line.size() && line[depth] == '\t') {
            ++depth;
        }
        // Cutting the chain to the line's depth leaves its parent at the end. After the root and
        // one board the chain has two nodes; the next board has depth 1, so the chain shrinks to
        // the root and the board becomes its sibling. The minimum keeps a line that skips a level
        // from adding null parents.
        parents.resize(static_cast<std::size_t>(std::min<qsizetype>(depth, static_cast<qsizetype>(parents.size()))));
        auto* node = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
        node->setText(0, line.mid(depth));
        LedImages::SetTreeImage(*node, 0);
        parents.push_back(node);
    }
    tree->expandAll();
    // Selects the first board below the root. A tree with the root alone gets no selection here.
    if (QTreeWidgetItem* root = tree->topLevelItem(0); root && root->childCount() > 0) {
        tree->setCurrentItem(root->child(0));
    }
}

// Applies the options the device reports to the tabs, line buttons and counts. It relies on both
// sets of counts that BuildServiceTree prepared, so ShowSystemInfo has to come first.
void TFrame_HlpDsk::ShowDataAccessInfo(const R::OptionTextRecord& options) {
    PageControl1->setTabVisible(AreasTab, options.Areas);
    Component("LabelBerH")->setVisible(options.Areas);
    for (QWidget* label : LineAreaLabels) {
        label->setVisible(options.Areas);
    }
    SixteenLineOption = options.SixteenLines ? 1 : 0;
    // With a panel variant the 15- and 16-line sets were never filled from the boards, so copying
    // them would replace the fixed layout counts with zeros.
    if (PanelVariant == 0) {
        SlotLineCounts = options.SixteenLines ? SlotLineCounts16 : SlotLineCounts15;
        SlotPortCounts = options.SixteenLines ? SlotPortCounts10 : SlotPortCounts8;
    }
    // Bit 0 of FeatureBits allows the line buttons, and a set bit 2 turns the area switching lines
    // off. A value of 1 shows buttons and area rows, 5 shows the buttons without the area rows.
    // Without bit 0, AreaSwitchingLines keeps its value.
    const bool areaLines = (options.FeatureBits & 1) != 0;
    if (areaLines) {
        AreaSwitchingLines = (options.FeatureBits & 4) == 0;
    }
    ShowAreaRows(areaLines && AreaSwitchingLines);
    for (QWidget* button : LineButtons) {
        button->setVisible(areaLines);
    }
    Component("LabelBlocken")->setVisible(areaLines);
    ButtonBL16->setVisible(areaLines);
    for (const char* name : {"PanelLineBu1_2", "PanelLineBu3_8", "PanelLineBu9_15"}) {
        QWidget* panel = Component(name);
        // Panels are narrowed to one pixel rather than hidden when there are no line buttons, and
        // their height is kept.
        panel->resize(areaLines ? 33 : 1, panel->height());
    }
    ChannelNslOn = options.NslChannel;
    ChannelVoiceOn = options.VoiceChannel;
    ChannelSmsOn = options.SmsChannel;

    const ConfigImage& image = host_.WorkingConfiguration();
    // One entry with either timing field set is enough; the check display also needs bit 1 of
    // FeatureBits.
    const bool checked = std::ranges::any_of(image.NslTargetTable, [](const NslTargetEntry& target) {
        return target.TimingMinutes != 0 || target.TimingValue != 0;
    });
    const bool showCheck = (options.FeatureBits & 2) != 0 && checked;
    Component("ImageStsVbCheck")->setVisible(showCheck);
    Component("LabelStsVbCheck")->setVisible(showCheck);
}

// Stores a block of consecutive texts in the table its kind selects; any kind other than the two
// line kinds goes to the port texts.
void TFrame_HlpDsk::ShowText(const R::TextRecord& record) {
    std::span<QString> table = record.Kind == R::TextRecord::LineTexts          ? std::span<QString>(LineTexts)
                               : record.Kind == R::TextRecord::VirtualLineTexts ? std::span<QString>(VirtualLineTexts)
                                                                                : std::span<QString>(PortTexts);
    std::size_t index = record.FirstIndex;
    for (const std::string& text : record.Texts) {
        // Texts that would run past the end of the table are dropped. A block of three with
        // FirstIndex 8 fills 8, 9 and 10 if the table is long enough.
        if (index >= table.size()) {
            break;
        }
        table[index++] = FromDevice(text);
    }
}

// Handles one reply of the destination query and sends the request for the next, so the query
// drives itself until the eighth reply. DestinationCount counts the entries stored,
// DestinationRequestCount the replies received.
void TFrame_HlpDsk::ShowDestinationConfig(const R::DestinationRecord& record) {
    const bool commissioning = DestinationsForCommissioning;
    const ConfigImage& image = host_.WorkingConfiguration();
    // A destination is taken only if it is configured, the list has room and its path is active.
    // The room test comes before the index is used below.
    const bool stored = record.Configured() && DestinationCount < static_cast<int>(DestinationList.size()) &&
                        Reachable(commissioning ? CommissioningPaths : SystemCheckPaths, DeviceConfigType,
                                  record.ViaPath2, image);
    if (stored) {
        Destination& entry = DestinationList[static_cast<std::size_t>(DestinationCount)];
        entry.Texts = {FromDevice(record.Name),           FromDevice(record.CallNumbers[0]),
                       FromDevice(record.CallNumbers[1]), FromDevice(record.CallNumbers[2]),
                       FromDevice(record.CallNumbers[3]), QString::number(record.Number)};
        auto* list = Get<QComboBox>(commissioning ? "CBoxInbZiel1" : "CBoxZiel1");
        list->addItem(entry.Texts[0]);
        list->setEnabled(true);
        list->setCurrentIndex(0);
        auto* all = Get<QCheckBox>(commissioning ? "ChBoxInBAlleZiele" : "ChBoxPingAlleZiele");
        all->setEnabled(true);
        all->setChecked(true);
        Component(commissioning ? "ChBoxInBZiele" : "ChBoxPingIPZiel")->setEnabled(true);
        ++DestinationCount;
    }
    // Counted even when the destination was not stored, otherwise an empty one would be requested
    // over and over. After the first reply the count is 1 and index 1 is requested; after the
    // eighth it is 8 and the query ends.
    ++DestinationRequestCount;
    if (DestinationRequestCount < DestinationReplies) {
        host_.SessionCommand(DestinationQueryAction, DestinationRequestCount, 0, {"", "", "", "", ""});
        return;
    }
    if (commissioning) {
        CBoxInbZiel1Change();
    } else {
        CBoxZiel1Change();
    }
    // The next query must start with both counters at zero, and it is for the system check unless
    // the flag is set again.
    DestinationRequestCount = 0;
    DestinationCount = 0;
    DestinationsForCommissioning = false;
    if (FirmwareVersion() >= SystemCheckStartVersion) {
        ButtonSysCheckClick();
    }
}

void TFrame_HlpDsk::UpdateMaintenanceRight() {
    const ConfigImage& image = host_.WorkingConfiguration();
    MaintenanceRight = std::ranges::any_of(
        image.PasswordTable, [](const PasswordEntry& entry) { return entry.Right[MaintenanceRightIndex] != 0; });
}

void TFrame_HlpDsk::ShowPanelInterfaceName() {
    const ConfigImage& image = host_.WorkingConfiguration();
    const SystemSettings& settings = image.SystemSettings;
    // Any of the three serial port functions may name the panel, so they are searched together.
    const std::array uses = {settings.Com2Function, settings.Com3Function, settings.Com4Function};
    const auto used = [&](int use) { return std::ranges::find(uses, use) != uses.end(); };
    const LanguageTexts texts(LanguageFile().toStdString());
    auto* label = Get<QLabel>("LabelSysGma");
    const auto caption = [&](const char* key) { label->setText(QString::fromStdString(texts.Text("HlpDsk", key))); };
    if (image.SystemFlagsTail.PanelInterface != 0) {
        caption("LabelSysABI");
    } else if (used(PanelDaitem) && image.SystemTypeWords.PanelVariant == 2) {
        caption("LabelSysDaitem");
    } else if (used(PanelDaitem) && image.SystemTypeWords.PanelVariant == 1) {
        caption("LabelSysHager");
    }
    // Tested on its own and last, so this caption replaces the one chosen above when both apply.
    // If nothing matches, the label keeps its text.
    if (used(PanelGma)) {
        caption("LabelSysGma");
    }
}

void TFrame_HlpDsk::StoreBoardVersions(const R::SystemStatusRecord& record) {
    // The version lines are logged at trace level 2 exactly, not at higher levels.
    const bool trace = host_.TraceLevel() == 2;
    for (std::size_t k = 0; k < BoardTypeCodes.size(); ++k) {
        const R::BoardVersion& version = record.BoardVersions[k];
        BoardTypeCodes[k] = record.BoardTypeCodes[k];
        BoardVersions[k] = {version.First, version.Second, version.Third};
        if (trace) {
            host_.LogLine(QString("Versionen:%1.%2.%3").arg(version.First).arg(version.Second).arg(version.Third));
        }
    }
}

// Decides which test buttons are shown and closes the gaps in the button column. It needs the
// current version, configuration type and MaintenanceRight, and enable can only restrict the
// buttons further, not override a lacking right.
void TFrame_HlpDsk::LayoutTestButtons(bool enable) {
    QWidget* maintenanceTest = Component("ButtonWartTest");
    QWidget* commissioningTest = Component("ButtonAsInBTest");
    const int version = FirmwareVersion();
    if (version < TestButtonVersion || host_.AlarmBoxMode() || host_.HelpdeskCheckSetting() == 0) {
        maintenanceTest->hide();
        commissioningTest->hide();
    } else {
        static constexpr int CommissioningTypes[] = {2, 3, 5, 7, 8, 9};
        commissioningTest->setVisible(std::ranges::find(CommissioningTypes, DeviceConfigType) !=
                                      std::end(CommissioningTypes));
        maintenanceTest->setVisible(version >= MaintenanceTestVersion &&
                                    !VirtualLinesOn(host_.WorkingConfiguration()));
        maintenanceTest->setEnabled(enable && MaintenanceRight);
        commissioningTest->setEnabled(enable && MaintenanceRight);
    }
    // The column starts below the maintenance test button, or in its place when it is hidden. With
    // y 10 and height 25, the first button shown goes to 35 or to 10, and the following ones are
    // 25 apart.
    int y = maintenanceTest->y() + (maintenanceTest->isHidden() ? 0 : maintenanceTest->height());
    for (const char* name :
         {"ButtonAsInBTest", "ButtonHistorie", "ButtonTerminal", "ButtonDebug", "ButtonTrennen", "ButtonAbbruch"}) {
        QWidget* button = Component(name);
        // isHidden reports only an explicit hide, so the positions also come out right while the
        // parent window is not on screen yet.
        if (!button->isHidden()) {
            button->move(button->x(), y);
            y += maintenanceTest->height();
        }
    }
}
