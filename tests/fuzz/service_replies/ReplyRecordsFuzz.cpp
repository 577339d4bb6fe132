// Arbitrary bytes as every service reply record. A record shorter than its layout reads as if it
// were filled with zeros to its full size; bytes beyond the layout change nothing.
#include "service/replies/DestinationRecord.h"
#include "service/replies/IoAreaRecord.h"
#include "service/replies/IoConfigRecord.h"
#include "service/replies/IoStatusRecord.h"
#include "service/replies/IpDeviceStatusRecord.h"
#include "service/replies/OptionTextRecord.h"
#include "service/replies/SystemInfoRecord.h"
#include "service/replies/SystemStatusRecord.h"
#include "service/replies/TextRecord.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using namespace ServiceReplies;

template <typename Record> Record Check(std::span<const std::uint8_t> bytes) {
    const Record record = Record::Decode(bytes);
    if (record.Length.Received != bytes.size() || record.Length.Short != (bytes.size() < Record::Size)) {
        __builtin_trap();
    }
    std::vector<std::uint8_t> layout(bytes.begin(), bytes.begin() + std::min(bytes.size(), Record::Size));
    layout.resize(Record::Size, 0);
    Record full = Record::Decode(layout);
    full.Length = record.Length;
    if (!(full == record)) {
        __builtin_trap();
    }
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Check<SystemInfoRecord>(bytes);
    Check<SystemStatusRecord>(bytes);
    Check<IoConfigRecord>(bytes);
    Check<IoStatusRecord>(bytes);
    Check<IoAreaRecord>(bytes);
    Check<IpDeviceStatusRecord>(bytes);
    Check<DestinationRecord>(bytes);
    Check<OptionTextRecord>(bytes);
    const TextRecord text = Check<TextRecord>(bytes);
    // At most the announced count, each text NUL ended within the 240 bytes.
    std::size_t room = 0;
    for (const std::string& t : text.Texts) {
        room += t.size() + 1;
        if (t.find('\0') != std::string::npos) {
            __builtin_trap();
        }
    }
    if (text.Texts.size() > text.Count || room > TextRecord::TextRoom) {
        __builtin_trap();
    }
    return 0;
}
