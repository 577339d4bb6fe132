/*
 * Converts CAPI messages between the CapiMessage struct and their little-endian byte form. The
 * Layouts table drives both directions: it lists, per command and subcommand, the fields in wire
 * order, and EncodeCapiMessage and DecodeCapiMessage walk that list field by field. WordField,
 * DwordField and StructField map a field to its member and thereby to its width; the B protocol
 * and the data pointer are handled apart. Writer appends to a vector, while Reader refuses to pass
 * the end of the message. A CapiStruct carries its own length prefix, which MakeCapiStruct adds
 * and CapiStructContents strips.
 */
#include "platform/capi/CapiMessage.h"

#include "common/wav/WavBytes.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// A new value needs a place in one of the three lookup functions, or a branch of its own in both
// EncodeField and DecodeField; otherwise it is encoded as nothing and fails to decode.
enum class Field : std::uint8_t {
    Address,
    Info,
    Reject,
    Reason,
    ReasonB3,
    CipValue,
    InfoNumber,
    InfoMask,
    CipMask,
    CipMask2,
    CalledPartyNumber,
    CallingPartyNumber,
    CalledPartySubaddress,
    CallingPartySubaddress,
    SecondCallingPartyNumber,
    ConnectedNumber,
    ConnectedSubaddress,
    BProtocol,
    Bc,
    Llc,
    Hlc,
    AdditionalInfo,
    InfoElement,
    Ncpi,
    Data32,
    DataLength,
    DataHandle,
    Flags,
    Data64,
};

// The parameters of one message in their order; those from `Optional` on may be missing at the
// end of a received message (later additions to the standard).
struct Layout {
    std::uint8_t Command;
    std::uint8_t Subcommand;
    // A view, not a copy. The arrays behind it live as long as Layouts because the rows are
    // initialised as aggregates; passing the lists through a constructor would leave them
    // dangling.
    std::initializer_list<Field> Fields;
    // Index of the first field that may be missing; equal to the number of fields where all are
    // required.
    std::size_t Optional;
};

using F = Field;
// Three rows end in an optional field: the connect indication, with 10 of its 11 fields required,
// and the data request and indication, with 5 of 6. A command and subcommand without a row are
// refused in both directions.
const Layout Layouts[] = {
    {CapiCmdAlert, CapiReq, {F::Address, F::AdditionalInfo}, 2},
    {CapiCmdAlert, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdConnect, CapiReq,
     {F::Address, F::CipValue, F::CalledPartyNumber, F::CallingPartyNumber, F::CalledPartySubaddress,
      F::CallingPartySubaddress, F::BProtocol, F::Bc, F::Llc, F::Hlc, F::AdditionalInfo},
     11},
    {CapiCmdConnect, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdConnect, CapiInd,
     {F::Address, F::CipValue, F::CalledPartyNumber, F::CallingPartyNumber, F::CalledPartySubaddress,
      F::CallingPartySubaddress, F::Bc, F::Llc, F::Hlc, F::AdditionalInfo, F::SecondCallingPartyNumber},
     10},
    {CapiCmdConnect, CapiResp,
     {F::Address, F::Reject, F::BProtocol, F::ConnectedNumber, F::ConnectedSubaddress, F::Llc,
      F::AdditionalInfo},
     7},
    {CapiCmdConnectActive, CapiInd, {F::Address, F::ConnectedNumber, F::ConnectedSubaddress, F::Llc}, 4},
    {CapiCmdConnectActive, CapiResp, {F::Address}, 1},
    {CapiCmdDisconnect, CapiReq, {F::Address, F::AdditionalInfo}, 2},
    {CapiCmdDisconnect, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdDisconnect, CapiInd, {F::Address, F::Reason}, 2},
    {CapiCmdDisconnect, CapiResp, {F::Address}, 1},
    {CapiCmdListen, CapiReq,
     {F::Address, F::InfoMask, F::CipMask, F::CipMask2, F::CallingPartyNumber, F::CallingPartySubaddress}, 6},
    {CapiCmdListen, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdInfo, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdInfo, CapiInd, {F::Address, F::InfoNumber, F::InfoElement}, 3},
    {CapiCmdInfo, CapiResp, {F::Address}, 1},
    {CapiCmdConnectB3, CapiReq, {F::Address, F::Ncpi}, 2},
    {CapiCmdConnectB3, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdConnectB3, CapiInd, {F::Address, F::Ncpi}, 2},
    {CapiCmdConnectB3, CapiResp, {F::Address, F::Reject, F::Ncpi}, 3},
    {CapiCmdConnectB3Active, CapiInd, {F::Address, F::Ncpi}, 2},
    {CapiCmdConnectB3Active, CapiResp, {F::Address}, 1},
    {CapiCmdDisconnectB3, CapiReq, {F::Address, F::Ncpi}, 2},
    {CapiCmdDisconnectB3, CapiConf, {F::Address, F::Info}, 2},
    {CapiCmdDisconnectB3, CapiInd, {F::Address, F::ReasonB3, F::Ncpi}, 3},
    {CapiCmdDisconnectB3, CapiResp, {F::Address}, 1},
    {CapiCmdDataB3, CapiReq, {F::Address, F::Data32, F::DataLength, F::DataHandle, F::Flags, F::Data64}, 5},
    {CapiCmdDataB3, CapiConf, {F::Address, F::DataHandle, F::Info}, 3},
    {CapiCmdDataB3, CapiInd, {F::Address, F::Data32, F::DataLength, F::DataHandle, F::Flags, F::Data64}, 5},
    {CapiCmdDataB3, CapiResp, {F::Address, F::DataHandle}, 2},
};

