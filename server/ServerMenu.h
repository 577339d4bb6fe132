#pragma once

#include <cstdint>
#include <span>

// The server window's menu (resource 102, "WinUrdoMenu"): pop-ups "Debug", "Listen" and "Hilfe".

inline constexpr int ServerMenuId = 102;
inline constexpr const char* ServerMenuName = "WinUrdoMenu";

struct ServerMenuItem {
    int Id;
    const char* Text;
    std::uint16_t DebugBit; // 0 for the items that are no debug switch
};

struct ServerMenuPopup {
    const char* Title;
    std::span<const ServerMenuItem> Items;
};

std::span<const ServerMenuPopup> ServerMenuPopups();

// Toggles the debug item's bit (switching "Terminal (400)" off also clears 0x800, switching
// "TerminalVoll (800)" on also sets 0x400) and logs the new mask; returns it.
std::uint16_t ToggleDebugItem(std::uint16_t bit);

// Runs the menu command `id`; a debug item toggles its bit.
void RunMenuCommand(int id);
