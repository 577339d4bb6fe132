/*
 * Builds the navigation tree as text from the configuration, options and board layout, swaps its
 * keys for display texts, and carries the selection across a rebuild. NavigationTreeText walks the
 * list from NodeList and adds board lines under the lines and ports nodes; TranslateNodeNames then
 * works on such text line by line. RememberTreeSelection has to run before the tree is rebuilt and
 * RestoreTreeSelection after it, each with lines and ports texts that match the tree it looks at.
 */
#include "shell/NavigationTree.h"

#include "shell/MainTexts.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace {

// Node kinds of the fixed nodes.
enum NodeKind {
    // The values index MainTexts::TreeKeys through Key, so they must stay in step with that table;
    // NoKind only marks a missing second path and must not reach Key.
    RootKind = 0,
    IsdnKind = 1,
    GsmKind = 2,
    X31Kind = 3,
    TcpKind = 5,
    AnalogKind = 8,
    GprsKind = 11,
    UmtsKind = 12,
    SystemKind = 13,
    PathsKind = 15,
    TargetsKind = 16,
    CustomerKind = 17,
    SysMsgKind = 18,
    RoutineKind = 19,
    FaultCallKind = 20,
    PasswordKind = 21,
    RemoteAccessKind = 22,
    LinesKind = 23,
    PortsKind = 24,
    VirtualLinesKind = 34,
    SingleDetectorKind = 36,
    NoKind = -1,
};

struct TypePaths {
    int First;
    int Second;
};

// The two paths of each configuration type 0-11.
constexpr TypePaths PathsByType[] = {
    {IsdnKind, X31Kind},   {IsdnKind, GsmKind},   {IsdnKind, TcpKind},  {TcpKind, GsmKind},
    {AnalogKind, GsmKind}, {AnalogKind, TcpKind}, {AnalogKind, NoKind}, {TcpKind, GprsKind},
    {IsdnKind, GprsKind},  {TcpKind, NoKind},     {GsmKind, NoKind},    {UmtsKind, GsmKind},
};

// Index into PathsByType: type 3 is the TcpKind and GsmKind pair.
constexpr int AlarmBoxIpGsmType = 3;
constexpr int FaultCallFeature = 0x20;

struct Node {
    int Kind;
    int Level;
};

// Lists the fixed nodes in display order with their depth; board nodes are added later by
// NavigationTreeText.
std::vector<Node> NodeList(const ConfigImage& image, const OptionBlock& options, bool alarmBox) {
    std::vector<Node> nodes{{RootKind, 0}, {CustomerKind, 1}};
    if (!alarmBox) {
        nodes.push_back({SystemKind, 1});
    }
    nodes.push_back({PathsKind, 1});
    const int type = image.SystemTypeWords.ConfigType;
    // A type outside 0 to 11 leaves the paths node without children instead of reading past the
    // table.
    if (type >= 0 && type < static_cast<int>(std::size(PathsByType))) {
        nodes.push_back({PathsByType[type].First, 2});
        // In alarm box mode type 3 shows only TcpKind, while type 11 still shows both UmtsKind and
        // GsmKind.
        const bool second = PathsByType[type].Second != NoKind && !(alarmBox && type == AlarmBoxIpGsmType);
        if (second) {
            nodes.push_back({PathsByType[type].Second, 2});
        }
    }
    // With all three channels off, the list ends early with password and remote access, so no
    // lines or ports node follows and no boards are shown. Alarm box mode skips this shortcut.
    if (options.NslChannelOn == 0 && options.SmsChannelOn == 0 && options.VoiceChannelOn == 0 && !alarmBox) {
        nodes.push_back({PasswordKind, 1});
        nodes.push_back({RemoteAccessKind, 1});
        return nodes;
    }
    const struct {
        int Kind;
        bool Shown;
    } mainNodes[] = {
        {TargetsKind, !alarmBox},
        {SingleDetectorKind, image.SystemFlagsTail.PanelInterface != 0},
        {SysMsgKind, !alarmBox},
        {RoutineKind, !alarmBox},
        {FaultCallKind, !alarmBox && (options.FeatureBits & FaultCallFeature) != 0},
        {PasswordKind, true},
        {RemoteAccessKind, !alarmBox},
        {LinesKind, !alarmBox},
        {PortsKind, true},
    };
    // The array order is the order in the tree, so a new entry belongs at its display position.
    for (const auto& node : mainNodes) {
        if (node.Shown) {
            nodes.push_back({node.Kind, 1});
        }
    }
    return nodes;
}

QString Key(int kind) {
    return MainTexts::TreeKeys[kind];
}

// The break goes before a line, not after it, so the text has no trailing CR LF. Level 2 gives CR
// LF and two tabs.
QString LinePrefix(int level) {
    return level == 0 ? QString() : "\r\n" + QString(level, u'\t');
}

