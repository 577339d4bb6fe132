/*
 * Supplies the shared mobile path page with the control names, rules and image block of the UMTS
 * path, and shows its settings for configuration type 11 alone.
 */
#include "pages/paths/Framewegumts.h"

#include "model/ConfigImage.h"
#include "shell/PageHost.h"

#include <QLabel>

namespace {

constexpr MobilePathPage::Names UmtsNames{"Frame_WegUMTS", "PanelUmts",      "PanelAPN",
                                          "CBoxUmtsActiv", "LabelUmtsActiv", "EditUmtsPin",
                                          "LabelUmtsPin",  "EditAmthUmts",   "LabelAmthUmts"};
// Filled by position, so the values must follow the order in which Rules declares its members.
constexpr MobilePathPage::Rules UmtsRules{"MTypHc25", 4, 2, false, true};
constexpr int UmtsType = 11;
constexpr int PppLayoutUmts = 7;

} // namespace

TFrame_WegUMTS::TFrame_WegUMTS(QWidget* owner) : MobilePathPage(owner, UmtsNames, UmtsRules) {
    MainForm->UmtsPage = this;
    // Loading waits for this constructor, because the overrides of Block and ApnText are not
    // reachable from the base constructor.
    LoadPage();
    const ChangeTrackingPause pause;
    if (ConfigType() != UmtsType) {
        LabelWeg->setText(Text("WegCfg"));
        return;
    }
    ShowPath(Text("TreeView", "12_UMTS"), PppLayoutUmts);
}

TFrame_WegUMTS::~TFrame_WegUMTS() {
    MainForm->UmtsPage = nullptr;
}

GsmPathBlock& TFrame_WegUMTS::Block() const {
    return MainForm->WorkingImage.UmtsPathBlock.Path;
}

std::span<char> TFrame_WegUMTS::ApnText() const {
    return MainForm->WorkingImage.UmtsPathBlock.UmtsApn;
}

bool TFrame_WegUMTS::ApnShown() const {
    return ConfigType() == UmtsType;
}
