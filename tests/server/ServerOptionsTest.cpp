/*
 * Feeds option texts and an options file to the parser and compares the fields, the window title
 * and the screen-log lines that result. Parse resets the global options, puts a mark line into the
 * global screen log, parses, and returns what was logged behind the mark. The title and the fields
 * are then read from the same global options, so they have to be checked before the next Parse.
 * Two tests leave Parse aside for a part that needs another entry point or the return value.
 */
#include "server/ServerOptions.h"

#include "server/AnalogDialing.h"
#include "server/ScreenLog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Has to differ from any line the parser can log, as the search stops at the first line equal to
// it.
const std::string Mark = "-- mark --";

// The screen-log lines written since the mark, oldest first.
std::vector<std::string> LinesSinceMark() {
    // TakeLines gives the newest line first, so the walk goes back in time until the mark, and
    // inserting at the front restores the written order. With several marks the newest one counts.
    std::vector<std::string> lines;
    for (const std::string& line : gScreenLog.TakeLines()) {
        if (line == Mark) {
            break;
        }
        lines.insert(lines.begin(), line);
    }
    return lines;
}

std::vector<std::string> Parse(const std::string& text) {
    // Without the reset, values of an earlier text would stay, and an option that may be given
    // just once would be refused.
    ResetServerOptions(gServerOptions);
    ShowLogLine(Mark);
    ParseOptions(text, gServerOptions);
    return LinesSinceMark();
}

std::string Title(const std::string& msn, const std::string& number, const std::string& rest) {
    return "QOR URDO V3.29c MSN: <" + msn + "> Number: <" + number + "> " + rest;
}

// The end of the title with default options, for rows whose options do not show there.
const std::string Plain = "Timeout: <90> Logfile: <> Debug <$0> Number-Type <No>";

struct OptionCase {
    std::string Text;
    std::string ExpectedTitle;
    std::vector<std::string> ExpectedLog;
};

// The longest number that is accepted; the row with 23 digits is refused and leaves the number
// empty.
const std::string Digits22 = "1234567890123456789012";

} // namespace

