/*
 * Maps Linux serial devices to COM names and back, then lists the ports found in a directory laid
 * out like the kernel's tty class. The directory is a temporary one, so the result does not depend
 * on the machine.
 */
#include "common/SerialPortNames.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(SerialPortNames, DeviceBlocksBothWays) {
    struct Case {
        const char* device;
        const char* com;
    };
    // Each device family owns sixteen numbers: ttyS starts at COM1, ttyUSB at COM17 and ttyACM at
    // COM33. ttyUSB15 is therefore 17 + 15 = COM32, and index 16 must be refused or it would run
    // into the next family.
    const Case cases[] = {
        {"ttyS0", "COM1"},     {"ttyS15", "COM16"},  {"ttyUSB0", "COM17"},
        {"ttyUSB15", "COM32"}, {"ttyACM0", "COM33"}, {"ttyACM15", "COM48"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComPortName(c.device), c.com);
        EXPECT_EQ(ComPortDevice(c.com), std::string("/dev/") + c.device);
    }
    for (const char* device : {"ttyS16", "ttyUSB16", "ttyACM", "ttyS1a", "tty0", "ttyAMA0", "console"}) {
        EXPECT_EQ(ComPortName(device), "") << device;
    }
    for (const char* name : {"COM0", "COM49", "COM", "COM1x", "com1", "LPT1"}) {
        EXPECT_EQ(ComPortDevice(name), "") << name;
    }
}

TEST(SerialPortNames, ListsPortsThatExist) {
    TempDir ttyClass;
    // A null type leaves the type file out, which is not the same as a type of 0.
    const auto entry = [&](const std::string& name, const char* type) {
        std::filesystem::create_directory(ttyClass / name);
        if (type) {
            TempDir::WriteFile(ttyClass / name / "type", type);
        }
    };
    entry("ttyS0", "4\n");
    entry("ttyS1", "0\n"); // no UART behind it
    // A ttyS entry without a type is left out, whereas USB and ACM entries are listed without one.
    entry("ttyS2", nullptr);
    entry("ttyS10", "4\n");
    entry("ttyUSB0", nullptr);
    entry("ttyACM1", nullptr);
    entry("tty1", nullptr);
    entry("ptmx", nullptr);
    EXPECT_EQ(ListSystemComPorts(ttyClass.Path()),
              (std::vector<std::string>{"COM1", "COM11", "COM17", "COM34"}));
    EXPECT_EQ(ListSystemComPorts(ttyClass / "missing"), std::vector<std::string>{});
}
