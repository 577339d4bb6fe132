#pragma once

#include "link/ManualSessionClock.h"
#include "service/Framehlpdsk.h"
#include "tests/support/PageHarness.h"

// Page tests of the service view: the frame on the real main window, its timers on a test clock.
class ServiceViewHarness : public PageHarness {
protected:
    void TearDown() override {
        form->ServiceViewWindow = nullptr;
        PageHarness::TearDown();
    }

    TFrame_HlpDsk& Open() {
        frame = new TFrame_HlpDsk(*form, form->centralWidget(), &clock);
        form->HelpdeskFrame = frame;
        form->ServiceViewWindow = frame;
        frame->move(166, 56);
        frame->show();
        return *frame;
    }

    ManualSessionClock clock;
    TFrame_HlpDsk* frame = nullptr;
};
