/*
 * Keeps the line connections in a fixed table whose index is the connection id, and builds and
 * reads the length-prefixed number structs stored with them. A nonzero LineType marks an entry as
 * in use, so an id has to come from AllocateConnectionId before the setters and most getters
 * accept it, and EndConnection or FreeConnectionId gives it back. Access to the entries is
 * serialized by lock_, and Entry is the common check that turns a bad or free id into an
 * assertion. Dial texts and own numbers become type octet plus digits on the way in, and the digit
 * getters strip those leading octets again.
 */
#include "server/LineConnectionTable.h"

#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

LineConnectionTable gLineConnectionTable;

namespace {

// Assertion codes, one per operation that meets id -1 or a free entry.
enum AssertCode {
    // The codes run on from 60 in this order, so AssertChangeState is 61 and AssertReadCallingSub
    // is 81. A code inserted in the middle renumbers those behind it.
    AssertFree = 60,
    AssertChangeState,
    AssertLineType,
    AssertIsV21,
    AssertSetPlci,
    AssertFindPlci,
    AssertSetNcci,
    AssertGetNcci,
    AssertSetInitiator,
    AssertGetInitiator,
    AssertSetCip,
    AssertGetCip,
    AssertBuildCalled,
    AssertBuildCalling,
    AssertStoreCalled,
    AssertStoreCalling,
    AssertStoreCalledSub,
    AssertStoreCallingSub,
    AssertReadCalled,
    AssertReadCalling,
    AssertReadCalledSub,
    AssertReadCallingSub,
};

constexpr std::size_t CapiStructMax = 255;

// Row of the two letter tables below. Prefix indexes gServerOptions.DialPrefix and is used for
// called numbers only.
struct LetterType {
    char Letter;
    std::uint8_t Type;
    int Prefix; // index of a dial prefix, -1 none
};

// First letter of a dial text: type octet and dial prefix; the letter is dropped.
constexpr LetterType CalledLetters[] = {
    {'+', 0x91, DigInt}, {'I', 0x91, DigInt}, {'i', 0x91, DigInt}, {'N', 0xA1, DigNat}, {'n', 0xA1, DigNat},
    {'S', 0xC1, DigAmt}, {'s', 0xC1, DigAmt}, {'U', 0x81, -1},     {'u', 0x80, -1},
};

// First letter of an own number: type octet.
constexpr LetterType CallingLetters[] = {
    {'I', 0x91, -1}, {'N', 0xA1, -1}, {'S', 0xC1, -1}, {'i', 0x90, -1},
    {'n', 0xA0, -1}, {'s', 0xC0, -1}, {'u', 0x80, -1},
};

// The match is case-sensitive, and the tables rely on it: 'U' gives 0x81 but 'u' gives 0x80. Null
// means that the character is not a known letter.
template <std::size_t N> const LetterType* FindLetter(const LetterType (&table)[N], char letter) {
    for (const LetterType& row : table) {
        if (row.Letter == letter) {
            return &row;
        }
    }
    return nullptr;
}

// Lays out length byte, type octet, characters. The length byte counts the type octet but not
// itself: type 0x81 with "12" becomes 3, 0x81, '1', '2'.
CapiStruct MakeStruct(std::uint8_t type, const std::string& contents) {
    const std::size_t length = std::min(contents.size(), CapiStructMax - 1);
    CapiStruct result;
    result.reserve(length + 2);
    result.push_back(static_cast<std::uint8_t>(length + 1));
    result.push_back(type);
    for (std::size_t i = 0; i < length; ++i) {
        result.push_back(static_cast<std::uint8_t>(contents[i]));
    }
    return result;
}

// A struct as decoded, in its short form: the long form (0xFF and a 16-bit length) is read by its
// own length and cut to the 254 bytes a short struct holds.
CapiStruct CopyStruct(const std::uint8_t* capiStruct) {
    // A null struct is stored as a single zero length byte, so readers can look at index 0 of a
    // stored struct.
    if (capiStruct == nullptr) {
        return CapiStruct{0};
    }
    if (capiStruct[0] != 0xFF) {
        return CapiStruct(capiStruct, capiStruct + 1 + capiStruct[0]);
    }
    // The 16-bit length is stored low byte first: FF 2C 01 announces 300 bytes, of which 254 are
    // kept. The cap also keeps the new length byte below 0xFF, which would mark the long form.
    const std::size_t size = std::min<std::size_t>(capiStruct[1] | (capiStruct[2] << 8), 0xFE);
    CapiStruct result{static_cast<std::uint8_t>(size)};
    result.insert(result.end(), capiStruct + 3, capiStruct + 3 + size);
    return result;
}

// The bytes of a struct from `start` (counting the length byte) to its end.
std::string Contents(const CapiStruct& capiStruct, std::size_t start) {
    if (capiStruct.size() <= start) {
        return {};
    }
    return std::string(capiStruct.begin() + static_cast<std::ptrdiff_t>(start), capiStruct.end());
}

// Indexed by the numeric connection state, so the order is fixed: 0 is the state EndConnection
// sets, 4 is "Connected".
const char* const StateNames[] = {"Disconnected",       "D_ConnectPending", "D_Connected",
                                  "B_ConnectPending",   "Connected",        "B_DisconnectPending",
                                  "D_DisconnectPending"};

} // namespace