const Layout* FindLayout(std::uint8_t command, std::uint8_t subcommand) {
    for (const Layout& layout : Layouts) {
        if (layout.Command == command && layout.Subcommand == subcommand) {
            return &layout;
        }
    }
    return nullptr;
}

// Null means the field is not a 16-bit one, which lets the callers try the lookups in turn. As a
// template it serves both directions: a const message gives a const pointer for encoding, a
// mutable one a pointer to decode into.
template <typename Message> auto WordField(Message& m, Field field) -> decltype(&m.Info) {
    switch (field) {
    case F::Info: return &m.Info;
    case F::Reject: return &m.Reject;
    case F::Reason: return &m.Reason;
    case F::ReasonB3: return &m.ReasonB3;
    case F::CipValue: return &m.CipValue;
    case F::InfoNumber: return &m.InfoNumber;
    case F::DataLength: return &m.DataLength;
    case F::DataHandle: return &m.DataHandle;
    case F::Flags: return &m.Flags;
    default: return nullptr;
    }
}

template <typename Message> auto DwordField(Message& m, Field field) -> decltype(&m.Address) {
    switch (field) {
    case F::Address: return &m.Address;
    case F::InfoMask: return &m.InfoMask;
    case F::CipMask: return &m.CipMask;
    case F::CipMask2: return &m.CipMask2;
    default: return nullptr;
    }
}

