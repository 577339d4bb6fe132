#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A CAPI struct: a length byte followed by that many bytes.
using CapiStruct = std::vector<std::uint8_t>;

// One call on any line; its index is the call's connection id.
struct LineConnection {
    std::uint32_t LineType = 0; // 0 free
    bool IsV21 = false;
    std::int32_t Plci = -1;
    std::int32_t Ncci = -1;
    std::int32_t Controller = -1;
    std::int32_t State = 0;
    bool Initiator = false;
    CapiStruct CalledNumber{0};
    CapiStruct CallingNumber{0};
    CapiStruct CalledSubaddress{0};
    CapiStruct CallingSubaddress{0};
    std::uint32_t CipValue = 0;
};

// The connection ids of every call the server has, and the ISDN identifiers and numbers of each.
// One lock guards the table. An id of -1 or of a free entry is a programming error: the server
// ends through AssertCondition.
class LineConnectionTable {
public:
    static constexpr int Capacity = 30;

    // The lowest free id, or -1 when the table is full or a V.21 call is asked for while one runs.
    int AllocateConnectionId(std::uint32_t lineType, bool withV21);
    void FreeConnectionId(int id);
    // Marks every entry free (at server start).
    void MarkAllFree();
    // Stores the state without a report.
    void StoreConnectionState(int id, std::int32_t state);
    // Stores the state and reports it to the core.
    void ChangeConnectionState(int id, std::int32_t state, std::uint32_t reason);
    // The end of a call: stores and reports Disconnected, then frees the id, so that a call that
    // takes the id next never gets this call's report.
    void EndConnection(int id, std::uint32_t reason);
    // -1 for id -1 or a free entry.
    std::int32_t GetConnectionState(int id);
    std::uint32_t GetLineType(int id);
    // 0 for id -1 or a free entry, else its line type: for socket events that may come after the
    // call's end.
    std::uint32_t GetLineTypeInUse(int id);
    bool IsV21Connection(int id);
    int GetV21ConnectionId();
    // Also keeps the PLCI's low byte as the controller.
    void SetPlci(int id, std::int32_t plci);
    // -1 for a free entry.
    std::int32_t GetPlci(int id);
    int FindIdByPlci(std::int32_t plci);
    int FindIdByNcci(std::int32_t ncci);
    void SetNcci(int id, std::int32_t ncci);
    std::int32_t GetNcci(int id);
    void SetInitiator(int id, bool on);
    bool GetInitiator(int id);
    int CountControllerConnections(std::int32_t controller);
    void SetCipValue(int id, std::uint32_t cip);
    std::uint32_t GetCipValue(int id);

    // The number structs of an outgoing ISDN call; a null text leaves the empty struct.
    void BuildCalledPartyNumber(int id, const char* dialText);
    void BuildCallingPartyNumber(int id, const char* ownNumber);
    // Private copies of the given structs; a null struct leaves the empty struct.
    void StoreCalledNumber(int id, const std::uint8_t* capiStruct);
    void StoreCallingNumber(int id, const std::uint8_t* capiStruct);
    void StoreCalledSubaddress(int id, const std::uint8_t* capiStruct);
    void StoreCallingSubaddress(int id, const std::uint8_t* capiStruct);

    CapiStruct GetCalledNumber(int id);
    CapiStruct GetCallingNumber(int id);
    // The digits behind the type octet.
    std::string GetCalledNumberDigits(int id);
    // The digits behind the type octet and, when its bit 0x80 is clear, the presentation octet.
    std::string GetCallingNumberDigits(int id);
    std::uint8_t GetCallingNumberType(int id);
    // The contents behind the length byte (type octet included); empty when the length is below 2.
    std::string GetCalledSubaddress(int id);
    std::string GetCallingSubaddress(int id);

private:
    LineConnection& Entry(int id, int assertCode);

    std::mutex lock_;
    LineConnection entries_[Capacity];
    int v21ConnectionId_ = -1;
};

extern LineConnectionTable gLineConnectionTable;

// Log name of a connection state ("Disconnected" .. "D_DisconnectPending"), "?" for others.
const char* ConnectionStateName(std::int32_t state);
