/*
 * Holds the command table, frame builders and answer parsers of Geraetebefehle to fixed byte
 * strings. The table tests walk AllCommands() and look frames up again with FindCommand, so the
 * lengths in the table and the payloads the builders make are checked against each other. The
 * remaining tests compare built payloads with hex bytes and feed the parsers payloads that are
 * complete, cut short or of an unknown code. Builders and parsers that can refuse give an empty
 * optional. The tests share no state and can run in any order.
 */
#include "link/proto/Geraetebefehle.h"

#include "tests/link/proto/FrameVectors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using FrameVectors::Bytes;
using FrameVectors::Hex;
using namespace Geraetebefehle;

// Both sets find duplicates through insert(), whose second value is false when the entry is
// already there.
TEST(Geraetebefehle, EveryCommandOnceWithItsTraceName) {
    std::set<std::pair<int, int>> seen;
    std::set<std::string> names;
    // The row must be taken by reference: the lookup further down is compared with &info, and a
    // copy would have another address.
    for (const auto& info : AllCommands()) {
        EXPECT_TRUE(seen.insert({info.cmd.group, info.cmd.command}).second)
            << "twice: " << info.cmd.group << info.cmd.command;
        EXPECT_GE(info.cmd.group, 0x20);
        EXPECT_LT(info.cmd.group, 0x80);
        EXPECT_GE(info.cmd.command, 0x20);
        // A row may have a null traceName. Such rows are left out of the uniqueness check, so
        // several of them can exist.
        if (info.traceName) {
            EXPECT_TRUE(names.insert(info.traceName).second) << info.traceName;
        }
        // A negative maxPayload means that the payload has no upper limit.
        if (info.maxPayload >= 0) {
            EXPECT_LE(info.minPayload, info.maxPayload);
        }
        EXPECT_EQ(FindCommand(info.cmd), &info);
    }
    // The sum is 35. A row added to or taken from the table fails here until the matching term is
    // changed.
    EXPECT_EQ(AllCommands().size(), 7u + 11u + 12u + 5u);
    EXPECT_EQ(TraceName(CMD_ENTER_BM), "CMD_ENTER_BM");
    EXPECT_EQ(TraceName({'0', '\''}), "STAT_REQ_DSIZE");
    EXPECT_EQ(TraceName({'1', 'A'}), "BCTRL_REQUSER");
    EXPECT_EQ(TraceName({'1', 'd'}), "BSTAT_NAK_PWD");
    EXPECT_EQ(TraceName({'2', 'q'}), "BMLD_HELPDESK");
    EXPECT_EQ(TraceName({'2', 'Z'}), "BKMD_REM_KEEPALIVE");
    // Where there is no name, TraceName gives an empty string, while FindCommand gives a null
    // pointer for a pair that is not in the table.
    EXPECT_EQ(TraceName({'1', 'i'}), "") << "'1' 'i' has no trace name";
    EXPECT_EQ(TraceName({'3', 'A'}), "");
    EXPECT_EQ(FindCommand({'2', 'X'}), nullptr);
}

TEST(Geraetebefehle, RequestsUpperCaseAnswersLowerCase) {
    for (const auto& info : AllCommands()) {
        // The letter rule does not cover this group. A command byte such as '\'' is no letter and
        // would fail both branches below.
        if (info.cmd.group == GROUP_BOOT) {
            continue;
        }
        // Names the row as two characters, such as "1A", because the same expectation runs for
        // many rows.
        SCOPED_TRACE(std::string(1, static_cast<char>(info.cmd.group)) + static_cast<char>(info.cmd.command));
        if (info.direction == Direction::ToDevice) {
            EXPECT_TRUE(info.cmd.command >= 'A' && info.cmd.command <= 'Z');
        } else {
            EXPECT_TRUE(info.cmd.command >= 'a' && info.cmd.command <= 'z');
        }
    }
}

