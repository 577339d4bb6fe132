// The service requests as the device receives them, with payloads built from the request tables.

#include "link/proto/Geraetebefehle.h"
#include "tests/link/SessionLoopback.h"
#include "tools/devsim/IdentificationRecord.h"
#include "tools/devsim/ServiceScript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace linktest;
namespace G = Geraetebefehle;
using Bytes = std::vector<std::uint8_t>;

// A 54-byte HDREQ_PWD_FCT: type 2, group, sub-code, the password from byte 3, then the rest.
Bytes PasswordFunction(std::uint8_t group, std::uint8_t subCode, std::string_view password, std::uint8_t flag,
                       std::uint8_t subAgain, std::initializer_list<std::pair<int, std::uint8_t>> at = {}) {
    // Bytes that are not set below are expected to be 0, so a comparison also catches a value
    // written to the wrong place.
    Bytes bytes(54, 0);
    bytes[0] = 2;
    bytes[1] = group;
    bytes[2] = subCode;
    // The password has bytes 3 to 31, as byte 32 is the flag. The longest one used here, 28
    // characters, fills bytes 3 to 30 and leaves a zero behind it.
    std::copy(password.begin(), password.end(), bytes.begin() + 3);
    bytes[32] = flag;
    bytes[33] = subAgain;
    // These values are written last and would replace the fields above. The offsets must be below
    // 54.
    for (const auto& [offset, value] : at) {
        bytes[static_cast<std::size_t>(offset)] = value;
    }
    return bytes;
}

// Requests are made through the session and compared as the payload that arrives at the device.
// The device stays mute, so no answer sets off further requests, and the test clock stands still
// after StartIdle, so no supervision period runs out and no repeated frame can be taken for the
// next request.
class ServiceRequests : public SessionLoopback {
protected:
    // A device that records without answering; the session holds the identity of a device of
    // that version, with the link up.
    void StartIdle(int major = 5, int minor = 54) {
        DeviceOptions options = DirectDevice();
        options.Mute = true;
        options.Identity.VersionMajor = static_cast<std::uint8_t>(major);
        options.Identity.VersionMinor = static_cast<std::uint8_t>(minor);
        Start(options, 3);
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        // The mute device gets the first request and leaves it unanswered, so the session would
        // never learn the identity by itself. It is handed in directly on the next line, and
        // requests that depend on the version can then be built.
        ASSERT_TRUE(WaitForCommands("0% "));
        owner_->Session->StoreIdentification(devsim::IdentificationRecord(options.Identity));
    }
    // The payload of the next frame the device receives.
    Bytes NextPayload(const std::function<void()>& send) {
        // The count is taken before sending and is also the index of the first new frame: with one
        // frame received so far, the new one is frames[1].
        const std::size_t before = device_->Received().size();
        send();
        EXPECT_TRUE(WaitProcessingEvents([&] {
            QCoreApplication::processEvents();
            return device_->Received().size() > before;
        }));
        const auto frames = device_->Received();
        // A timeout has already failed the expectation above; the empty result only avoids reading
        // past the end. An empty payload can also be a real result, as for the unknown request
        // type.
        return frames.size() > before ? frames[before].Payload : Bytes{};
    }
};