const char* ConnectionStateName(std::int32_t state) {
    return state >= 0 && state < static_cast<std::int32_t>(std::size(StateNames)) ? StateNames[state] : "?";
}

// Called with lock_ held; the assertion ends the program, so the lock is given up first.
LineConnection& LineConnectionTable::Entry(int id, int assertCode) {
    // The range test comes first so that entries_ is not indexed with a bad id. The reference
    // returned below is meant for use only while the caller still holds lock_.
    if (id < 0 || id >= Capacity || entries_[id].LineType == 0) {
        lock_.unlock();
        AssertFailed(assertCode);
    }
    return entries_[id];
}

int LineConnectionTable::AllocateConnectionId(std::uint32_t lineType, bool withV21) {
    std::lock_guard guard(lock_);
    // Only one V.21 connection can exist at a time; a second request fails here even if entries
    // are free.
    if (withV21 && v21ConnectionId_ != -1) {
        return -1;
    }
    for (int id = 0; id < Capacity; ++id) {
        LineConnection& entry = entries_[id];
        if (entry.LineType != 0) {
            continue;
        }
        // FreeConnectionId leaves fields such as State, Plci and Ncci behind, so the entry is
        // wiped before reuse. The line type must be nonzero, or the entry would still count as
        // free.
        entry = LineConnection{};
        entry.LineType = lineType;
        entry.IsV21 = withV21 && lineType == 1;
        if (entry.IsV21) {
            v21ConnectionId_ = id;
        }
        return id;
    }
    return -1;
}

void LineConnectionTable::FreeConnectionId(int id) {
    std::lock_guard guard(lock_);
    LineConnection& entry = Entry(id, AssertFree);
    // From here on the entry is free for the next allocation, and the lookups by PLCI and NCCI
    // pass over it.
    entry.LineType = 0;
    if (entry.IsV21) {
        entry.IsV21 = false;
        v21ConnectionId_ = -1;
    }
    entry.CalledNumber = CapiStruct{0};
    entry.CallingNumber = CapiStruct{0};
}

void LineConnectionTable::MarkAllFree() {
    std::lock_guard guard(lock_);
    for (LineConnection& entry : entries_) {
        entry = LineConnection{};
    }
    v21ConnectionId_ = -1;
}

// Sets the state silently; ChangeConnectionState is the variant that also reports it.
void LineConnectionTable::StoreConnectionState(int id, std::int32_t state) {
    std::lock_guard guard(lock_);
    Entry(id, AssertChangeState).State = state;
}

void LineConnectionTable::ChangeConnectionState(int id, std::int32_t state, std::uint32_t reason) {
    {
        std::lock_guard guard(lock_);
        Entry(id, AssertChangeState).State = state;
    }
    // Reported after the lock is released, so the handler can call back into this table without
    // blocking on a lock its own thread holds. It gets the values passed in, not a fresh read of
    // the entry.
    ConnectionStateChanged(id, state, reason);
}

// The order matters: the state change needs an entry in use, and the handler still finds the id
// allocated while it runs. Freeing first would trip the assertion in Entry.
void LineConnectionTable::EndConnection(int id, std::uint32_t reason) {
    ChangeConnectionState(id, 0, reason);
    FreeConnectionId(id);
}