// Takes frames from the builders, finds their table row through frame.cmd and checks the payload
// size against the row's limits.
TEST(Geraetebefehle, BuildersMatchTheTableLengths) {
    const Bytes key24(24, 1);
    const std::uint8_t digits[FJobDigits] = {};
    // The starred builders return an optional, so their arguments must be ones they accept;
    // dereferencing an empty one is undefined. Edge sizes are included, such as 1 and 750 bytes
    // for PutData, and Forwarding and HistoryRequest appear both with and without fields, so the
    // table has to allow their empty payloads too.
    const Frame frames[] = {
        ProtocolRequest(),
        *PutData(Bytes(750, 7)),
        *PutData(Bytes(1, 7)),
        IdentificationRequest(),
        Login(FrameVectors::Text("pw")),
        Logout(),
        SoftwareRequest(),
        Clock({10, 12, 24, 8, 5, 9}),
        Forwarding(),
        *Forwarding(1, 0x81, 0x91, "0301234", "0172"),
        *DataFunction(D_DATYP_CONFIG, DKMD_DAFCT_WR_REQ),
        *DataFunctionRange(D_DATYP_ANNOUNCE, DKMD_DAFCT_READ, 64, 36),
        *DataWrite(D_DATYP_CONFIG, 0, Bytes(240, 3)),
        *HelpCall(1, 2, "Hilfe"),
        SwitchRequest(3, true),
        *KeyRequest(FCT_SAVE_KEY, KEY_FORM_TRANSMISSION, key24),
        GsmProviderRequest(),
        GsmProviderRequest(1),
        KeepAlive(),
        ServerClock(0),
        HistoryRequest(),
        HistoryRequest(5),
        FJob(digits),
        DataSizeAnswer(1, 2, 3),
        *DataReadAnswer(2, 0, Bytes(64, 1)),
        DataConfigResult(1, true),
    };
    for (const auto& frame : frames) {
        const CommandInfo* info = FindCommand(frame.cmd);
        // Has to be an ASSERT, since the lines after it dereference info.
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(info->traceName ? info->traceName : "(server)");
        EXPECT_GE(static_cast<int>(frame.payload.size()), info->minPayload);
        if (info->maxPayload >= 0) {
            EXPECT_LE(static_cast<int>(frame.payload.size()), info->maxPayload);
        }
    }
}

TEST(Geraetebefehle, ProtocolRequestAndAnswer) {
    EXPECT_EQ(ProtocolRequest(), (Frame{CMD_PROTOKOLL, {0}}));
    // 0x60 has the bits 0x40 and 0x20 set and 0x20 lacks the first, so numbered() follows bit
    // 0x40. An empty answer is refused.
    const auto answer = ParseProtocolAnswer(Hex("60"));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->numbered());
    EXPECT_TRUE(answer->largeChunks());
    EXPECT_FALSE(ParseProtocolAnswer(Hex("20"))->numbered());
    EXPECT_FALSE(ParseProtocolAnswer({}));
}

TEST(Geraetebefehle, FirmwareChunksAndAbortCodes) {
    // A chunk holds 1 to 750 bytes; 0 and 751 are refused.
    EXPECT_FALSE(PutData({}));
    EXPECT_FALSE(PutData(Bytes(751, 0)));
    EXPECT_EQ(PutData(Bytes(250, 9))->payload.size(), 250u);
    // The codes 0 to 14 are the edges of the known range, and a number on either side gives an
    // empty key instead of an error.
    EXPECT_EQ(AbortCodeKey(0), "KE_LW_UPDATE_OK");
    EXPECT_EQ(AbortCodeKey(10), "KE_LW_CRC_ERROR");
    EXPECT_EQ(AbortCodeKey(14), "KE_LW_BLOCK_NAK");
    EXPECT_EQ(AbortCodeKey(15), "");
    EXPECT_EQ(AbortCodeKey(-1), "");
    // The code is the plain byte value, 0x0C giving 12.
    EXPECT_EQ(ParseAbortCode(Hex("0C")), 12);
    EXPECT_FALSE(ParseAbortCode({}));
}

