/*
 * Filters and formats the link layer's trace lines: the text is built only when one of its mask
 * bits is on, then handed to the log's sink.
 */
#include "server/LinkLog.h"

#include <cstdarg>
#include <cstdio>

bool LinkLogOn(const LinkLog* log, std::uint16_t bits) {
    return log != nullptr && log->Sink != nullptr &&
           (log->DebugMask.load(std::memory_order_relaxed) & bits) != 0;
}

void LinkLogPrintf(const LinkLog* log, std::uint16_t bits, const char* format, ...) {
    if (!LinkLogOn(log, bits)) {
        return;
    }
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    log->Sink(log->Context, line);
}
