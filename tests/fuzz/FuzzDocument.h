#pragma once

#include <cstring>
#include <memory>

// The record of a new document (a configuration image or option block), cleared for each input:
// one buffer for the process, since a fresh 228 KB image per input costs more under the sanitizers
// than most decodes of it. One document at a time uses it.
template <typename Record> Record& ClearedRecord() {
    static const std::unique_ptr<Record> record = std::make_unique<Record>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(Record));
    return *record;
}
