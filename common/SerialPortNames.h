#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The programs name serial ports "COM1" ... "COM49", as their settings files do. Each kind of tty
// device owns a fixed block of numbers: ttyS0-15 are COM1-16, ttyUSB0-15 COM17-32, ttyACM0-15 COM33-48.

// "ttyUSB0" -> "COM17"; empty for other devices and numbers beyond the block.
std::string ComPortName(std::string_view device);
// "COM17" -> "/dev/ttyUSB0"; empty for a name outside the blocks.
std::string ComPortDevice(std::string_view comName);
// The serial ports the system has, from its tty class folder (a ttyS port only when a UART is behind it),
// as COM names in ascending order.
std::vector<std::string> ListSystemComPorts(const std::filesystem::path& ttyClass = "/sys/class/tty");