std::int32_t LineConnectionTable::GetConnectionState(int id) {
    std::lock_guard guard(lock_);
    // A bad or free id is an ordinary answer here, -1, and not an assertion. ConnectionStateName
    // shows that value as "?".
    if (id < 0 || id >= Capacity || entries_[id].LineType == 0) {
        return -1;
    }
    return entries_[id].State;
}

std::uint32_t LineConnectionTable::GetLineType(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertLineType).LineType;
}

std::uint32_t LineConnectionTable::GetLineTypeInUse(int id) {
    std::lock_guard guard(lock_);
    // Yields 0 for a free entry as well as for an id out of range, so it can probe an id without
    // asserting.
    return id < 0 || id >= Capacity ? 0 : entries_[id].LineType;
}

bool LineConnectionTable::IsV21Connection(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertIsV21).IsV21;
}

int LineConnectionTable::GetV21ConnectionId() {
    std::lock_guard guard(lock_);
    return v21ConnectionId_;
}

void LineConnectionTable::SetPlci(int id, std::int32_t plci) {
    std::lock_guard guard(lock_);
    LineConnection& entry = Entry(id, AssertSetPlci);
    entry.Plci = plci;
    // The low byte of the PLCI names the controller: 0x0203 gives controller 3.
    // CountControllerConnections depends on this value.
    entry.Controller = plci & 0xFF;
}

std::int32_t LineConnectionTable::GetPlci(int id) {
    std::lock_guard guard(lock_);
    // A free entry within the table answers -1, while an id out of range still goes on to the
    // assertion in Entry.
    if (id >= 0 && id < Capacity && entries_[id].LineType == 0) {
        return -1;
    }
    return Entry(id, AssertFindPlci).Plci;
}

int LineConnectionTable::FindIdByPlci(std::int32_t plci) {
    std::lock_guard guard(lock_);
    for (int id = 0; id < Capacity; ++id) {
        // The line type test skips free entries, which may still hold the PLCI of an ended
        // connection. With equal values the lowest id wins.
        if (entries_[id].LineType == 1 && entries_[id].Plci == plci) {
            return id;
        }
    }
    return -1;
}

int LineConnectionTable::FindIdByNcci(std::int32_t ncci) {
    std::lock_guard guard(lock_);
    for (int id = 0; id < Capacity; ++id) {
        if (entries_[id].LineType == 1 && entries_[id].Ncci == ncci) {
            return id;
        }
    }
    return -1;
}

void LineConnectionTable::SetNcci(int id, std::int32_t ncci) {
    // Id -1 is ignored quietly; other invalid ids assert.
    if (id == -1) {
        return;
    }
    std::lock_guard guard(lock_);
    Entry(id, AssertSetNcci).Ncci = ncci;
}

std::int32_t LineConnectionTable::GetNcci(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertGetNcci).Ncci;
}

void LineConnectionTable::SetInitiator(int id, bool on) {
    std::lock_guard guard(lock_);
    Entry(id, AssertSetInitiator).Initiator = on;
}

bool LineConnectionTable::GetInitiator(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertGetInitiator).Initiator;
}

int LineConnectionTable::CountControllerConnections(std::int32_t controller) {
    std::lock_guard guard(lock_);
    int count = 0;
    for (const LineConnection& entry : entries_) {
        // Free entries keep their old controller number, so the LineType test is what stops ended
        // connections from being counted.
        count += entry.LineType != 0 && entry.Controller == controller ? 1 : 0;
    }
    return count;
}

void LineConnectionTable::SetCipValue(int id, std::uint32_t cip) {
    std::lock_guard guard(lock_);
    Entry(id, AssertSetCip).CipValue = cip;
}

std::uint32_t LineConnectionTable::GetCipValue(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertGetCip).CipValue;
}

void LineConnectionTable::BuildCalledPartyNumber(int id, const char* dialText) {
    std::lock_guard guard(lock_);
    LineConnection& entry = Entry(id, AssertBuildCalled);
    // Without a dial text the stored number stays as it was.
    if (dialText == nullptr) {
        return;
    }
    const LetterType* letter = FindLetter(CalledLetters, dialText[0]);
    if (letter == nullptr) {
        // With no known letter in front, the whole text is kept, first character included.
        entry.CalledNumber = MakeStruct(0x81, dialText);
        return;
    }
    const std::string prefix =
        letter->Prefix >= 0 ? gServerOptions.DialPrefix[letter->Prefix] : std::string();
    // A configured prefix replaces the type octet's information. With "00" as international
    // prefix, "+49123" is stored as 0x81 and "0049123"; with an empty prefix it is stored as 0x91
    // and "49123".
    entry.CalledNumber = MakeStruct(prefix.empty() ? letter->Type : 0x81, prefix + (dialText + 1));
}