TEST_F(ServiceRequests, PayloadsFollowTheRequestTables) {
    // These words feed the flexible event row. Word 3 is 5 and gives byte 37 the value 4, word 7
    // is 0x7F and is cut to 0x3F for byte 50, and bit 0 of word 9 becomes 0x80 in byte 51.
    host_.MaintenanceWords = {1, 0, 3, 5, 9, 11, 0, 0x7F, 0, 1, 0, 0};
    StartIdle();
    Cfg_Daten_Fkt& session = *owner_->Session;
    // The two numbers are the group and sub-code for type 2. Other types place them differently:
    // type 4 sends the second number before the first, and type 3 sends neither.
    struct Row {
        const char* Name;
        int Type;
        int First;
        int Second;
        QStringList Texts;
        Bytes Expected;
    };
    // Numbers of two bytes go low byte first: 1000 is 0x03E8 and gives 0xE8, 0x03, and the debug
    // mask 258 gives 0x02, 0x01. A ping without a length gets 32. Byte 33 repeats the sub-code in
    // groups 5, 7 and 8 but stays 0 in the rows for groups 1 and 10. The status request takes an
    // empty or unreadable text as 1 and only "0" as 0.
    const Row rows[] = {
        {"ping", 2, 7, 21, {"geheim", "10.0.0.7", ""},
         PasswordFunction(7, 21, "geheim", 1, 21, {{34, 10}, {35, 0}, {36, 0}, {37, 7}, {38, 0x20}, {39, 0}})},
        {"ping with length 1000", 2, 7, 21, {"", "192.168.1.250", "1000"},
         PasswordFunction(7, 21, "", 1, 21, {{34, 192}, {35, 168}, {36, 1}, {37, 250}, {38, 0xE8}, {39, 0x03}})},
        {"reset", 2, 1, 4, {"pw"}, PasswordFunction(1, 4, "pw", 1, 0)},
        {"group 10 keeps byte 33", 2, 10, 4, {"pw"}, PasswordFunction(10, 4, "pw", 1, 0)},
        {"group 8", 2, 8, 3, {"pw", "77"}, PasswordFunction(8, 3, "pw", 1, 3, {{34, 77}})},
        {"password cut at 28", 2, 4, 0, {QString(40, 'x')}, PasswordFunction(4, 0, std::string(28, 'x'), 1, 0)},
        {"INBCHK_VB_ZIEL", 2, 5, 16, {"pw", "3", "4"}, PasswordFunction(5, 16, "pw", 1, 16, {{34, 3}, {35, 4}})},
        {"INBCHK_EVT", 2, 5, 17, {"pw", "1", "x", "9"},
         PasswordFunction(5, 17, "pw", 1, 17, {{34, 1}, {35, 0}, {36, 9}})},
        {"INBEVT", 2, 5, 0, {"3", "7", "9"}, PasswordFunction(5, 0, "3", 1, 0, {{34, 3}, {35, 7}, {36, 9}})},
        // Line element: 34-37 from words 0-3 (word 3 - 1 for the NSL way), 46/47 words 4/5,
        // byte 50 bits 0-5 of word 7, byte 51 bit 7 = bit 0 of word 9.
        {"INBCHK_EVT_FLEX line", 2, 5, 19, {"pw"},
         PasswordFunction(5, 19, "pw", 1, 19,
                          {{34, 1}, {35, 0}, {36, 3}, {37, 4}, {46, 9}, {47, 11}, {50, 0x3F}, {51, 0x80}})},
        {"HDREQ_CHECK_RECHT", 0, 9, 9, {}, {0}},
        {"HDREQ_HISTORY", 1, 7, 9, {}, {1, 7, 0, 0, 0}},
        {"HDREQ_SYSTEM_INFO", 3, 0, 0, {}, {3}},
        {"HDREQ_TEXT index 5 of the lines", 4, 5, 1, {}, {4, 1, 5}},
        {"HDREQ_STATUS_INFO empty text", 5, 0, 0, {""}, {5, 0, 1}},
        {"HDREQ_STATUS_INFO not a number", 5, 1, 0, {"ab"}, {5, 1, 1}},
        {"HDREQ_STATUS_INFO 0", 5, 0, 0, {"0"}, {5, 0, 0}},
        {"HDREQ_SIMULATION", 6, 2, 3, {"4"}, {6, 2, 3, 4, 0}},
        {"HDREQ_CONSOLE", 7, 1, 0, {}, {7, 1}},
        {"HDREQ_ZIELE", 8, 6, 0, {}, {8, 6}},
        {"HDREQ_DEBUG", 9, 3, 0, {"258"}, {9, 0, 3, 0x02, 0x01}},
        {"HDREQ_GPRS_PPP_DISC", 10, 1, 1, {}, {10}},
        {"HDREQ_VPN", 11, 1, 0, {}, {11, 1}},
        {"HDREQ_ZAJ_MESS", 12, 1, 2, {}, {12, 1, 2}},
        {"unknown type", 13, 1, 2, {}, {}},
    };
    // The rows share one session. Each waits for its own frame before the next is sent, so a
    // payload cannot be credited to the wrong row. An unknown type still sends a frame, with
    // nothing in it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(NextPayload([&] { session.SendHelpdeskRequest(row.Type, row.First, row.Second, row.Texts); }),
                  row.Expected);
    }
    // The text follows the two numbers and is filled up with zeros to a fixed width.
    EXPECT_EQ(NextPayload([&] { session.SendHelpCall(1, 2, "Hilfe"); }),
              (Bytes{1, 2, 'H', 'i', 'l', 'f', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(session.StateCode(), Cfg_Daten_Fkt::StateHelpCall);
    // The device controls of the main window, from their texts.
    EXPECT_EQ(NextPayload([&] { session.SendFrame(G::Clock(G::ClockFromText("08:05:09 24.12.2010"))); }),
              (Bytes{0x0A, 0x0C, 0x18, 0x08, 0x05, 0x09}));
    // The state byte is inverted: switching on sends 0, switching off sends 1.
    EXPECT_EQ(NextPayload([&] { session.SendFrame(G::SwitchRequest(3, true)); }), (Bytes{3, 0}));
    EXPECT_EQ(NextPayload([&] { session.SendFrame(G::SwitchRequest(3, false)); }), (Bytes{3, 1}));
}

TEST_F(ServiceRequests, FlexibleEventOfARoutineCallAndTheVersionFlag) {
    // Words 0 to 2 go to bytes 34 to 36. Word 5 is 0x1B, of which the low four bits give 0x0B, and
    // bit 0 of word 7 becomes 0x80. Word 3 is 5 here and still leaves byte 37 at 0.
    host_.MaintenanceWords = {2, 1, 3, 5, 9, 0x1B, 0, 0x01, 0, 0, 0, 0};
    // With version 4.49 the flag in byte 32 is expected to be 0, where 5.54 gives 1.
    StartIdle(4, 49);
    // Byte 37 stays 0 off the NSL way; byte 48 bits 0-3 of word 5, byte 49 bit 7 = bit 0 of word 7.
    EXPECT_EQ(NextPayload([&] { owner_->Session->SendHelpdeskRequest(2, 5, 19, {"pw"}); }),
              PasswordFunction(5, 19, "pw", 0, 19, {{34, 2}, {35, 1}, {36, 3}, {48, 0x0B}, {49, 0x80}}));
}

TEST_F(ServiceRequests, ATextThatMustBeANumberStopsTheRequestAndIsShown) {
    StartIdle();
    // Each row has one text that is not a number in a place that needs one. An empty text counts
    // as such for the target in the third row, although the ping accepts an empty length.
    const struct {
        int Type, First, Second;
        QStringList Texts;
    } rows[] = {
        {9, 3, 0, {"ff"}},                  // debug mask
        {2, 7, 26, {"pw", "1", "zwei"}},    // SYSCHK_IP_PING_ZIEL
        {2, 5, 16, {"pw", "", "4"}},        // INBCHK_VB_ZIEL
        {2, 5, 0, {"4", "1", "x"}},         // INBEVT
    };
    for (const auto& row : rows) {
        // Cleared for each row, so that the count of one box belongs to this request alone.
        host_.Events.clear();
        owner_->Session->SendHelpdeskRequest(row.Type, row.First, row.Second, row.Texts);
        EXPECT_EQ(host_.Boxes().size(), 1);
    }
    // The next request is the first the device gets after the refused ones.
    const std::size_t before = device_->Received().size();
    EXPECT_EQ(NextPayload([&] { owner_->Session->SendHelpdeskRequest(7, 1, 0); }), (Bytes{7, 1}));
    // A frame from a refused request that was still on its way would be the first new one and
    // would raise the count by two.
    EXPECT_EQ(device_->Received().size(), before + 1);
}

// A service session against the simulator's service replies.
class ServiceReplies : public SessionLoopback {
protected:
    bool Wait(const std::function<bool()>& condition) {
        return WaitProcessingEvents([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    // The version has to be in the options before the device is started, as it reports it in its
    // answer. Unlike the mute device above, this one answers, so after the connect wait the
    // session goes on to the login by itself.
    void StartJob(DeviceOptions options, int job, int major, int minor) {
        options.Identity.VersionMajor = static_cast<std::uint8_t>(major);
        options.Identity.VersionMinor = static_cast<std::uint8_t>(minor);
        host_.Facts.ConfigType = 1;
        Start(options, job);
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    // Texts shown per table (0 ports, 1 lines, 2 virtual lines), in reading order.
    QString TextsRead() const {
        // Calls in a row for the same table are added up, and a change of table closes the entry.
        // A table that was read again later would appear twice, so the result shows the order as
        // well as the counts, as in "1:256 0:128 2:32".
        QString out;
        int table = -1;
        int count = 0;
        for (const QString& call : host_.View.Calls.filter("ShowText:")) {
            // The prefix "ShowText:" has 9 characters. Of the numbers after it, the first is the
            // table and the third the count of texts.
            const QStringList parts = call.mid(9).split(',');
            // Before the first call the table is -1, and there is nothing to close yet.
            if (parts[0].toInt() != table && table >= 0) {
                out += QString("%1:%2 ").arg(table).arg(count);
                count = 0;
            }
            table = parts[0].toInt();
            count += parts[2].toInt();
        }
        // No change of table follows the last one, so its entry is added here. Without any calls
        // the result stays empty.
        return table < 0 ? out : out + QString("%1:%2").arg(table).arg(count);
    }
    bool StatusStarted() {
        return Wait([&] {
            const auto frames = device_->Received();
            // This is the status request that follows the last of the texts. As it must be the
            // latest frame, the reading of the tables is over once it is seen.
            return !frames.empty() && frames.back().Command == 'Q' && frames.back().Payload == Bytes{5, 1, 1};
        });
    }
};

TEST_F(ServiceReplies, SystemInfoOfAnOlderDeviceLeadsToTheTextsAndTheStatusStart) {
    StartJob(DirectDevice(), 6, 4, 23);
    ASSERT_TRUE(StatusStarted());
    // Version 4.23 is passed on as 4 * 100 + 23 = 423. The device text still names V5.54 because
    // StartJob changes only the version numbers.
    EXPECT_EQ(host_.View.Calls.first(), "ShowSystemInfo:1,QX V5.54,423,0");
    EXPECT_EQ(TextsRead(), "1:256 0:128 2:32");
    EXPECT_TRUE(Wait([&] { return host_.Events.contains("command:9,1"); }));
    EXPECT_EQ(owner_->Session->JobKind(), 6);
}

// A service job (6, or 8 from its terminal) shows the view at the login and hides the transfer
// window (action 4) before the login goes out; other jobs log in without them.
TEST_F(ServiceReplies, AServiceJobShowsTheViewAtTheLogin) {
    for (const int job : {6, 8, 5, 3}) {
        SCOPED_TRACE(job);
        // The fixture is used for several sessions in one test, so the previous session and device
        // are ended by hand before the next start.
        TearDown();
        StartJob(DirectDevice(), job, 5, 54);
        ASSERT_TRUE(WaitForCommandsFirst("0% 1A 1B "));
        const bool service = job == 6 || job == 8;
        const qsizetype view = host_.Events.indexOf("view at login");
        EXPECT_EQ(view >= 0, service);
        // The command has to be the very next event after the view for a service job. For the
        // others indexOf must give -1, meaning that it did not occur at all.
        EXPECT_EQ(host_.Events.indexOf("command:4,0"), service ? view + 1 : -1) << host_.Events.join(' ').toStdString();
    }
}

TEST_F(ServiceReplies, PortAndVirtualLineTextsByVersion) {
    // The rows stand on both sides of two limits: from 5.14 on there are 152 port texts instead of
    // 128, and from 4.10 on the virtual lines are read. The minor version is compared as a number,
    // so 4.10 comes after 4.9.
    const struct {
        int Major, Minor;
        QString Read;
    } rows[] = {
        {5, 13, "1:256 0:128 2:32"},
        {5, 14, "1:256 0:152 2:32"},
        {4, 9, "1:256 0:128"},
        {4, 10, "1:256 0:128 2:32"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Read.toStdString());
        TearDown();
        // TextsRead adds up all recorded calls, so those of the previous row have to go.
        host_.View.Calls.clear();
        StartJob(DirectDevice(), 3, row.Major, row.Minor);
        ASSERT_TRUE(Wait([&] { return host_.Events.contains("command:1,0"); }));
        // Only the first request is made by the test, for table 1 from index 0. The session asks
        // for the rest of that table and then for tables 0 and 2 by itself.
        owner_->Session->SendHelpdeskRequest(Geraetebefehle::HDREQ_TEXT, 0, 1);
        ASSERT_TRUE(StatusStarted());
        EXPECT_EQ(TextsRead(), row.Read);
    }
}

TEST_F(ServiceReplies, AReplyWithoutTextsEndsEveryTable) {
    DeviceOptions options = DirectDevice();
    // A reply without texts does not move the index forward. It has to end its table, or the
    // session would ask for the same index again and again.
    options.TextsPerReply = 0;
    StartJob(options, 3, 5, 54);
    ASSERT_TRUE(Wait([&] { return host_.Events.contains("command:1,0"); }));
    owner_->Session->SendHelpdeskRequest(Geraetebefehle::HDREQ_TEXT, 0, 1);
    ASSERT_TRUE(StatusStarted());
    EXPECT_EQ(host_.View.Calls, (QStringList{"ShowText:1,0,0", "ShowText:0,0,0", "ShowText:2,0,0"}));
}

TEST_F(ServiceReplies, SystemInfoNotValidEndsTheSession) {
    DeviceOptions options = DirectDevice();
    options.SystemInfoFlags = 0;
    StartJob(options, 6, 4, 23);
    ASSERT_TRUE(Wait([&] { return owner_->Ended; }));
    EXPECT_EQ(host_.Boxes(), QStringList{Msg("MsgHelpDskError")});
    // The full list is compared, so it also shows that the system info was not displayed.
    EXPECT_EQ(host_.View.Calls, (QStringList{"EnableCommands:0", "RestoreCaption"}));
    EXPECT_TRUE(host_.Events.contains(QString("msg:%1,0").arg(SessionMessages::WM_PORTEND)));
}

TEST_F(ServiceReplies, DeviceEndingTheServiceIsShown) {
    DeviceOptions options = DirectDevice();
    options.EndsServiceOnStatus = true;
    StartJob(options, 3, 4, 23);
    ASSERT_TRUE(Wait([&] { return host_.Events.contains("command:1,0"); }));
    owner_->Session->SendHelpdeskRequest(Geraetebefehle::HDREQ_STATUS_INFO, 1, 0, {"1"});
    ASSERT_TRUE(Wait([&] { return owner_->Ended; }));
    EXPECT_EQ(host_.Boxes(), QStringList{Msg("MsgHlpDskRemote")});
    // The end carries 1 here, whereas the session with the invalid system info ends with 0.
    EXPECT_TRUE(host_.Events.contains(QString("msg:%1,1").arg(SessionMessages::WM_PORTEND)));
}

TEST_F(ServiceReplies, ValidKeyStoredOnYes) {
    StartJob(DirectDevice(), 12, 5, 54);
    ASSERT_TRUE(Wait([&] { return owner_->Ended; }));
    // The first 2S tests the key and the second stores it; the second is sent only after the
    // question has been answered with yes.
    EXPECT_EQ(Commands(device_->Received()), "0% 1A 1B 2S 2S ");
    EXPECT_EQ(device_->Received().back().Payload[0], Geraetebefehle::FCT_SAVE_KEY);
    // The first two panes belong to the connection and are skipped.
    EXPECT_EQ(host_.Panes().mid(2), (QStringList{Msg("MsgKeyTest"), Msg("MsgKeyOk"), Msg("MsgKeyStore")}));
    EXPECT_TRUE(host_.Events.contains("ask:" + Msg("MsgKeyLoad")));
    EXPECT_TRUE(host_.Events.contains(QString("msg:%1,1").arg(SessionMessages::WM_PORTEND)));
}

TEST_F(ServiceReplies, ProviderListIntoTheTable) {
    struct Row {
        const char* Name;
        std::vector<std::uint8_t> Answer;
        QStringList Panes;
    };
    // The record has 179 bytes: one leading byte, 8 entries of 22 bytes in 1 to 176, and two
    // selections in 177 and 178.
    std::vector<std::uint8_t> none(179, 0);
    none[0] = 3;
    std::vector<std::uint8_t> one = none;
    // Entry 2 begins at 1 + 22 * 2 = 45 with its kind. The name starts at 46 and the value stands
    // at 63 and 64, low byte first, so 0x59, 0x66 is read as 0x6659.
    one[1 + 22 * 2] = 2; // entry 2: kind, name, value
    const std::string name = "Telekom";
    std::copy(name.begin(), name.end(), one.begin() + 1 + 22 * 2 + 1);
    one[1 + 22 * 2 + 18] = 0x59;
    one[1 + 22 * 2 + 19] = 0x66;
    one[177] = 4;
    one[178] = 5;
    const Row rows[] = {
        {"all names empty", none, {Key("HlpDsk", "Stat3"), Msg("MsgProvNotLoaded")}},
        {"one provider", one, {"Telekom:\r  -> Art2", Key("HlpDsk", "Stat3"), Msg("MsgProvLoaded")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TearDown();
        // An old name in entry 0 shows that the table is overwritten even when the answer has no
        // names in it.
        host_.Providers[0].Name = "alt";
        DeviceOptions options = DirectDevice();
        options.ProviderAnswer = row.Answer;
        StartJob(options, 19, 5, 54);
        ASSERT_TRUE(Wait([&] { return owner_->Ended; }));
        QStringList panes = host_.Panes();
        // The panes of the connection and the login are taken out, which leaves those that depend
        // on the answer.
        for (const char* key : {"MsgServerRecog", "MsgTCPConnect", "MsgLoadProv"}) {
            panes.removeAll(Msg(key));
        }
        panes.removeAll("S/N 12345678");
        EXPECT_EQ(panes, row.Panes);
        EXPECT_TRUE(host_.Providers[0].Name.isEmpty());
        EXPECT_EQ(host_.Providers[2].Name, row.Answer[45] ? QByteArray("Telekom") : QByteArray());
        EXPECT_EQ(host_.Providers[2].Value, row.Answer[45] ? 0x6659u : 0u);
        EXPECT_EQ(host_.ProviderSelections[0], row.Answer[177]);
    }
}

// A reply record shorter than its table is read with zeros for the rest; only trace level 2 notes it.
TEST_F(ServiceReplies, AShortRecordIsNotedInTheTraceAtLevelTwoOnly) {
    // The script answers the system info request, type 3, with a record of two bytes instead of
    // 96.
    std::istringstream in("2Q 03 => 2q 00 01\n");
    std::string error;
    auto script = devsim::ServiceScript::Parse(in, error);
    ASSERT_TRUE(script) << error;
    const auto shared = std::make_shared<const devsim::ServiceScript>(std::move(*script));
    const QString line = "HD_SYSTEM_INFO zu kurz: 2 von 96 Bytes, der Rest gilt als 0";
    for (const int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        TearDown();
        host_.View.Calls.clear();
        host_.Trace().SetWriteDirect(true);
        host_.Trace().SetLevel(level);
        // The log grows over the three rounds. Remembering its size lets each round read only what
        // it added itself.
        const auto before = TempDir::ReadFile(host_.Trace().LogPath()).size();
        DeviceOptions options = DirectDevice();
        options.Script = shared;
        StartJob(options, 6, 5, 54);
        // The view is filled after the record has been read, so at levels 1 and 3 the missing note
        // is not merely late.
        ASSERT_TRUE(Wait([&] { return !host_.View.Calls.filter("ShowSystemInfo:").isEmpty(); }))
            << Commands(device_->Received());
        const QString trace = QString::fromLatin1(TempDir::ReadFile(host_.Trace().LogPath()).substr(before));
        // The note belongs to level 2 alone; a higher level does not include it.
        EXPECT_EQ(trace.contains(line), level == 2) << trace.toStdString();
    }
}

} // namespace