template <typename Message> auto StructField(Message& m, Field field) -> decltype(&m.Bc) {
    switch (field) {
    case F::CalledPartyNumber: return &m.CalledPartyNumber;
    case F::CallingPartyNumber: return &m.CallingPartyNumber;
    case F::CalledPartySubaddress: return &m.CalledPartySubaddress;
    case F::CallingPartySubaddress: return &m.CallingPartySubaddress;
    case F::SecondCallingPartyNumber: return &m.SecondCallingPartyNumber;
    case F::ConnectedNumber: return &m.ConnectedNumber;
    case F::ConnectedSubaddress: return &m.ConnectedSubaddress;
    case F::Bc: return &m.Bc;
    case F::Llc: return &m.Llc;
    case F::Hlc: return &m.Hlc;
    case F::AdditionalInfo: return &m.AdditionalInfo;
    case F::InfoElement: return &m.InfoElement;
    case F::Ncpi: return &m.Ncpi;
    default: return nullptr;
    }
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void Byte(std::uint8_t value) { out_.push_back(value); }
    void Word(std::uint16_t value) {
        Byte(static_cast<std::uint8_t>(value));
        Byte(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    void Qword(std::uint64_t value) {
        Dword(static_cast<std::uint32_t>(value));
        Dword(static_cast<std::uint32_t>(value >> 32));
    }
    // The value already starts with its length, so it is copied as it stands. An empty vector has
    // no length byte and is written as a single 0, since Reader::Struct expects one for each
    // struct.
    void Struct(const CapiStruct& value) {
        if (value.empty()) {
            Byte(0);
        } else {
            out_.insert(out_.end(), value.begin(), value.end());
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// The B protocol struct from its parts: three words and four structs.
CapiStruct EncodeBProtocol(const CapiBProtocol& protocol) {
    // An absent protocol still takes its place among the parameters, as a struct of length 0.
    if (!protocol.Present) {
        return CapiStruct{0};
    }
    // Collected apart because the length stands in front of the contents. Three words and four
    // empty structs make 10 bytes, so the result is 0A and those 10 bytes.
    std::vector<std::uint8_t> contents;
    Writer writer(contents);
    writer.Word(protocol.B1);
    writer.Word(protocol.B2);
    writer.Word(protocol.B3);
    writer.Struct(protocol.B1Configuration);
    writer.Struct(protocol.B2Configuration);
    writer.Struct(protocol.B3Configuration);
    writer.Struct(protocol.GlobalConfiguration);
    return MakeCapiStruct(contents);
}

// A cursor over the bytes. The length counts from the start of the bytes and not from the start
// position, which may lie behind a header.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t length, std::size_t at) : bytes_(bytes), length_(length), at_(at) {}
    bool AtEnd() const { return at_ >= length_; }
    bool Word(std::uint16_t& value) {
        if (!Has(2)) {
            return false;
        }
        value = GetLe16(bytes_ + at_);
        at_ += 2;
        return true;
    }
    bool Dword(std::uint32_t& value) {
        if (!Has(4)) {
            return false;
        }
        value = GetLe32(bytes_ + at_);
        at_ += 4;
        return true;
    }
    bool Qword(std::uint64_t& value) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        if (!Dword(low) || !Dword(high)) {
            return false;
        }
        value = std::uint64_t{high} << 32 | low;
        return true;
    }
    // A length byte of 0xFF announces a 16-bit length in the next two bytes: FF 2C 01 gives a head
    // of 3 and a size of 300, so 303 bytes are taken. The head is copied along, as CapiStruct
    // keeps it.
    bool Struct(CapiStruct& value) {
        if (!Has(1)) {
            return false;
        }
        std::size_t head = 1;
        std::size_t size = bytes_[at_];
        if (size == 0xFF) {
            if (!Has(3)) {
                return false;
            }
            head = 3;
            size = GetLe16(bytes_ + at_ + 1);
        }
        if (!Has(head + size)) {
            return false;
        }
        value.assign(bytes_ + at_, bytes_ + at_ + head + size);
        at_ += head + size;
        return true;
    }

private:
    bool Has(std::size_t count) const { return at_ + count <= length_; }

    const std::uint8_t* bytes_;
    std::size_t length_;
    std::size_t at_;
};

// A struct without contents means no protocol and succeeds with Present false. Otherwise the three
// words are required, at least 6 bytes, while configurations missing at the end stay empty.
bool DecodeBProtocol(const CapiStruct& capiStruct, CapiBProtocol& protocol) {
    protocol = CapiBProtocol{};
    if (capiStruct.size() <= 1) {
        return true;
    }
    Reader reader(capiStruct.data(), capiStruct.size(), capiStruct[0] == 0xFF ? 3 : 1);
    protocol.Present = true;
    if (!reader.Word(protocol.B1) || !reader.Word(protocol.B2) || !reader.Word(protocol.B3)) {
        return false;
    }
    // The configurations may be left out from the end.
    for (CapiStruct* part : {&protocol.B1Configuration, &protocol.B2Configuration, &protocol.B3Configuration,
                             &protocol.GlobalConfiguration}) {
        if (reader.AtEnd()) {
            break;
        }
        if (!reader.Struct(*part)) {
            return false;
        }
    }
    return true;
}

std::uint64_t PointerValue(const std::uint8_t* data) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
}

void EncodeField(const CapiMessage& message, Field field, Writer& writer) {
    if (const std::uint16_t* word = WordField(message, field)) {
        writer.Word(*word);
    } else if (const std::uint32_t* dword = DwordField(message, field)) {
        writer.Dword(*dword);
    } else if (const CapiStruct* capiStruct = StructField(message, field)) {
        writer.Struct(*capiStruct);
    } else if (field == F::BProtocol) {
        writer.Struct(EncodeBProtocol(message.BProtocol));
    } else if (field == F::Data32) {
        // The message carries the address of the data and not the bytes, so the block must stay
        // valid until the receiver has read it. One of the two fields holds it, Data32 with 4-byte
        // pointers and Data64 otherwise; the other is 0.
        writer.Dword(sizeof(void*) == 4 ? static_cast<std::uint32_t>(PointerValue(message.Data)) : 0);
    } else if (field == F::Data64) {
        writer.Qword(sizeof(void*) == 4 ? 0 : PointerValue(message.Data));
    }
}

// Mirrors EncodeField. The two pointer fields go to separate variables, and the caller picks the
// one that counts after the last field. A field that fits no branch returns false.
bool DecodeField(Reader& reader, Field field, CapiMessage& message, std::uint32_t& data32, std::uint64_t& data64) {
    if (std::uint16_t* word = WordField(message, field)) {
        return reader.Word(*word);
    }
    if (std::uint32_t* dword = DwordField(message, field)) {
        return reader.Dword(*dword);
    }
    if (CapiStruct* capiStruct = StructField(message, field)) {
        return reader.Struct(*capiStruct);
    }
    if (field == F::BProtocol) {
        CapiStruct bProtocol;
        return reader.Struct(bProtocol) && DecodeBProtocol(bProtocol, message.BProtocol);
    }
    if (field == F::Data32) {
        return reader.Dword(data32);
    }
    return field == F::Data64 && reader.Qword(data64);
}

} // namespace

std::uint16_t CapiMessageLength(const std::uint8_t* bytes) {
    return GetLe16(bytes);
}

// Strips the one- or three-byte length prefix: 03 80 31 32 gives 80 31 32. An empty struct or a
// lone length byte gives an empty vector.
std::vector<std::uint8_t> CapiStructContents(const CapiStruct& capiStruct) {
    if (capiStruct.size() <= 1) {
        return {};
    }
    const std::size_t head = capiStruct[0] == 0xFF ? 3 : 1;
    return std::vector<std::uint8_t>(capiStruct.begin() + static_cast<std::ptrdiff_t>(head), capiStruct.end());
}

CapiStruct MakeCapiStruct(const std::vector<std::uint8_t>& contents) {
    CapiStruct result;
    // 255 itself needs the long form, because 0xFF as the length byte is the mark for it: 254
    // bytes start with FE, 255 with FF FF 00, 300 with FF 2C 01.
    if (contents.size() < 0xFF) {
        result.push_back(static_cast<std::uint8_t>(contents.size()));
    } else {
        result = {0xFF, static_cast<std::uint8_t>(contents.size()), static_cast<std::uint8_t>(contents.size() >> 8)};
    }
    result.insert(result.end(), contents.begin(), contents.end());
    return result;
}

bool EncodeCapiMessage(const CapiMessage& message, std::vector<std::uint8_t>& out) {
    const Layout* layout = FindLayout(message.Command, message.Subcommand);
    out.clear();
    if (layout == nullptr) {
        return false;
    }
    Writer writer(out);
    // Holds the place of the total length, which PutLe16 fills in after the last field: 8 header
    // bytes and one address make 12, stored as 0C 00.
    writer.Word(0);
    writer.Word(message.ApplId);
    writer.Byte(message.Command);
    writer.Byte(message.Subcommand);
    writer.Word(message.Number);
    for (const Field field : layout->Fields) {
        EncodeField(message, field, writer);
    }
    // A message over the limit leaves the output empty, as an unknown command does.
    if (out.size() > CapiMessageMax) {
        out.clear();
        return false;
    }
    PutLe16(out.data(), static_cast<std::uint16_t>(out.size()));
    return true;
}

bool DecodeCapiMessage(const std::uint8_t* bytes, std::size_t available, CapiMessage& message) {
    message = CapiMessage{};
    if (available < CapiHeaderLength) {
        return false;
    }
    const std::size_t length = GetLe16(bytes);
    // The message's own length must cover the header and lie within the bytes at hand. The Reader
    // is then bounded by it, so bytes behind the message are not read.
    if (length < CapiHeaderLength || length > available) {
        return false;
    }
    message.ApplId = GetLe16(bytes + 2);
    message.Command = bytes[4];
    message.Subcommand = bytes[5];
    message.Number = GetLe16(bytes + 6);
    const Layout* layout = FindLayout(message.Command, message.Subcommand);
    if (layout == nullptr) {
        return false;
    }
    Reader reader(bytes, length, CapiHeaderLength);
    std::uint32_t data32 = 0;
    std::uint64_t data64 = 0;
    std::size_t index = 0;
    for (const Field field : layout->Fields) {
        // A field is accepted as missing just when nothing at all is left; one cut in the middle
        // still fails. A data indication of 22 bytes ends after Flags (8 + 4 + 4 + 2 + 2 + 2), so
        // the loop stops at index 5 and data64 stays 0.
        if (index++ >= layout->Optional && reader.AtEnd()) {
            break;
        }
        if (!DecodeField(reader, field, message, data32, data64)) {
            return false;
        }
    }
    // Data becomes the address taken from the message; the bytes behind it are not copied, so it
    // can be used just as long as their owner keeps them.
    if (message.Command == CapiCmdDataB3 && (message.Subcommand == CapiReq || message.Subcommand == CapiInd)) {
        const std::uint64_t pointer = sizeof(void*) == 4 ? data32 : data64;
        message.Data = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(pointer));
    }
    return true;
}