TEST(Geraetebefehle, ControlGroupPayloads) {
    EXPECT_EQ(Login(FrameVectors::Text("abc")).payload, FrameVectors::Text("abc")) << "no terminator";
    // The number goes out as two bytes, low byte first. The default is 15, hence 0F 00.
    EXPECT_EQ(SoftwareRequest().payload, Hex("0F 00"));
    EXPECT_EQ(SoftwareRequest(30).payload, Hex("1E 00"));
    // BCTRL_UHR for 08:05:09 24.12.2010 sends 10, 12, 24, 8, 5, 9.
    EXPECT_EQ(Clock({10, 12, 24, 8, 5, 9}).payload, Bytes({10, 12, 24, 8, 5, 9}));
    // Reads back the builder's order of year, month, day, hour, minute and second. All six bytes
    // are needed, so five are refused.
    const auto clock = ParseClock(Bytes({10, 12, 24, 8, 5, 9}));
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->day, 24);
    EXPECT_EQ(clock->second, 9);
    EXPECT_FALSE(ParseClock(Bytes(5, 0)));

    const auto forwarding = Forwarding(2, 0x81, 0xA1, "0301234", "99");
    ASSERT_TRUE(forwarding);
    // Stops the test on a wrong size before the fixed positions below are read.
    ASSERT_EQ(forwarding->payload.size(), ForwardingLength);
    EXPECT_EQ(forwarding->payload[0], 2);
    EXPECT_EQ(forwarding->payload[1], 0x81);
    EXPECT_EQ(forwarding->payload[2], 0xA1);
    // The first text starts at byte 3 and the second at byte 23, so the first field is 20 bytes
    // wide. The seven digits fill bytes 3 to 9 and a zero follows at byte 10.
    EXPECT_EQ(std::string(forwarding->payload.begin() + 3, forwarding->payload.begin() + 10), "0301234");
    EXPECT_EQ(forwarding->payload[10], 0);
    EXPECT_EQ(forwarding->payload[23], '9');
    EXPECT_EQ(forwarding->payload[25], 0);
    // A text needs room for its closing zero in the 20-byte field: 19 characters fit, 20 are
    // refused.
    EXPECT_FALSE(Forwarding(0, 0x81, 0x81, std::string(20, '1'), ""));
    EXPECT_TRUE(Forwarding(0, 0x81, 0x81, std::string(19, '1'), std::string(19, '2')));
    EXPECT_TRUE(Forwarding().payload.empty());
}

TEST(Geraetebefehle, DataFunctionRequests) {
    // DKMD_DAFCT_GETSIZE is the two bytes data type and 4.
    EXPECT_EQ(DataFunction(D_DATYP_ANNOUNCE, DKMD_DAFCT_GETSIZE)->payload, Hex("02 04"));
    EXPECT_EQ(DataFunction(D_DATYP_CONFIG, DKMD_DAFCT_RD_REQ)->payload, Hex("01 02"));
    // DataFunction only builds the two-byte form. READ needs a range and is therefore refused
    // here, as is the code 0.
    EXPECT_FALSE(DataFunction(1, DKMD_DAFCT_READ));
    EXPECT_FALSE(DataFunction(1, 0));

    // Offset and length go out low byte first. All their bytes differ, so a swapped byte or field
    // would show.
    EXPECT_EQ(DataFunctionRange(D_DATYP_ANNOUNCE, DKMD_DAFCT_DELETE, 0x01020304, 0x0A0B0C0D)->payload,
              Hex("02 05 04 03 02 01 0D 0C 0B 0A"));
    EXPECT_FALSE(DataFunctionRange(2, DKMD_DAFCT_WRITE, 0, 0));

    // A DKMD_DAFCT_WRITE frame carrying the last 5 bytes of a file still has a 247-byte payload
    // with count 5.
    const auto write = DataWrite(D_DATYP_CONFIG, 0x00009870, Hex("11 22 33 44 55"));
    // The 247 bytes are type, code, four offset bytes, count and a data area of 240. Offset 0x9870
    // becomes 70 98 00 00, and seven header bytes plus five data bytes make the 12 compared below.
    ASSERT_TRUE(write);
    ASSERT_EQ(write->payload.size(), 247u);
    EXPECT_EQ(Bytes(write->payload.begin(), write->payload.begin() + 12),
              Hex("01 07 70 98 00 00 05 11 22 33 44 55"));
    // The unused part of the data area has to be zero, not left over from other data.
    for (std::size_t i = 12; i < write->payload.size(); ++i) {
        EXPECT_EQ(write->payload[i], 0);
    }
    // A write carries 1 to 240 bytes.
    EXPECT_FALSE(DataWrite(1, 0, {}));
    EXPECT_FALSE(DataWrite(1, 0, Bytes(241, 0)));

    // The parser must go by the count byte, not by the payload length, or it would return the 235
    // padding bytes as data.
    const auto parsed = ParseDataFunction(write->payload);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->subCode, DKMD_DAFCT_WRITE);
    EXPECT_EQ(parsed->offset, 0x9870u);
    EXPECT_EQ(Bytes(parsed->data.begin(), parsed->data.end()), Hex("11 22 33 44 55"));
    const auto range = ParseDataFunction(Hex("02 06 40 00 00 00 24 00 00 00"));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->offset, 64u);
    EXPECT_EQ(range->length, 36u);
    // Refused are a range one byte short, a count of 5 with two bytes behind it, a count of 0 and
    // the unknown code 8.
    EXPECT_FALSE(ParseDataFunction(Hex("02 06 40 00 00 00 24 00 00")));
    EXPECT_FALSE(ParseDataFunction(Hex("01 07 00 00 00 00 05 11 22")));
    EXPECT_FALSE(ParseDataFunction(Hex("01 07 00 00 00 00 00")));
    EXPECT_FALSE(ParseDataFunction(Hex("01 08")));
    EXPECT_EQ(ParseDataFunction(Hex("04 03"))->subCode, DKMD_DAFCT_STOP);

    EXPECT_EQ(DataFunctionName(DKMD_DAFCT_WR_REQ), "DKMD_DAFCT_WR_REQ");
    EXPECT_EQ(DataFunctionName(DKMD_DAFCT_WRITE), "DKMD_DAFCT_WRITE");
    EXPECT_EQ(DataFunctionName(8), "");
}

