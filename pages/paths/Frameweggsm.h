#pragma once

#include "pages/paths/MobilePathPage.h"

// The GSM path page (nodes 2_GSM and 11_GPRS); for GPRS with the access point name and the PPP frame.
class TFrame_WegGSM : public MobilePathPage {
public:
    explicit TFrame_WegGSM(QWidget* owner);
    ~TFrame_WegGSM() override;

protected:
    GsmPathBlock& Block() const override;
    std::span<char> ApnText() const override;
    bool ApnShown() const override;
    bool OpModeFixed() const override { return ApnShown(); }
};