void LineConnectionTable::BuildCallingPartyNumber(int id, const char* ownNumber) {
    std::lock_guard guard(lock_);
    LineConnection& entry = Entry(id, AssertBuildCalling);
    if (ownNumber == nullptr || ownNumber[0] == '\0') {
        return;
    }
    if (std::isdigit(static_cast<unsigned char>(ownNumber[0]))) {
        entry.CallingNumber = MakeStruct(0x81, ownNumber);
        return;
    }
    const LetterType* letter = FindLetter(CallingLetters, ownNumber[0]);
    // Unlike in a dial text, a leading character that is not a digit is dropped even when the
    // table lacks it: "X123" is stored as 0x81 and "123".
    entry.CallingNumber = MakeStruct(letter != nullptr ? letter->Type : 0x81, ownNumber + 1);
}

void LineConnectionTable::StoreCalledNumber(int id, const std::uint8_t* capiStruct) {
    std::lock_guard guard(lock_);
    Entry(id, AssertStoreCalled).CalledNumber = CopyStruct(capiStruct);
}

void LineConnectionTable::StoreCallingNumber(int id, const std::uint8_t* capiStruct) {
    std::lock_guard guard(lock_);
    Entry(id, AssertStoreCalling).CallingNumber = CopyStruct(capiStruct);
}

void LineConnectionTable::StoreCalledSubaddress(int id, const std::uint8_t* capiStruct) {
    std::lock_guard guard(lock_);
    Entry(id, AssertStoreCalledSub).CalledSubaddress = CopyStruct(capiStruct);
}

void LineConnectionTable::StoreCallingSubaddress(int id, const std::uint8_t* capiStruct) {
    std::lock_guard guard(lock_);
    Entry(id, AssertStoreCallingSub).CallingSubaddress = CopyStruct(capiStruct);
}

CapiStruct LineConnectionTable::GetCalledNumber(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertReadCalled).CalledNumber;
}

CapiStruct LineConnectionTable::GetCallingNumber(int id) {
    std::lock_guard guard(lock_);
    return Entry(id, AssertReadCalling).CallingNumber;
}

std::string LineConnectionTable::GetCalledNumberDigits(int id) {
    // Works on a copy, since GetCalledNumber takes and releases the lock itself. Index 2 is the
    // first byte behind length and type octet.
    return Contents(GetCalledNumber(id), 2);
}

std::string LineConnectionTable::GetCallingNumberDigits(int id) {
    const CapiStruct number = GetCallingNumber(id);
    if (number.size() < 3) {
        return {};
    }
    // A type octet with bit 0x80 clear is followed by one more octet before the digits. So 3,
    // 0x81, '5', '6' and 4, 0x21, 0x80, '5', '6' both yield "56".
    return Contents(number, (number[1] & 0x80) != 0 ? 2 : 3);
}

std::uint8_t LineConnectionTable::GetCallingNumberType(int id) {
    const CapiStruct number = GetCallingNumber(id);
    // 0 stands for a number without a type octet, such as the lone zero length byte left by a null
    // struct.
    return number.size() >= 2 ? number[1] : 0;
}

std::string LineConnectionTable::GetCalledSubaddress(int id) {
    std::lock_guard guard(lock_);
    const CapiStruct& subaddress = Entry(id, AssertReadCalledSub).CalledSubaddress;
    // The text returned still begins with the subaddress's first content octet, as only the length
    // byte is skipped. A struct with fewer than two content bytes counts as empty.
    return subaddress[0] < 2 ? std::string() : Contents(subaddress, 1);
}

std::string LineConnectionTable::GetCallingSubaddress(int id) {
    std::lock_guard guard(lock_);
    const CapiStruct& subaddress = Entry(id, AssertReadCallingSub).CallingSubaddress;
    return subaddress[0] < 2 ? std::string() : Contents(subaddress, 1);
}
