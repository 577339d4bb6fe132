#pragma once

#include "pages/paths/Frameipadr.h"
#include "shell/Globalfkt.h"
#include "widgets/Edit.h"

#include <algorithm>

// What the octet edits of an address entry hold, as the dialogs' checks read them.

inline Global_Fkt::OctetTexts OctetTextsOf(const TFrameIP_Adr& widget) {
    Global_Fkt::OctetTexts texts;
    for (int i = 0; i < 4; ++i) {
        texts[i] = widget.EditAdr[i]->text();
    }
    return texts;
}

// Every octet edit holds exactly `text` ("0" for 0.0.0.0, "" for an empty entry).
inline bool AllOctetsAre(const TFrameIP_Adr& widget, const QString& text) {
    return std::all_of(widget.EditAdr.begin(), widget.EditAdr.end(),
                       [&](const Edit* edit) { return edit->text() == text; });
}

// No octet edit is empty.
inline bool OctetsFilled(const TFrameIP_Adr& widget) {
    return std::none_of(widget.EditAdr.begin(), widget.EditAdr.end(),
                        [](const Edit* edit) { return edit->text().isEmpty(); });
}

inline void FocusFirstOctet(TFrameIP_Adr& widget) {
    widget.EditAdr[0]->setFocus();
}
