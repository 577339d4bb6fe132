#pragma once

#include <string>
#include <string_view>

// Text from a device placed into a report line: CR, LF, NUL and apostrophes become '.', so the
// text can neither end the line nor a quoted field.
std::string ReportSafeText(std::string_view text);