// Lists the occupied slots among the first slotCount; a node kind of 0 is an empty slot. The
// number shown is the zero-based slot, so kinds 25, 0, 27 give lines with "(0) " and "(2) ", and
// SplitTreeNodeText reads that number back.
QString BoardNodes(const BoardLayout& layout, std::size_t slotCount) {
    QString text;
    for (std::size_t k = 0; k < slotCount; ++k) {
        if (layout.NodeKinds[k] != 0) {
            text += LinePrefix(2) + QString("(%1) ").arg(k) + Key(layout.NodeKinds[k]);
        }
    }
    return text;
}

// The slots whose boards show under the ports node.
std::size_t PortBoardSlots(const ConfigImage& image) {
    const int variant = image.SystemTypeWords.PanelVariant;
    // This test comes first, so a set PanelInterface limits the ports to slot 0 whatever the
    // variants say.
    if (image.SystemFlagsTail.PanelInterface != 0) {
        return 1;
    }
    if (image.SystemTypeWords.GmaVariant != 0 || variant == 1 || variant == 2) {
        return 2;
    }
    return BoardSlotCount;
}

// The iterator visits a parent before its children, top to bottom, which the section tracking and
// the fixed node positions rely on.
std::vector<QTreeWidgetItem*> AllNodes(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        nodes.push_back(*it);
    }
    return nodes;
}

// The section changes only at the lines or ports node and then holds for the nodes after it.
int NextSection(int section, const QString& text, const QString& linesText, const QString& portsText) {
    if (text == linesText) {
        return 1;
    }
    if (text == portsText) {
        return 2;
    }
    return section;
}

} // namespace

QString NavigationTreeText(const ConfigImage& image, const OptionBlock& options, const BoardLayout& layout,
                           bool alarmBoxMode) {
    QString text;
    for (const Node& node : NodeList(image, options, alarmBoxMode)) {
        text += LinePrefix(node.Level) + Key(node.Kind);
        if (node.Kind == LinesKind) {
            if (image.SystemSettings.MeldgartLock != 0) {
                text += LinePrefix(2) + Key(VirtualLinesKind);
            }
            text += BoardNodes(layout, BoardSlotCount);
        } else if (node.Kind == PortsKind) {
            text += BoardNodes(layout, PortBoardSlots(image));
        }
    }
    return text;
}

QString TranslateNodeNames(const QString& text, const QStringList& keys, const QString* texts,
                           const QString& typeName) {
    QString result;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype cr = text.indexOf(u'\r', start);
        // Each piece ends with its CR, so the LF opens the next piece. A key can therefore stand
        // at position 0 only in the first line, or after a bare CR.
        const qsizetype end = cr < 0 ? text.size() : cr + 1;
        QString line = text.mid(start, end - start);
        start = end;
        int best = -1;
        for (int kind = 0; kind < keys.size(); ++kind) {
            // The longest matching key wins, since a short key may be part of a longer one: with
            // "AB" and "ABC", a line holding "ABC" takes the second. On equal length the lower
            // kind stays.
            if (line.contains(keys[kind]) && (best < 0 || keys[kind].size() > keys[best].size())) {
                best = kind;
            }
        }
        if (best >= 0) {
            const qsizetype at = line.indexOf(keys[best]);
            // Only the key is replaced, so tabs, line break and a "(n) " prefix survive. A line
            // without a key passes unchanged.
            line.replace(at, keys[best].size(), at == 0 ? typeName : texts[best]);
        }
        result += line;
    }
    return result;
}

TreeSelection RememberTreeSelection(QTreeWidget* tree, const QString& linesText, const QString& portsText) {
    const std::vector<QTreeWidgetItem*> nodes = AllNodes(tree);
    if (nodes.empty()) {
        return {};
    }
    // In a tree built from NodeList, node 2 is the system node, or the paths node in alarm box
    // mode. Setting it emits the tree's signals, so a connected handler must not delete items
    // here: the loop below still uses the collected pointers.
    if (tree->currentItem() == nullptr && nodes.size() > 2) {
        tree->setCurrentItem(nodes[2]);
    }
    TreeSelection selection;
    for (QTreeWidgetItem* node : nodes) {
        if (node == tree->currentItem()) {
            selection.Valid = true;
            selection.Text = node->text(0);
            return selection;
        }
        // Advancing after the comparison gives the lines and ports nodes the section before them;
        // RestoreTreeSelection must keep the same order or these nodes would not be found again.
        selection.Section = NextSection(selection.Section, node->text(0), linesText, portsText);
    }
    return {};
}

void RestoreTreeSelection(QTreeWidget* tree, const TreeSelection& selection, const QString& linesText,
                          const QString& portsText) {
    const std::vector<QTreeWidgetItem*> nodes = AllNodes(tree);
    int section = 0;
    for (QTreeWidgetItem* node : nodes) {
        if (selection.Valid && node->text(0) == selection.Text && section == selection.Section) {
            tree->setCurrentItem(node);
            return;
        }
        section = NextSection(section, node->text(0), linesText, portsText);
    }
    // Reached when nothing was remembered or the node is gone; a tree with only a root keeps its
    // current item.
    if (nodes.size() > 1) {
        tree->setCurrentItem(nodes[1]);
    }
}