TEST(ParseOptions, TableOfCases) {
    // A refused argument leaves its field at the default and parsing goes on. "/t=30x" gives 30
    // and drops the "x" silently, while "/bx" sets the mask to $18 and reports the "x" as an
    // argument of its own. "/n" counts once: 111 stays and '222' is reported.
    const OptionCase cases[] = {
        {"/m=123C11T", Title("123", "", Plain), {}},
        {"/m0=123C11", Title("", "", Plain), {"Invalid Argument '/m0=123C11'  "}},
        {"/m0=123 /m1=456", Title("123", "", Plain), {}},
        {"/m=1234567890123456789012", Title(Digits22, "", Plain), {}},
        {"/m=12345678901234567890123",
         Title("", "", Plain),
         {"Invalid Argument '/m=12345678901234567890123'  "}},
        {"/m=12C13", Title("", "", Plain), {"Invalid Argument '/m=12C13'  "}},
        {"/bx",
         Title("", "", "Timeout: <90> Logfile: <> Debug <$18> Number-Type <No>"),
         {"Invalid Argument 'x'  "}},
        {"/bb /bk /g", Title("", "", "Timeout: <90> Logfile: <> Debug <$131> Number-Type <No>"), {}},
        {"/t=30x /i /p /d=log/urdo.txt",
         Title("", "", "Timeout: <30> Logfile: <log/urdo.txt> Debug <$0> Number-Type <Yes>"),
         {}},
        {"/n=111 /n=222", Title("", "111", Plain), {"Invalid Argument '222'  "}},
        {"/COM3 /TAPI \"Modem\"",
         Title("", "", Plain),
         {"z.Z nur ein analoges Modem oder TAPI-Port unterstützt! ", "Invalid Argument '\"Modem\"'  "}},
        {"/TAPI \"" + std::string(80, 'a') + "\"", Title("", "", Plain), {"TAPI-Name zu lang "}},
        {"/TAPI \"Modem", Title("", "", Plain), {"Parameter 'TAPI' falsch geschrieben"}},
        {"/initstring=ATZ", Title("", "", Plain), {"kein COM-Port für Modem angegeben "}},
        {"/ModemDSR /COM2 /initstring=ATZ", Title("", "", Plain), {}},
        {"-x", Title("", "", Plain), {"Invalid Argument '-x'  "}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Parse has to run first, because the title is built from the options it fills.
        EXPECT_EQ(Parse(c.Text), c.ExpectedLog);
        EXPECT_EQ(BuildWindowTitle(gServerOptions), c.ExpectedTitle);
    }
}

TEST(ParseOptions, FieldsBehindTheTitle) {
    Parse("/m=123C11T /m2=77c10 /n=999 /DigInt=00 /AnaNat=0 /initstring=ATZ /ModemPreInit=AT /COM4");
    const MsnEntry& entry0 = gServerOptions.Msn[0];
    EXPECT_EQ(entry0.Number, "123");
    EXPECT_EQ(entry0.Class, 11);
    EXPECT_EQ(entry0.TypeLetter, 'T');
    EXPECT_EQ(gServerOptions.Msn[2].Number, "77");
    EXPECT_EQ(gServerOptions.Msn[2].Class, 10);
    // Class 11 belongs to slot 2 and class 10 to slot 1. "/n=999" comes later in the text, but
    // fills only slots that have no number of their own: 0 and 1 get 999, and slot 2 keeps 123.
    EXPECT_EQ(gServerOptions.OwnNumber[2], "123") << "an upper-case C also sets the class's own number";
    EXPECT_EQ(gServerOptions.OwnNumber[1], "999") << "a lower-case c does not";
    EXPECT_EQ(gServerOptions.OwnNumber[0], "999");
    EXPECT_EQ(gServerOptions.DialPrefix[DigInt], "00");
    EXPECT_EQ(gServerOptions.DialPrefix[AnaNat], "0");
    // The parser adds CR LF to both modem strings.
    EXPECT_EQ(gServerOptions.ModemInitString, "ATZ\r\n");
    EXPECT_EQ(gServerOptions.ModemPreInitString, "AT\r\n");
    EXPECT_EQ(gServerOptions.ModemComPort, 4);

    Parse("/TAPI \"" + std::string(80, 'a') + "\" /COM2");
    // A name of 80 characters is reported as too long, yet its first 79 are kept, which is enough
    // to keep the COM port out.
    EXPECT_EQ(gServerOptions.TapiLineName, std::string(79, 'a'));
    EXPECT_EQ(gServerOptions.ModemComPort, -1) << "a TAPI name keeps /COM out";
    // The same two options the other way round: whichever comes first wins.
    Parse("/COM3 /TAPI \"Modem\"");
    EXPECT_EQ(gServerOptions.ModemComPort, 3);
    EXPECT_EQ(gServerOptions.TapiLineName, "");

    ResetServerOptions(gServerOptions);
    // The result does not tell whether the text was valid: "/p" is accepted without an error line
    // and still gives false.
    EXPECT_FALSE(ParseOptions("/p", gServerOptions));
    EXPECT_TRUE(ParseOptions("/ModemDSR", gServerOptions));
}

TEST(ParseOptions, OptionsFileLines) {
    TempDir dir;
    // A line is read in pieces of at most 79 characters: "/d=" and 76 a's make the first piece,
    // and the "x" left over is parsed as an argument by itself. The "/bb" behind it is still read.
    const std::string longLine = "/d=" + std::string(76, 'a') + "x"; // 80 characters
    TempDir::WriteFile(dir / "Urdo.ini", "# /p\r\n/i\r\n" + longLine + "\n/bb\n");
    ResetServerOptions(gServerOptions);
    ShowLogLine(Mark);
    ReadOptionsFile((dir / "Urdo.ini").string(), gServerOptions);
    EXPECT_FALSE(gServerOptions.DeviceListener) << "'#' lines are comments";
    EXPECT_TRUE(gServerOptions.NumberType) << "CR LF lines";
    EXPECT_EQ(gServerOptions.LogPath, std::string(76, 'a'));
    EXPECT_EQ(gServerOptions.DebugMask, 0x11);
    const std::vector<std::string> expected = {
        "Komandozeile  '" + longLine.substr(0, 79) + "'  möglicherweise zu lang ",
        "Invalid Argument 'x'  ",
    };
    EXPECT_EQ(LinesSinceMark(), expected);
    EXPECT_FALSE(ReadOptionsFile((dir / "missing.ini").string(), gServerOptions));
}

TEST(ParseOptions, ServerInfoLines) {
    Parse("/m=123C11T /m3=55 /n=7 /t=60");
    // A second mark hides whatever the parsing logged.
    ShowLogLine(Mark);
    LogServerInfo(gServerOptions);
    // Entries without a number are left out, here 1 and 2. Type $54 is the letter 'T' in hex. MSN
    // 3 gives no class and shows 2, and its outgoing number comes from "/n", while class 11 has
    // its own from the upper-case C.
    const std::vector<std::string> expected = {
        "QOR URDO V3.29c ",
        "MSN 0 (kommend): <123> Cip:11 Typ $54 ATln gehend: <123> ",
        "MSN 3 (kommend): <55> Cip: 2 Typ $0 ATln gehend: <7> ",
        "Timeout: <60> Logfile: <> Debug <$0> Number-Type <No>",
    };
    EXPECT_EQ(LinesSinceMark(), expected);
}

TEST(ParseOptions, TtyPathNamesTheDeviceOfAComPort) {
    // Each error line quotes the whole rest of the text, yet parsing resumes at the next argument,
    // so three bad options give three ever shorter lines. Refused are an option with no port
    // number, an empty path and port 0.
    EXPECT_EQ(Parse("/tty3=/dev/pts/7 /tty12=/tmp/line /tty=/x /tty4= /tty0=/y"),
              (std::vector<std::string>{"Invalid Argument '/tty=/x /tty4= /tty0=/y'  ",
                                        "Invalid Argument '/tty4= /tty0=/y'  ", "Invalid Argument '/tty0=/y'  "}));
    EXPECT_EQ(gServerOptions.TtyPath, (std::map<int, std::string>{{3, "/dev/pts/7"}, {12, "/tmp/line"}}));
    EXPECT_EQ(ComPortPath(3), "/dev/pts/7");
    // Serial devices count from 0, so port 2 is ttyS1. Port 17 is the first USB device.
    EXPECT_EQ(ComPortPath(2), "/dev/ttyS1") << "without the option: the system's device of the number";
    EXPECT_EQ(ComPortPath(17), "/dev/ttyUSB0");
    // Only the full device form with a number is understood. It goes through the same table, so 12
    // finds the path given by "/tty12".
    EXPECT_EQ(ComPortPathOf("\\\\.\\COM12"), "/tmp/line");
    EXPECT_EQ(ComPortPathOf("\\\\.\\COM"), "");
    EXPECT_EQ(ComPortPathOf("COM3"), "");
}
