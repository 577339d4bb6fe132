/*
 * Holds the tables of the server window's menu and carries out what is chosen in it.
 * RunMenuCommand looks an id up first among the debug items, which toggle a bit of
 * gServerOptions.DebugMask, and then among the commands, which call a function that prints a list
 * or information.
 */
#include "server/ServerMenu.h"

#include "server/CapiLine.h"
#include "server/ConfiguratorList.h"
#include "server/DeviceConnectionList.h"
#include "server/DeviceTypeList.h"
#include "server/LinkLog.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

namespace {

// An item here needs no row in Commands: RunMenuCommand toggles its DebugBit directly.
constexpr ServerMenuItem DebugItems[] = {
    {40005, "&Transfer (1)", DEBUG_TRANSFER},
    {40006, "L2 &Sicherung (2)", DEBUG_L2},
    {40008, "L2 &Fehler (4)", DEBUG_L2_ERROR},
    {40007, "L3 &Komandos (8)", DEBUG_L3},
    {40002, "L4_&Ablauf (10)", DEBUG_L4},
    {40010, "&Gerät (20)", DEBUG_DEVICE},
    {40009, "&Capi (40)", DEBUG_CAPI},
    {40011, "Ko&nfigurator (100)", DEBUG_CONFIG},
    {40012, "&Modem (200)", DEBUG_MODEM},
    {40018, "Te&rminal (400)", DEBUG_TERMINAL},
    {40019, "Terminal&Voll (800)", DEBUG_TERM_FULL},
    {40020, "&Uhrzeit(1000)", DEBUG_TIME},
};

constexpr ServerMenuItem ListItems[] = {
    {40013, "&Geräteverbindungen", 0},
    {40014, "Geräte&typen", 0},
    {40015, "&Konfiguratoren", 0},
};

constexpr ServerMenuItem HelpItems[] = {
    {40016, "Über &Urdo", 0},
    {40017, "Über &Capi", 0},
};

constexpr ServerMenuPopup Popups[] = {
    {"&Debug", DebugItems},
    {"&Listen", ListItems},
    {"&Hilfe", HelpItems},
};

struct MenuCommand {
    int Id;
    void (*Run)();
};

const MenuCommand Commands[] = {
    {40013, [] { gDeviceConnectionList.Print(); }},
    {40014, PrintDeviceTypes},
    {40015, [] { gConfiguratorList.Print(); }},
    {40016, [] { LogServerInfo(gServerOptions); }},
    {40017, CapiShowInfo},
};

} // namespace

std::span<const ServerMenuPopup> ServerMenuPopups() {
    return Popups;
}

// Keeps 0x800 from being on without 0x400: from $c00, toggling 0x400 gives 0; from 0, toggling
// 0x800 gives $c00. The mask is built in a local and stored once, so other threads see no value in
// between.
std::uint16_t ToggleDebugItem(std::uint16_t bit) {
    std::uint16_t mask = gServerOptions.DebugMask ^ bit;
    if (bit == DEBUG_TERMINAL && (mask & DEBUG_TERMINAL) == 0) {
        mask &= static_cast<std::uint16_t>(~DEBUG_TERM_FULL);
    }
    if (bit == DEBUG_TERM_FULL && (mask & DEBUG_TERM_FULL) != 0) {
        mask |= DEBUG_TERMINAL;
    }
    gServerOptions.DebugMask = mask;
    ServerLog("neuer Debug: $%x\n", unsigned{mask});
    return mask;
}

void RunMenuCommand(int id) {
    for (const ServerMenuItem& item : DebugItems) {
        if (item.Id == id) {
            ToggleDebugItem(item.DebugBit);
            return;
        }
    }
    // An id found in neither table is ignored.
    for (const MenuCommand& command : Commands) {
        if (command.Id == id) {
            command.Run();
            return;
        }
    }
}