TEST(Geraetebefehle, DataAccessAnswers) {
    // 68 98 00 00 is 0x9868, which is 39016, and 10 00 00 00 is 16.
    const auto size = ParseDataAccess(Hex("01 01 68 98 00 00 10 00 00 00"));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->kind, DMLD_VFCT_SIZE);
    EXPECT_EQ(size->totalSize, 39016u);
    EXPECT_EQ(size->secondSize, 16u);
    EXPECT_EQ(DataSizeAnswer(1, 39016, 16).payload, Hex("01 01 68 98 00 00 10 00 00 00"));

    const Bytes readBytes = Hex("02 02 40 00 00 00 03 AA BB CC DD");
    const auto read = ParseDataAccess(readBytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->offset, 64u);
    EXPECT_EQ(Bytes(read->data.begin(), read->data.end()), Hex("AA BB CC")) << "only the count's bytes";
    // A count larger than the bytes present is refused, whereas surplus bytes are dropped as
    // above.
    EXPECT_FALSE(ParseDataAccess(Hex("02 02 40 00 00 00 05 AA")));
    EXPECT_EQ(DataReadAnswer(2, 64, Hex("AA BB CC"))->payload, Hex("02 02 40 00 00 00 03 AA BB CC"));
    EXPECT_FALSE(DataReadAnswer(2, 0, Bytes(245, 0)));

    EXPECT_TRUE(ParseDataAccess(Hex("01 03 01"))->accepted);
    EXPECT_FALSE(ParseDataAccess(Hex("01 03 00"))->accepted);
    EXPECT_EQ(DataConfigResult(1, false).payload, Hex("01 03 00"));
    // Refused are a result without its value byte, a size answer of nine instead of ten bytes, the
    // unknown code 4 and a payload without a code.
    EXPECT_FALSE(ParseDataAccess(Hex("01 03")));
    EXPECT_FALSE(ParseDataAccess(Hex("01 01 00 00 00 00 00 00 00")));
    EXPECT_FALSE(ParseDataAccess(Hex("01 04 00")));
    EXPECT_FALSE(ParseDataAccess(Hex("01")));
    EXPECT_EQ(DataAnswerName(DMLD_VFCT_CFGRES), "DMLD_VFCT_CFGRES");
}

