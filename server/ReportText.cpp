/*
 * Replaces characters one for one, so the text keeps its length.
 */
#include "server/ReportText.h"

std::string ReportSafeText(std::string_view text) {
    std::string safe(text);
    for (char& c : safe) {
        if (c == '\r' || c == '\n' || c == '\0' || c == '\'') {
            c = '.';
        }
    }
    return safe;
}
