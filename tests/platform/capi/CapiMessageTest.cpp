/*
 * Encodes requests and responses with EncodeCapiMessage and compares what libcapi20 parses from
 * them, then has libcapi20 serialise indications and a confirmation and compares what
 * DecodeCapiMessage fills in. Message and Decoded serve the first direction, Header and Built the
 * second, with different application ids and message numbers. Structs parsed by libcapi20 are
 * pointers into the message bytes, so a buffer must outlive the comparisons made on it. The last
 * test shortens and alters a good message and expects decoding to refuse it.
 */
#include "platform/capi/CapiMessage.h"

#include <capiutils.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Our codec against libcapi20's: every message the server puts is read back with
// capi_message2cmsg, and indications that libcapi20 builds are read with ours.
namespace {

using Bytes = std::vector<std::uint8_t>;

// A CAPI struct begins with its length, which is dropped here: {5, 0x81, '1', '2', '3', '4'} gives
// the five bytes after the 5. A null pointer and a zero length both give an empty vector, so a
// comparison cannot tell them apart. Only the one-byte form of the length is read.
Bytes Contents(const unsigned char* capiStruct) {
    if (capiStruct == nullptr || capiStruct[0] == 0) {
        return {};
    }
    return Bytes(capiStruct + 1, capiStruct + 1 + capiStruct[0]);
}

// libcapi20's reading of our message; its structs point into `bytes`.
_cmsg Decoded(const CapiMessage& message, Bytes& bytes) {
    // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_TRUE(EncodeCapiMessage(message, bytes));
    EXPECT_EQ(CapiMessageLength(bytes.data()), bytes.size());
    _cmsg cmsg{};
    capi_message2cmsg(&cmsg, bytes.data());
    EXPECT_EQ(cmsg.ApplId, message.ApplId);
    EXPECT_EQ(cmsg.Command, message.Command);
    EXPECT_EQ(cmsg.Subcommand, message.Subcommand);
    EXPECT_EQ(cmsg.Messagenumber, message.Number);
    EXPECT_EQ(cmsg.adr.adrController, message.Address);
    // l is libcapi20's read position. A field left out or added by our encoder would leave it
    // different from the size, even if the values compared above agree.
    EXPECT_EQ(cmsg.l, bytes.size()) << "libcapi20 read the whole message";
    return cmsg;
}

// The next call overwrites the buffer, so struct pointers from an earlier result go stale, while
// its plain numbers stay good.
_cmsg Decoded(const CapiMessage& message) {
    static Bytes bytes; // kept for the structs until the next call
    return Decoded(message, bytes);
}

// The two bytes of 0x1234 differ, so a swapped byte order would show. An address holds the
// controller in its low byte, the connection in the next and the B3 connection in the upper half:
// 0x10201 is controller 1, connection 2, B3 connection 1.
CapiMessage Message(std::uint8_t command, std::uint8_t subcommand, std::uint32_t address) {
    CapiMessage message;
    message.ApplId = 3;
    message.Command = command;
    message.Subcommand = subcommand;
    message.Number = 0x1234;
    message.Address = address;
    return message;
}

TEST(CapiMessage, ConnectRequestWithEveryElement) {
    CapiMessage m = Message(CapiCmdConnect, CapiReq, 2);
    m.CipValue = 19;
    // Structs in a CapiMessage include their length byte: 5 counts the 0x81 and four digits.
    m.CalledPartyNumber = {5, 0x81, '1', '2', '3', '4'};
    m.CallingPartyNumber = {3, 0xA1, '5', '6'};
    m.BProtocol.Present = true;
    m.BProtocol.B1 = 7;
    m.BProtocol.B2 = 7;
    m.BProtocol.B3 = 7;
    m.BProtocol.B2Configuration = {2, 2, 0};
    m.Bc = {2, 0x88, 0x90};
    m.Hlc = {2, 0x91, 0xA4};
    const _cmsg c = Decoded(m);
    EXPECT_EQ(c.CIPValue, 19);
    EXPECT_EQ(Contents(c.CalledPartyNumber), (Bytes{0x81, '1', '2', '3', '4'}));
    EXPECT_EQ(Contents(c.CallingPartyNumber), (Bytes{0xA1, '5', '6'}));
    EXPECT_EQ(c.B1protocol, 7);
    EXPECT_EQ(c.B2protocol, 7);
    EXPECT_EQ(c.B3protocol, 7);
    EXPECT_EQ(Contents(c.B2configuration), (Bytes{2, 0}));
    EXPECT_EQ(Contents(c.BC), (Bytes{0x88, 0x90}));
    EXPECT_EQ(Contents(c.HLC), (Bytes{0x91, 0xA4}));
    // Llc was never set, but the message format has a place for it, which must hold an empty
    // struct to keep the parse aligned.
    EXPECT_EQ(Contents(c.LLC), Bytes{});
}

TEST(CapiMessage, ConnectResponsesAcceptAndReject) {
    CapiMessage accept = Message(CapiCmdConnect, CapiResp, 0x0201);
    accept.BProtocol.Present = true;
    accept.BProtocol.B1 = 2;
    accept.BProtocol.B2 = 1;
    const _cmsg a = Decoded(accept);
    EXPECT_EQ(a.Reject, 0);
    EXPECT_EQ(a.B1protocol, 2);
    EXPECT_EQ(a.B2protocol, 1);
    // B3 was left unset and has to arrive as 0.
    EXPECT_EQ(a.B3protocol, 0);

    CapiMessage reject = Message(CapiCmdConnect, CapiResp, 0x0201);
    reject.Reject = 2;
    EXPECT_EQ(Decoded(reject).Reject, 2);
}

TEST(CapiMessage, ListenAndTheShortRequestsAndResponses) {
    CapiMessage listen = Message(CapiCmdListen, CapiReq, 1);
    // Bits 2, 4 and 18 are set. The last lies above the low 16 bits, so a mask cut to a word would
    // read back as 0x14.
    listen.CipMask = 0x40014;
    const _cmsg l = Decoded(listen);
    EXPECT_EQ(l.CIPmask, 0x40014u);
    EXPECT_EQ(l.InfoMask, 0u);
    EXPECT_EQ(l.CIPmask2, 0u);

    CapiMessage b3Resp = Message(CapiCmdConnectB3, CapiResp, 0x10201);
    b3Resp.Reject = 0;
    EXPECT_EQ(Decoded(b3Resp).Reject, 0);

    CapiMessage dataResp = Message(CapiCmdDataB3, CapiResp, 0x10201);
    dataResp.DataHandle = 77;
    EXPECT_EQ(Decoded(dataResp).DataHandle, 77);

    // No field beyond the header is set for these, so the checks inside Decoded are the whole
    // test.
    const std::pair<std::uint8_t, std::uint8_t> plain[] = {
        {CapiCmdAlert, CapiReq},           {CapiCmdConnectActive, CapiResp},   {CapiCmdDisconnect, CapiReq},
        {CapiCmdDisconnect, CapiResp},     {CapiCmdInfo, CapiResp},            {CapiCmdConnectB3, CapiReq},
        {CapiCmdConnectB3Active, CapiResp}, {CapiCmdDisconnectB3, CapiReq},    {CapiCmdDisconnectB3, CapiResp},
    };
    for (const auto& [command, subcommand] : plain) {
        SCOPED_TRACE(capi_cmd2str(command, subcommand));
        Decoded(Message(command, subcommand, 0x10301));
    }
}

TEST(CapiMessage, DataRequestCarriesTheSixtyFourBitPointer) {
    const std::uint8_t data[] = {0x7E, 0x01, 0x02};
    CapiMessage m = Message(CapiCmdDataB3, CapiReq, 0x10101);
    m.Data = data;
    m.DataLength = sizeof data;
    m.DataHandle = 5;
    Bytes bytes;
    ASSERT_TRUE(EncodeCapiMessage(m, bytes));
    // 8 bytes of header, 4 of address, 4 for the 32-bit pointer, 2 each for length, handle and
    // flags, and 8 for the 64-bit pointer make 30.
    EXPECT_EQ(bytes.size(), 30u); // with the 64-bit data pointer
    const _cmsg c = Decoded(m);
    EXPECT_EQ(c.DataLength, 3);
    EXPECT_EQ(c.DataHandle, 5);
    EXPECT_EQ(c.Data32, 0u);
    // The message carries the address of the block and not its bytes, so the block has to live
    // until the receiver has read it.
    EXPECT_EQ(c.Data64, reinterpret_cast<std::uintptr_t>(data));
}

// The header of a message libcapi20 builds; it clears the other fields.
void Header(_cmsg& cmsg, unsigned command, unsigned subcommand, unsigned address) {
    // Callers set their fields after this call, or they would be wiped.
    capi_cmsg_header(&cmsg, 4, static_cast<_cbyte>(command), static_cast<_cbyte>(subcommand), 9, address);
}

// capi_cmsg2message is given no buffer size, so the 2048 bytes must hold the largest message built
// here. The result is then trimmed to the length written in its header.
Bytes Built(_cmsg& cmsg) {
    Bytes bytes(2048);
    capi_cmsg2message(&cmsg, bytes.data());
    bytes.resize(CapiMessageLength(bytes.data()));
    return bytes;
}

TEST(CapiMessage, ReadsTheIndicationsLibcapiBuilds) {
    // The cmsg only points at these arrays, so they must live until Built has serialised them.
    unsigned char called[] = {5, 0x81, '5', '6', '7', '8'};
    unsigned char calling[] = {5, 0x01, 0x80, '0', '3', '0'};
    unsigned char bc[] = {6, 0x88, 0x90, 0x21, 0x48, 0x00, 0xBB};
    unsigned char subaddress[] = {3, 0x80, 0x50, 0x33};
    _cmsg cmsg{};
    Header(cmsg, CAPI_CONNECT, CAPI_IND, 0x0101);
    cmsg.CIPValue = 2;
    cmsg.CalledPartyNumber = called;
    cmsg.CallingPartyNumber = calling;
    cmsg.CalledPartySubaddress = subaddress;
    cmsg.BC = bc;
    const Bytes bytes = Built(cmsg);
    CapiMessage m;
    ASSERT_TRUE(DecodeCapiMessage(bytes.data(), bytes.size(), m));
    EXPECT_EQ(m.ApplId, 4);
    EXPECT_EQ(m.Command, CapiCmdConnect);
    EXPECT_EQ(m.Subcommand, CapiInd);
    EXPECT_EQ(m.Number, 9);
    EXPECT_EQ(m.Address, 0x0101u);
    EXPECT_EQ(m.CipValue, 2);
    EXPECT_EQ(m.CalledPartyNumber, (CapiStruct{5, 0x81, '5', '6', '7', '8'}));
    EXPECT_EQ(m.CallingPartyNumber, (CapiStruct{5, 0x01, 0x80, '0', '3', '0'}));
    EXPECT_EQ(m.CalledPartySubaddress, (CapiStruct{3, 0x80, 0x50, 0x33}));
    // An element the sender left out decodes to a lone zero length byte, not to an empty vector.
    EXPECT_EQ(m.CallingPartySubaddress, CapiStruct{0});
    EXPECT_EQ(m.Bc, (CapiStruct{6, 0x88, 0x90, 0x21, 0x48, 0x00, 0xBB}));
    EXPECT_EQ(m.Llc, CapiStruct{0});

    const std::uint8_t samples[] = {0xAA, 0xAB};
    _cmsg data{};
    Header(data, CAPI_DATA_B3, CAPI_IND, 0x10101);
    data.Data = const_cast<std::uint8_t*>(samples); // written as the 64-bit pointer
    data.DataLength = 2;
    data.DataHandle = 3;
    const Bytes dataBytes = Built(data);
    ASSERT_TRUE(DecodeCapiMessage(dataBytes.data(), dataBytes.size(), m));
    // This compares addresses: m.Data points at the samples array itself.
    EXPECT_EQ(m.Data, samples);
    EXPECT_EQ(m.DataLength, 2);
    EXPECT_EQ(m.DataHandle, 3);

    _cmsg b3{};
    Header(b3, CAPI_DISCONNECT_B3, CAPI_IND, 0x10101);
    b3.Reason_B3 = 0x3301;
    const Bytes b3Bytes = Built(b3);
    ASSERT_TRUE(DecodeCapiMessage(b3Bytes.data(), b3Bytes.size(), m));
    EXPECT_EQ(m.ReasonB3, 0x3301);

    _cmsg conf{};
    Header(conf, CAPI_CONNECT, CAPI_CONF, 0x0201);
    conf.Info = 0x2003;
    const Bytes confBytes = Built(conf);
    ASSERT_TRUE(DecodeCapiMessage(confBytes.data(), confBytes.size(), m));
    EXPECT_EQ(m.Info, 0x2003);
}

TEST(CapiMessage, RefusesTruncatedAndUnknownMessages) {
    CapiMessage connect = Message(CapiCmdConnect, CapiReq, 1);
    connect.CalledPartyNumber = {3, 0x81, '1', '2'};
    Bytes bytes;
    ASSERT_TRUE(EncodeCapiMessage(connect, bytes));
    CapiMessage m;
    EXPECT_TRUE(DecodeCapiMessage(bytes.data(), bytes.size(), m));
    EXPECT_FALSE(DecodeCapiMessage(bytes.data(), bytes.size() - 1, m)) << "length beyond the bytes";
    Bytes cut = bytes;
    // The message starts with its little-endian length, now 16. The called number begins at offset
    // 14, after 8 bytes of header, 4 of address and 2 of CIP value, and needs 4 bytes, up to 18.
    cut[0] = 16; // the called number's struct runs past the end
    EXPECT_FALSE(DecodeCapiMessage(cut.data(), cut.size(), m));
    Bytes unknown = bytes;
    // The command is byte 4, after two bytes each of length and application id.
    unknown[4] = 0x41;
    EXPECT_FALSE(DecodeCapiMessage(unknown.data(), unknown.size(), m));
    // Seven bytes are one short of the header itself.
    EXPECT_FALSE(DecodeCapiMessage(bytes.data(), 7, m));
}

} // namespace