TEST(Geraetebefehle, ServiceAndKeyPayloads) {
    const auto call = HelpCall(3, 4, "Bitte melden");
    ASSERT_TRUE(call);
    // Two numbers and a text field of 25 bytes, so 24 characters fit with their closing zero.
    ASSERT_EQ(call->payload.size(), 27u);
    EXPECT_EQ(call->payload[0], 3);
    EXPECT_EQ(call->payload[1], 4);
    EXPECT_EQ(std::string(call->payload.begin() + 2, call->payload.begin() + 14), "Bitte melden");
    EXPECT_EQ(call->payload[14], 0);
    EXPECT_TRUE(HelpCall(0, 0, std::string(24, 'x')));
    EXPECT_FALSE(HelpCall(0, 0, std::string(25, 'x')));

    // BKMD_SCHALT_REQ with value 3 and flag 1 sends 3, 0; with flag 0 it sends 3, 1.
    EXPECT_EQ(SwitchRequest(3, true).payload, Bytes({3, 0}));
    EXPECT_EQ(SwitchRequest(3, false).payload, Bytes({3, 1}));
    // Only the low byte of the number is sent, so 0x1203 goes out as 3.
    EXPECT_EQ(SwitchRequest(0x1203, false).payload, Bytes({3, 1}));

    // Key byte i holds i + 1, so its place in the payload can be told: the key fills bytes 2 to
    // 19, and zeros follow up to the fixed size of 28.
    Bytes key18(18);
    for (std::size_t i = 0; i < key18.size(); ++i) {
        key18[i] = static_cast<std::uint8_t>(i + 1);
    }
    const auto request = KeyRequest(FCT_CHECK_KEY, KEY_FORM_SHORT, key18);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->payload.size(), 28u);
    EXPECT_EQ(request->payload[0], FCT_CHECK_KEY);
    EXPECT_EQ(request->payload[1], KEY_FORM_SHORT);
    EXPECT_EQ(request->payload[2], 1);
    EXPECT_EQ(request->payload[19], 18);
    EXPECT_EQ(request->payload[20], 0);
    // The key length must suit the form: 18 bytes do not make a KEY_FORM_TRANSMISSION key, for
    // which 24 are used above. Unknown function and form numbers are refused as well.
    EXPECT_FALSE(KeyRequest(FCT_CHECK_KEY, KEY_FORM_TRANSMISSION, key18));
    EXPECT_FALSE(KeyRequest(3, KEY_FORM_SHORT, key18));
    EXPECT_FALSE(KeyRequest(FCT_CHECK_KEY, 2, key18));

    EXPECT_EQ(ParseKeyResult(Hex("03")), KCHK_KEY_UNKNOWN);
    EXPECT_EQ(KeyResultName(KCHK_KEY_WRONG), "KCHK_KEY_WRONG");
    EXPECT_EQ(KeyResultName(5), "");
    EXPECT_EQ(HelpdeskRequestName(HDREQ_ZAJ_MESS), "HDREQ_ZAJ_MESS");
    EXPECT_EQ(HelpdeskRequestName(13), "");
    EXPECT_EQ(HelpdeskReplyName(HD_ZAJ_MESS_RES), "HD_ZAJ_MESS_RES");
    EXPECT_EQ(ParseHelpdeskReplyType(Hex("01 01")), HD_TEXT);
    EXPECT_EQ(GsmProviderRequest(0).payload, Bytes({0}));
}

TEST(Geraetebefehle, SecretsAreKnown) {
    // The result is the index of the first secret payload byte: 0 covers the whole payload, 1
    // leaves the first byte readable, and no value means nothing is secret.
    EXPECT_EQ(SecretPayloadStart(BCTRL_LOGIN, std::nullopt), 0u);
    EXPECT_EQ(SecretPayloadStart(BKMD_KEY_REQ, FCT_SAVE_KEY), 0u);
    EXPECT_EQ(SecretPayloadStart(BKMD_HELPDESK, HDREQ_PWD_FCT), 1u);
    EXPECT_FALSE(SecretPayloadStart(BKMD_HELPDESK, HDREQ_TEXT));
    // For BKMD_HELPDESK the second argument decides, so without it nothing is marked.
    EXPECT_FALSE(SecretPayloadStart(BKMD_HELPDESK, std::nullopt));
    EXPECT_FALSE(SecretPayloadStart(BCTRL_UHR, std::nullopt));
    EXPECT_FALSE(SecretPayloadStart(BSTAT_USERSTR, std::nullopt));
}

TEST(Geraetebefehle, ServerCommandsAndByteOrder) {
    // Low byte first is the default; passing true turns the order round.
    EXPECT_EQ(ServerClock(0x01020304).payload, Hex("04 03 02 01"));
    EXPECT_EQ(ServerClock(0x01020304, true).payload, Hex("01 02 03 04"));
    EXPECT_EQ(HistoryRequest(0x0A0B0C0D).payload, Hex("0D 0C 0B 0A"));
    EXPECT_EQ(HistoryRequest(0x0A0B0C0D, true).payload, Hex("0A 0B 0C 0D"));
    EXPECT_TRUE(HistoryRequest().payload.empty());
    std::uint8_t buffer[4];
    PutU32(buffer, 0xDEADBEEF);
    EXPECT_EQ(GetU32(buffer), 0xDEADBEEFu);
    EXPECT_EQ(buffer[0], 0xEF);
    // The buffer is used again, so only the two bytes PutU16 writes are looked at.
    PutU16(buffer, 0x1234);
    EXPECT_EQ(buffer[0], 0x34);
    EXPECT_EQ(GetU16(buffer), 0x1234);
}
