/*
 * Maps tree nodes to configuration pages and creates those pages through registered functions. A
 * node text is split into name and board number, the name's key index selects a NodeAction, and
 * PageRequestOf combines both with the group node above into a request. CreateConfigurationPage
 * then looks up the creator for the request's kind, so registration has to come before the first
 * creation.
 */
#include "shell/PageHosting.h"

#include <array>
#include <map>
#include <utility>

namespace {

constexpr NodeAction Image{PageKind::None, true, false};
constexpr NodeAction NoImage{PageKind::None, false, false};
constexpr NodeAction Board{PageKind::None, false, true};

std::map<PageKind, PageCreator>& PageCreators() {
    // Built on first use, so a registration made during static initialisation in another source
    // file still finds a constructed map.
    static std::map<PageKind, PageCreator> creators;
    return creators;
}

constexpr NodeAction Page(PageKind kind) {
    return {kind, false, false};
}

// Indexed by the tree key index 0..40.
constexpr std::array<NodeAction, 41> NodeActions{{
    Image,                        // 0_Leer
    Page(PageKind::WegISDN),      // 1_ISDN
    Page(PageKind::WegGSM),       // 2_GSM
    Page(PageKind::WegX31),       // 3_X31
    NoImage,                      // 4_ISDNGPRS
    Page(PageKind::WegIP),        // 5_TCP
    Image,                        // 6_IPGSM
    NoImage,                      // 7_IPGPRS
    Page(PageKind::WegPSTN),      // 8_ANALOG
    NoImage,                      // 9_ANALOGGSM
    NoImage,                      // 10_ANALOGIP
    Page(PageKind::WegGSM),       // 11_GPRS
    Page(PageKind::WegUMTS),      // 12_UMTS
    Page(PageKind::System),       // 13_System
    Page(PageKind::PPP),          // 14_PPP
    Image,                        // 15_Weg
    Page(PageKind::Ziele),        // 16_Ziele
    Page(PageKind::Kunde),        // 17_Knd
    Page(PageKind::SysMeldg),     // 18_SysMeld
    Page(PageKind::Routine),      // 19_Routine
    Page(PageKind::StoerrufKWOD), // 20_StoerRufKWOD
    Page(PageKind::Passwort),     // 21_Pwd
    Page(PageKind::Fernzugang),   // 22_FernZu
    Image,                        // 23_Linien
    Image,                        // 24_Port
    Board,                        // 25_OWB
    Board,                        // 26_RUJ
    Board,                        // 27_DAV
    Board,                        // 28_PYV4
    Board,                        // 29_PYV4EM
    Board,                        // 30_MIW1
    Board,                        // 31_MIW3
    Board,                        // 32_GMAT
    Board,                        // 33_GMAABI
    Page(PageKind::Linie),        // 34_VIRTDEV
    Board,                        // 35_GMA7405
    Page(PageKind::EinzelMelder), // 36_GMAABIEINZEL
    Board,                        // 37_RUJ_BYD
    Board,                        // 38_GMAVDS
    Board,                        // 39_ZAJ
    Page(PageKind::VXR),          // 40_VXR
}};

} // namespace

// Expects the prefix at the very start: "(12) Name" has its closing bracket at 3, so the name
// starts at 5 and the number is the two characters from 1. A number that does not parse gives 0.
TreeNodeText SplitTreeNodeText(const QString& text) {
    if (!text.contains('(') || !text.contains(')')) {
        return {text, 0};
    }
    const qsizetype close = text.indexOf(')');
    return {text.mid(close + 2), text.mid(1, close - 1).toInt()};
}

std::optional<NodeAction> NodeActionOf(int keyIndex) {
    // Checked before the cast, since a negative index would become a huge unsigned one.
    if (keyIndex < 0 || keyIndex >= static_cast<int>(NodeActions.size())) {
        return std::nullopt;
    }
    return NodeActions[static_cast<std::size_t>(keyIndex)];
}

PageRequest PageRequestOf(int keyIndex, const NodeAction& action, int group, int boardNumber) {
    PageRequest request{action.Kind, keyIndex, 0, 0, 0, 0};
    // The virtual lines node has a fixed page, so it takes only the board kind and leaves the
    // board number at 0.
    if (keyIndex == TreeKeyVirtualLines) {
        request.BoardKind = TreeKeyVirtualLines;
    } else if (action.BoardNode) {
        // The same board opens different pages: key 25 under group 24 requests Ports, under group
        // 23 Linie, and under another group no page. Board kind and number are filled in either
        // way.
        request.Kind = group == TreeKeyPorts   ? PageKind::Ports
                       : group == TreeKeyLines ? PageKind::Linie
                                               : PageKind::None;
        request.BoardKind = keyIndex;
        request.BoardNumber = boardNumber;
    }
    return request;
}

void RegisterConfigurationPage(PageKind kind, PageCreator creator) {
    PageCreators()[kind] = std::move(creator);
}

PageFrame* CreateConfigurationPage(PageHost& owner, const PageRequest& request) {
    const auto found = PageCreators().find(request.Kind);
    // An empty function counts as not registered, because calling it would throw
    // std::bad_function_call.
    return found == PageCreators().end() || !found->second ? nullptr : found->second(owner, request);
}
