#pragma once

#include "pages/paths/MobilePathPage.h"

// The UMTS path page (node 12_UMTS of configuration type 11), with the PPP frame; the operator mode
// stays manual.
class TFrame_WegUMTS : public MobilePathPage {
public:
    explicit TFrame_WegUMTS(QWidget* owner);
    ~TFrame_WegUMTS() override;

protected:
    GsmPathBlock& Block() const override;
    std::span<char> ApnText() const override;
    bool ApnShown() const override;
    bool OpModeFixed() const override { return true; }
};
