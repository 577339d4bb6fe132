// A whole service session against the device simulator answering from a service script: the
// view shows the system information, the texts and the status the script's records carry, and
// the simulator's request log holds the session's requests in order.
#include "service/Framehlpdsk.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/service/ServiceViewFixture.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/ServiceScript.h"
#include "tools/pageshots/LayoutCheck.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// 7 March 2011 14:03:55 on the device's clock.
constexpr std::uint32_t DeviceClock = 1299506635;

// Builds the simulator's script for one session: each line pairs a request pattern with the reply
// bytes. The values put in here are the ones the tests below expect on screen, so a changed offset
// or text has to be changed in both places.
std::string ScriptText() {
    RecordBytes info(96, 0);
    info.Put(1, {1}).Text(7, "Musterbank").Text(67, "00012345");
    // The clock goes in with its low byte first: 1299506635 is 0x4D74E5CB, so bytes 3 to 6 become
    // CB E5 74 4D.
    for (std::size_t i = 0; i < 4; ++i) {
        info.Bytes[3 + i] = static_cast<std::uint8_t>(DeviceClock >> (8 * i));
    }
    info.Put(77, {2, 1}); // slot 0 a 15-line board, slot 1 an 8-line board

    RecordBytes lines(244, 1);
    // The reply covers three texts from number 0, packed one after another with a zero byte behind
    // each. The explicit length 16 (8 + 4 + 4) is needed because a string built from the bare
    // literal would end at the first zero, after "Eingang". The umlaut is the single byte FC.
    lines.Put(1, {1, 0, 3}).Text(4, std::string("Eingang\0Tor\0T\xFCr\0", 16));

    RecordBytes status(183, 2);
    status.Put(2, {0x1E});                    // supervised, mains, battery, clock
    status.Put(3, {0x05});                    // both manual key states 1
    // The low digits of 0x53 and 0x54 match the kinds 3 and 4 the first test expects in Path1Kind
    // and Path2Kind.
    status.Put(8, {80, 0x53, 0, 0x54, 0x00}); // GSM level 80; path 1 GSM good, path 2 IP good
    status.Put(21, {10, 1, 2, 3}).Put(49, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    // On the usual GSM signal scale 31 stands for -113 + 2 * 31 = -51 dBm, the value the tests
    // wait for in L_dBm.
    status.Put(57, {31, 1}).Text(60, "Funknetz");

    std::ostringstream script;
    script << "# the service session of the end-to-end test\n";
    script << "2Q 03 =>"
           << "2q" << Hex(info.Bytes) << "\n";
    // The fuller pattern is listed ahead of the shorter one, which has no start number and so also
    // covers the follow-up request 2Q 04 01 03. That reply carries start 3 and count 0, which ends
    // the reading of the line texts.
    script << "2Q 04 01 00 => 2q" << Hex(lines.Bytes) << "\n";
    script << "2Q 04 01 => 2q 01 01 03 00   # no more line texts\n";
    script << "2Q 04 00 => 2q 01 00 00 00\n";
    script << "2Q 04 02 => 2q 01 02 00 00\n";
    script << "2Q 05 01 => 2q" << Hex(status.Bytes) << "\n";
    for (std::uint8_t number = 0; number < 8; ++number) {
        RecordBytes destination(108, 5);
        // Byte 2 holds the destination's own number, or 255 for an unused entry. Numbers 1, 4 and
        // 7 leave remainder 1 and become unused, so five of the eight remain: 0, 2, 3, 5 and 6.
        // The unused ones still carry a name and an address, so a list filtered by empty names
        // would show too many.
        destination.Put(1, {0}).Put(2, {static_cast<std::uint8_t>(number % 3 == 1 ? 255 : number)});
        destination.Text(3, "NSL " + std::to_string(number)).Text(24, "10.0.0." + std::to_string(number));
        // The cast to int matters: a uint8_t would go into the stream as a character, not as a
        // digit.
        script << "2Q 08 0" << int(number) << " => 2q" << Hex(destination.Bytes) << "\n";
    }
    return script.str();
}

class ScriptedServiceSession : public ServiceSessionFixture {
protected:
    // The device holds a configuration of type 3 (IP and GSM) with the IP path in use.
    devsim::DeviceOptions Device() {
        CreateDocument(3);
        SetFieldText(form->WorkingImage.SystemName, "Geraet");
        form->WorkingImage.IpPathBlock.TcpFctActive = 1;
        // The last digit of 0xB003 repeats the configuration type 3 chosen above, as
        // DestinationPaths does with 0xB000 | configType. Change the two together.
        return DeviceHoldingTheDocument(0x0000B003, ScriptText());
    }
    // Reads the file afresh at each call, so a wait that polls it sees requests logged in the
    // meantime.
    std::string Log() const { return TempDir::ReadFile(dir / "requests.log"); }
    // Matches whole lines only: "2Q 04 01" is not found in "2Q 04 01 03". The newline put in front
    // lets the first line of the log match too, and a last line without its newline does not count
    // yet.
    bool Logged(const std::string& line) const {
        return ("\n" + Log()).find("\n" + line + "\n") != std::string::npos;
    }
};

TEST_F(ScriptedServiceSession, ShowsSystemInformationTextsAndStatus) {
    Connect(Device());
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    ASSERT_TRUE(WaitProcessingEvents([&] { return Logged("2Q 05 01 01"); }, 20000)) << Log();
    // The log only proves that the status request arrived. The label proves that the reply was
    // read and shown, so the checks below must wait for both.
    ASSERT_TRUE(WaitProcessingEvents([&] { return frame.Get<QLabel>("L_dBm")->text() == "-51"; })) << Log();

    // The requests in the session's order, as the simulator got them.
    const std::string order = "\n" + Log();
    std::size_t at = 0;
    for (const char* line :
         {"2Q 03", "2Q 04 01 00", "2Q 04 01 03", "2Q 04 00 00", "2Q 04 02 00", "2Q 05 01 01"}) {
        const std::size_t found = order.find(std::string("\n") + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << " after byte " << at << " in" << order;
        // Moves past the newline in front of the line found but not past the one behind it, which
        // the next search needs as its own leading newline. Other requests may stand in between;
        // only the order is checked.
        at = found + 1;
    }

    // System information.
    EXPECT_EQ(frame.Get<QLabel>("LabelKundeWert")->text(), "Musterbank");
    EXPECT_EQ(frame.Get<QLabel>("LabelSerialNrWert")->text(), "00012345");
    // 1299506635 seconds give 14:03:55 when read as UTC, so the label must show the device's time
    // with no shift to the local zone.
    EXPECT_EQ(frame.Get<QLabel>("LabelTimeWert")->text(), " 7 Mar 2011  14:03:55");
    EXPECT_EQ(ColourOf(frame.Get<QLabel>("ImageLedCfg")), "green");
    EXPECT_EQ(frame.DeviceVersionText, "554");
    QStringList tree;
    // itemBelow steps through the rows as displayed, so boards under a collapsed node would be
    // missing from the list.
    for (QTreeWidgetItem* item = form->TreeViewHlpdsk->topLevelItem(0); item;
         item = form->TreeViewHlpdsk->itemBelow(item)) {
        tree << item->text(0);
    }
    // Board code 2 in slot 0 shows as tree text 26 and code 1 in slot 1 as tree text 25.
    EXPECT_EQ(tree, (QStringList{QString::fromUtf8("Gerät"), "(0) " + form->Texts.TreeTexts[26],
                                 "(1) " + form->Texts.TreeTexts[25]}));
    // Texts.
    EXPECT_EQ(frame.LineTexts[0], "Eingang");
    EXPECT_EQ(frame.LineTexts[1], "Tor");
    EXPECT_EQ(frame.LineTexts[2], QString::fromUtf8("Tür"));
    // Status.
    EXPECT_EQ(frame.Get<QLabel>("LabelSts")->text(), QString::fromUtf8("Angemeldet (Heimatnetz)"));
    EXPECT_EQ(frame.Get<QLabel>("LabelProv")->text(), "Funknetz");
    EXPECT_EQ(frame.Get<QLabel>("LabelinProz")->text(), "80%");
    EXPECT_EQ(frame.Get<QLabel>("LabelIpMac")->text(), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(frame.Get<QLabel>("LabelIpAdr")->text(), "10.1.2.3");
    EXPECT_EQ(ColourOf(frame.Get<QLabel>("ImageLedISDN")), "green");
    EXPECT_EQ(ColourOf(frame.Get<QLabel>("ImageLedNetzSpg")), "green");
    EXPECT_EQ(ColourOf(frame.Get<QLabel>("ImageLedKey")), "green");
    EXPECT_EQ(frame.Path1Kind, 3);
    EXPECT_EQ(frame.Path2Kind, 4);
}

// The page layout check over every panel of the view, as the simulated device fills it.
TEST_F(ScriptedServiceSession, EveryPanelOfTheViewIsWhole) {
    Connect(Device());
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    ASSERT_TRUE(WaitProcessingEvents([&] { return Logged("2Q 05 01 01"); }, 20000)) << Log();
    ASSERT_TRUE(WaitProcessingEvents([&] { return frame.Get<QLabel>("L_dBm")->text() == "-51"; })) << Log();
    QStringList faults;
    int panels = 0;
    for (QTreeWidgetItem* item = form->TreeViewHlpdsk->topLevelItem(0); item;
         item = form->TreeViewHlpdsk->itemBelow(item)) {
        form->TreeViewHlpdsk->setCurrentItem(item);
        // Lets the events caused by the selection run, so that the layout is checked after the
        // view has reacted to it.
        QApplication::processEvents();
        ++panels;
        for (const QString& fault : LayoutFaults(frame)) {
            faults << item->text(0) + ": " + fault;
        }
    }
    // The root and two boards. Without this count an empty tree would pass, as the loop would find
    // no faults.
    EXPECT_EQ(panels, 3);
    EXPECT_EQ(faults, QStringList{}) << faults.join("\n").toStdString();
}

TEST_F(ScriptedServiceSession, TheDestinationQueryAsksForAllEight) {
    Connect(Device());
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    ASSERT_TRUE(WaitProcessingEvents([&] { return Logged("2Q 05 01 01"); }, 20000)) << Log();
    // The system check panel starts the query with destination 0; the view asks for the rest.
    form->SessionCommand(17, 0, 0, {"", "", "", "", ""});
    ASSERT_TRUE(WaitProcessingEvents([&] { return Logged("2Q 08 07"); }, 20000)) << Log();
    auto* list = frame.Get<QComboBox>("CBoxZiel1");
    // The last request is logged before its reply is handled, so the list is read only once no
    // request is outstanding and the five used destinations are in.
    ASSERT_TRUE(WaitProcessingEvents([&] {
        return frame.DestinationRequestCount == 0 && list->count() == 5;
    })) << list->count();
    for (int number = 0; number < 8; ++number) {
        EXPECT_TRUE(Logged("2Q 08 0" + std::to_string(number))) << number;
    }
    EXPECT_EQ(list->itemText(0), "NSL 0");
    EXPECT_EQ(list->itemText(1), "NSL 2");
    EXPECT_EQ(list->itemText(4), "NSL 6");
}

// Destinations on both paths of a device whose configuration uses both: the commissioning list
// offers those of the type's two paths, the system check list those of its packet paths.
struct DestinationCase {
    int ConfigType;
    bool Commissioning; // started by the commissioning button, else by the system check button
    std::vector<QString> CommissioningList;
    std::vector<QString> SystemCheckList;
};

// GoogleTest finds this by the parameter's type, so it must stay in the same namespace as the
// struct. Otherwise a failing case would be named by a dump of raw bytes.
void PrintTo(const DestinationCase& c, std::ostream* out) {
    *out << "type " << c.ConfigType << (c.Commissioning ? " commissioning" : " system check");
}

class DestinationPaths : public ServiceSessionFixture, public testing::WithParamInterface<DestinationCase> {
protected:
    // Scripts only the system information and the destinations. With no status values of its own
    // to look for, the test below waits for the logged request instead of a label.
    static std::string Script() {
        std::string script = "2Q 03 => 2q" + Hex(RecordBytes(96, 0).Put(1, {1}).Bytes) + "\n";
        // The flag becomes bit 0x80 in byte 1 of the record and sets the second destination on
        // another path than the other two. The literal is split after \xFC because the following d
        // is a hex digit and would be taken into the escape.
        const std::vector<std::pair<std::string, bool>> destinations = {{"Leitstelle Nord", false},
                                                                        {"Wachdienst S\xFC"
                                                                         "d",
                                                                         true},
                                                                        {"Zentrale", false}};
        for (std::uint8_t number = 0; number < 8; ++number) {
            RecordBytes record(108, 5);
            // Marks the entry unused first; only numbers 0 to 2 overwrite it, and 3 to 7 stay at
            // 255.
            record.Put(2, {255});
            if (number < destinations.size()) {
                record.Put(1, {static_cast<std::uint8_t>(destinations[number].second ? 0x80 : 0)})
                    .Put(2, {number});
                record.Text(3, destinations[number].first).Text(24, "10.0.0." + std::to_string(number));
            }
            script += "2Q 08 0" + std::to_string(number) + " => 2q" + Hex(record.Bytes) + "\n";
        }
        return script;
    }
    // Switches on the IP, GSM and ISDN paths whatever the type, so the configuration type alone
    // makes the difference between the cases. The settings come before the last line, which hands
    // the document to the device.
    devsim::DeviceOptions Device(int configType) {
        CreateDocument(configType);
        form->WorkingImage.IpPathBlock.TcpFctActive = 1;
        form->WorkingImage.GsmPathBlock.Activ = 1;
        form->WorkingImage.IsdnPathBlock.Protokoll = 1;
        form->WorkingImage.PasswordTable[4].Right[2] = 1;  // commissioning
        form->WorkingImage.PasswordTable[4].Right[12] = 1; // maintenance
        return DeviceHoldingTheDocument(0x0000B000 | static_cast<std::uint32_t>(configType), Script());
    }
    std::string Log() const { return TempDir::ReadFile(dir / "requests.log"); }
};

// Firmware 554: a complete commissioning list opens the system check, whose own query follows and
// leaves the commissioning list as it was.
TEST_P(DestinationPaths, EachListOffersTheDestinationsOfItsPaths) {
    const DestinationCase& c = GetParam();
    Connect(Device(c.ConfigType));
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    ASSERT_TRUE(WaitProcessingEvents([&] { return Log().find("2Q 05 01 01") != std::string::npos; }, 20000))
        << Log();
    const char* start = c.Commissioning ? "ButtonAsInBTest" : "ButtonSysCheck";
    ASSERT_TRUE(WaitProcessingEvents([&] { return frame.Get<QPushButton>(start)->isEnabled(); })) << start;
    // The answer is laid ready before the click, since a message box opened by the click would
    // hold it up until answered.
    dialogs.AnswerMessage(MsgResult::Yes);
    gui::Click(frame.Get<QPushButton>(start));
    // Counts finished rounds of requests by their last one, number 7. The commissioning case needs
    // two, its own and that of the system check which follows; stopping at one would read the
    // lists before the second round.
    const auto queries = [&] {
        const std::string log = Log();
        int count = 0;
        for (auto at = log.find("2Q 08 07"); at != std::string::npos; at = log.find("2Q 08 07", at + 1)) {
            ++count;
        }
        return count;
    };
    ASSERT_TRUE(WaitProcessingEvents([&] { return queries() == (c.Commissioning ? 2 : 1); }, 20000)) << Log();
    ASSERT_TRUE(WaitProcessingEvents([&] { return frame.DestinationRequestCount == 0; }));
    EXPECT_TRUE(frame.Get<QWidget>("PanelSysCheck")->isVisible());
    const auto items = [&frame](const char* name) {
        auto* list = frame.Get<QComboBox>(name);
        std::vector<QString> offered;
        for (int i = 0; i < list->count(); ++i) {
            offered.push_back(list->itemText(i));
        }
        return offered;
    };
    // For the system check cases the expected list is empty: that query must not fill the
    // commissioning list.
    EXPECT_EQ(items("CBoxInbZiel1"), c.CommissioningList);
    EXPECT_EQ(items("CBoxZiel1"), c.SystemCheckList);
}

const QString Nord = "Leitstelle Nord";
// The view must turn the device's single byte FC into the umlaut for this to compare equal.
const QString Sued = QString::fromUtf8("Wachdienst Süd");
const QString Zentrale = "Zentrale";

// Type 3 shows the rule: commissioning offers all three, while the system check drops Sued, whose
// 0x80 puts it on the GSM path. Type 8 is the reverse for the system check and keeps Sued alone,
// and type 9 offers Sued in neither list.
INSTANTIATE_TEST_SUITE_P(
    BothPaths, DestinationPaths,
    testing::Values(DestinationCase{7, false, {}, {Nord, Sued, Zentrale}},
                    DestinationCase{8, false, {}, {Sued}}, DestinationCase{2, false, {}, {Sued}},
                    DestinationCase{9, false, {}, {Nord, Zentrale}},
                    DestinationCase{3, true, {Nord, Sued, Zentrale}, {Nord, Zentrale}},
                    DestinationCase{7, true, {Nord, Sued, Zentrale}, {Nord, Sued, Zentrale}},
                    DestinationCase{8, true, {Nord, Sued, Zentrale}, {Sued}},
                    DestinationCase{9, true, {Nord, Zentrale}, {Nord, Zentrale}}));

} // namespace
