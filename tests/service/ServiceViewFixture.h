#pragma once

// The service view on the real main window, and reply records built byte by byte in the test.
#include "link/ManualSessionClock.h"
#include "service/Framehlpdsk.h"
#include "tests/support/PageHarness.h"

#include <QLabel>
#include <QTreeWidget>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The colour of an LED picture, read at its centre.
inline std::string ColourOf(const QLabel* image) {
    const QColor c = image->pixmap().toImage().pixelColor(8, 8);
    if (c.red() > 200 && c.green() > 200 && c.blue() < 80) {
        return "yellow";
    }
    if (c.red() > 150 && c.green() < 80 && c.blue() < 80) {
        return "red";
    }
    if (c.green() > 150 && c.red() < 80 && c.blue() < 80) {
        return "green";
    }
    if (c.blue() > 200 && c.red() < 80 && c.green() < 80) {
        return "blue";
    }
    if (std::abs(c.red() - 128) < 20 && std::abs(c.green() - 128) < 20 && std::abs(c.blue() - 128) < 20) {
        return "grey";
    }
    return "other";
}

// A record of `size` bytes, its sub-type first, the rest written by the test at the offsets of the
// layout.
struct RecordBytes {
    RecordBytes(std::size_t size, std::uint8_t subType) : Bytes(size, 0) { Bytes[0] = subType; }
    RecordBytes& Put(std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return *this;
    }
    RecordBytes& Text(std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return *this;
    }
    std::vector<std::uint8_t> Bytes;
};

// Bytes as a service script writes them: " 0a 1f".
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char digits[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, " %02x", b);
        out += digits;
    }
    return out;
}

class ServiceViewFixture : public PageHarness {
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
    template <typename T = QWidget> T* Find(const char* name) const {
        T* widget = frame->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString TextOf(const char* name) const { return Find<QLabel>(name)->text(); }
    std::string Colour(const char* name) const { return ColourOf(Find<QLabel>(name)); }
    // Not hidden itself, whatever its parents.
    bool NotHidden(const char* name) const { return !Find(name)->isHidden(); }
    // The captions of the service tree's nodes, in tree order.
    QStringList TreeCaptions() const {
        QStringList captions;
        QTreeWidget* tree = form->TreeViewHlpdsk;
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item)) {
            captions << item->text(0);
        }
        return captions;
    }

    ManualSessionClock clock;
    TFrame_HlpDsk* frame = nullptr;
};
