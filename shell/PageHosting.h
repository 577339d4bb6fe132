#pragma once

#include <optional>

class PageFrame;
class TMainForm;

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

// Empty for a key index outside 0..40.
std::optional<NodeAction> NodeActionOf(int keyIndex);

// The page request of a node; `group` is the key index of the group node last seen above a board node.
PageRequest PageRequestOf(int keyIndex, const NodeAction& action, int group, int boardNumber);

// Creates the page of the classes that exist; null for the others.
PageFrame* CreateConfigurationPage(TMainForm& owner, const PageRequest& request);
