#pragma once

#include "pages/system/SystemPages.h"
#include "tests/support/PageHarness.h"

#include <memory>

// A page of this folder over a configuration, created through the page registry as the main window
// creates it.
template <typename Page, PageKind Kind> class SystemPageTest : public PageHarness {
protected:
    Page* Open(const Configuration& configuration) {
        Load(configuration);
        RegisterSystemPages();
        auto* page = static_cast<Page*>(CreateConfigurationPage(*form, PageRequest{Kind, 0, 0, 0, 0, 0}));
        form->PlaceFrame(page);
        page_.reset(page);
        return page;
    }
    void TearDown() override {
        page_.reset();
        PageHarness::TearDown();
    }
    QString Value(const QString& name) const { return gui::ValueOf(page_.get(), name); }

    std::unique_ptr<Page> page_;
};
