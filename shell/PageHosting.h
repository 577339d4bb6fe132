#pragma once

#include <QString>

#include <functional>
#include <optional>

class PageFrame;
class PageHost;

// The configuration pages a tree node can show.
enum class PageKind {
    None,
    WegISDN,
    WegGSM,
    WegX31,
    WegIP,
    WegPSTN,
    WegUMTS,
    System,
    PPP,
    Ziele,
    Kunde,
    SysMeldg,
    Routine,
    StoerrufKWOD,
    Passwort,
    Fernzugang,
    Linie,
    Ports,
    EinzelMelder,
    VXR,
};

// A page with the arguments of its constructor.
struct PageRequest {
    PageKind Kind = PageKind::None;
    int KeyIndex = 0;
    int VirtualLine = 0;
    int BoardKind = 0;
    int BoardNumber = 0;
    int Mode = 0;
};

// What entering a tree node does, by its key index.
struct NodeAction {
    PageKind Kind = PageKind::None; // None: no page
    bool ShowImage = false;         // without a page: ImageMain shown (else hidden)
    bool BoardNode = false;         // the page depends on the group node above it
};

inline constexpr int TreeKeyLines = 23;
inline constexpr int TreeKeyPorts = 24;
inline constexpr int TreeKeyVirtualLines = 34;

// A node's text without its board prefix "(n) " and the board number n (0 without a prefix).
struct TreeNodeText {
    QString Text;
    int BoardNumber = 0;
};
TreeNodeText SplitTreeNodeText(const QString& text);

// Empty for a key index outside 0..40.
std::optional<NodeAction> NodeActionOf(int keyIndex);

// The page request of a node; `group` is the key index of the group node last seen above a board node.
PageRequest PageRequestOf(int keyIndex, const NodeAction& action, int group, int boardNumber);

// Builds the page of a request, owned by the main window.
using PageCreator = std::function<PageFrame*(PageHost& owner, const PageRequest& request)>;

// The shell cannot link the page libraries, so each pages folder registers its page classes here
// with one registration function of its own (pages/system: RegisterSystemPages, pages/paths:
// RegisterPathPages, ...), declared in the folder's header and called by RegisterConfigurationPages
// (pages/Pages.cpp), which the program and the page screenshot tool run before any page is created.
// A page test calls its folder's function. A later registration of a kind replaces the earlier one.
void RegisterConfigurationPage(PageKind kind, PageCreator creator);

// Creates the registered page of the request's kind; null for a kind without one.
PageFrame* CreateConfigurationPage(PageHost& owner, const PageRequest& request);
