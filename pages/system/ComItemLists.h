#pragma once

#include <optional>
#include <vector>

// What a serial port (COM2, COM3, COM4) of the device is used for; an item of its combo box.
enum class ComUse { None = 0, Modem = 1, Serial = 2, IoBus = 3, Panel = 4 };

// The uses each COM combo box offers, in item order.
struct ComItemLists {
    std::vector<ComUse> Com2;
    std::vector<ComUse> Com3;
    std::vector<ComUse> Com4;
};

// The lists for the configuration type, the device family and the panel port (0 none, 2, 3 or 4).
ComItemLists ComListsFor(int configType, int deviceFamily, int panelComPort);

// The use a stored function code stands for; none for a code above 8.
std::optional<ComUse> ComUseOfFunction(int function);

struct ComCodes {
    int Function = 0;
    int Baud = 0;
};

// The function and baud codes port 2, 3 or 4 stores for its use. `s1Item` is the item of the bus
// size box, `baudItem` that of the port's baud box, `panelFunction` 6 (Hager or Daitem), 7 (VdS 2465)
// or 0 (no panel type chosen: the codes stay as they are, none returned).
std::optional<ComCodes> ComCodesOfUse(ComUse use, int port, int configType, int s1Item, int baudItem,
                                      int panelFunction);

// Families whose device has fixed serial ports.
inline bool IsFixedComFamily(int deviceFamily) {
    return deviceFamily == 2 || deviceFamily == 3;
}
