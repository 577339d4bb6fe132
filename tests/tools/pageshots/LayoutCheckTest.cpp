/*
 * Builds small widget pages with fixed geometry and compares the text LayoutFaults returns for
 * them with the faults planted in each. The pages are never shown. Most tests pair a fault with a
 * similar layout that must stay unreported, so they pin down where the check stops as well as what
 * it finds.
 */
#include "tools/pageshots/LayoutCheck.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

namespace {

// Returns the widget so that calls can be chained or cast. Faults name a control by its object
// name and geometry, so both appear in the expected texts. The parent given at construction owns
// the widget.
QWidget* Named(QWidget* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

std::string Faults(const QWidget& page) {
    return LayoutFaults(page).join("\n").toStdString();
}

TEST(LayoutCheckTest, NamesAChildCutByItsParentAndSiblingsThatOverlap) {
    QWidget page;
    page.resize(300, 200);
    auto* panel = Named(new QWidget(&page), "Panel", 0, 0, 100, 50);
    // Positions are relative to the parent: 90 + 20 = 110 passes the panel's width of 100.
    Named(new QLabel("a", panel), "Inside", 90, 10, 20, 16);
    Named(new QLabel("b", &page), "Left", 10, 100, 60, 16);
    // Left ends at 10 + 60 = 70 and Right begins at 65, so they share five columns; Apart begins
    // at 200, clear of both.
    Named(new QLabel("c", &page), "Right", 65, 100, 60, 16);
    Named(new QLabel("d", &page), "Apart", 200, 100, 60, 16);
    EXPECT_EQ(Faults(page), "Left (10,100 60x16) and Right (65,100 60x16) overlap\n"
                            "Inside (90,10 20x16) is cut by Panel (0,0 100x50)");
}

TEST(LayoutCheckTest, HiddenAndUnnamedControlsAndTheBoxOfAPartedEntryAreNoFault) {
    QWidget page;
    page.resize(300, 200);
    // Same place as Shown; only the explicit hide() keeps the pair from being reported.
    Named(new QLabel("a", &page), "Hidden", 0, 0, 100, 16)->hide();
    Named(new QLabel("b", &page), "Shown", 0, 0, 100, 16);
    (new QLabel("c", &page))->setGeometry(0, 0, 100, 16);
    auto* box = static_cast<QLineEdit*>(Named(new QLineEdit(&page), "Box", 0, 50, 120, 21));
    box->setReadOnly(true);
    // Lies wholly inside Box: 4 to 26 across and 53 to 68 down, within 0 to 120 and 50 to 71. A
    // frameless part in a read-only box counts as one parted entry.
    auto* part = static_cast<QLineEdit*>(Named(new QLineEdit(&page), "Part", 4, 53, 22, 15));
    part->setFrame(false);
    EXPECT_EQ(Faults(page), "");

    // Once the box can be edited, the same geometry is an overlap.
    box->setReadOnly(false);
    EXPECT_EQ(Faults(page), "Box (0,50 120x21) and Part (4,53 22x15) overlap");
}

TEST(LayoutCheckTest, NamesCaptionsWiderThanTheirControls) {
    QWidget page;
    page.resize(400, 200);
    auto* label = new QLabel("Schnittstelle 1", &page);
    Named(label, "Narrow", 0, 0, 20, 16);
    Named(new QLabel("Schnittstelle 2", &page), "Wide", 0, 20, 200, 16);
    auto* box = new QCheckBox("Dauerverbindung", &page);
    Named(box, "Box", 0, 40, 40, 20);
    Named(new QCheckBox("Firewall", &page), "WideBox", 0, 70, 200, 20);
    const std::string faults = Faults(page);
    EXPECT_NE(faults.find("Narrow (0,0 20x16): \"Schnittstelle 1\" is cut"), std::string::npos) << faults;
    EXPECT_NE(faults.find("Box (0,40 40x20): \"Dauerverbindung\" is cut"), std::string::npos) << faults;
    // The search for "Wide" covers WideBox too, so neither roomy control may be named.
    EXPECT_EQ(faults.find("Wide"), std::string::npos) << faults;
}

TEST(LayoutCheckTest, NamesColumnTitlesThatAreCutOrTwice) {
    QWidget page;
    page.resize(400, 200);
    auto* view = static_cast<QTableView*>(Named(new QTableView(&page), "Grid", 0, 0, 400, 200));
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({"Meldungsart", "Meldungsart", "Eine recht lange Überschrift"});
    view->setModel(&model);
    // Fixed sections keep exactly the widths set below, so the 40 pixels of the last column stay
    // too narrow for its title.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setColumnWidth(0, 120);
    view->setColumnWidth(1, 120);
    view->setColumnWidth(2, 40);
    const std::string faults = Faults(page);
    EXPECT_NE(faults.find("Grid: two columns are titled \"Meldungsart\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("Grid: column title \"Eine recht lange Überschrift\" is cut"), std::string::npos)
        << faults;
}

// Heads of one line whose texts stand a third of a line or more apart; two bare panels that overlap
// show nothing, a framed one does.
TEST(LayoutCheckTest, NamesHeadsOutOfLineAndOverlapsThatShow) {
    QWidget page;
    page.resize(400, 200);
    // The middles lie at 10 + 8 = 18, 0 + 7 = 7 and 12 + 8 = 20. Meldart is 11 and 13 pixels off
    // its neighbours and is reported with each; Ausl and Zeit differ by 2 and are not.
    Named(new QLabel("Auslösung", &page), "Ausl", 10, 10, 80, 16);
    Named(new QLabel("Meldungsart", &page), "Meldart", 100, 0, 80, 14);
    Named(new QLabel("Verzögerung", &page), "Zeit", 200, 12, 80, 16);
    Named(new QFrame(&page), "BareA", 0, 100, 100, 30);
    // BareA ends at 130 and BareB begins at 128, an overlap of two rows that counts only once
    // BareB gets a frame.
    Named(new QFrame(&page), "BareB", 0, 128, 100, 30);
    EXPECT_EQ(Faults(page), "Ausl (10,10 80x16) and Meldart (100,0 80x14) are out of line\n"
                            "Meldart (100,0 80x14) and Zeit (200,12 80x16) are out of line");
    page.findChild<QFrame*>("BareB")->setFrameShape(QFrame::Box);
    EXPECT_NE(Faults(page).find("BareA (0,100 100x30) and BareB (0,128 100x30) overlap"), std::string::npos);
}

} // namespace
