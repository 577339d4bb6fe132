/*
 * Binds the common mobile path page to the GSM block and the GPRS text of the working image. The
 * constructor registers the page with the main form and loads it, then shows the path if the
 * configuration type is a GSM or GPRS one; other types get a bare title.
 */
#include "pages/paths/Frameweggsm.h"

#include "model/ConfigImage.h"
#include "shell/PageHost.h"

#include <QLabel>

#include <algorithm>
#include <array>

namespace {

constexpr MobilePathPage::Names GsmNames{"Frame_WegGSM", "PanelGSM",      "PanelGprs",
                                         "CBoxGSMActiv", "LabelGSMActiv", "EditGSMPin",
                                         "LabelGSMPin",  "EditAmthGSM",   nullptr};
constexpr MobilePathPage::Rules GsmRules{"MTypMC55", 2, 3, true, false};
constexpr int PppLayoutGsm = 2;

bool IsGprsType(int type) {
    return type == 7 || type == 8;
}

bool IsGsmType(int type) {
    constexpr std::array<int, 5> types{1, 3, 4, 10, 11};
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

TFrame_WegGSM::TFrame_WegGSM(QWidget* owner) : MobilePathPage(owner, GsmNames, GsmRules) {
    MainForm->GsmPage = this;
    LoadPage();
    // Lives until the constructor ends, so it covers the early return as well as ShowPath.
    const ChangeTrackingPause pause;
    const int type = ConfigType();
    const QString title = Text("WegCfg");
    if (!IsGsmType(type) && !IsGprsType(type)) {
        LabelWeg->setText(title);
        return;
    }
    ShowPath(title + Text("MainForm", IsGprsType(type) ? "QXTYP_GPRS" : "QXTYP_GSM"), PppLayoutGsm);
}

TFrame_WegGSM::~TFrame_WegGSM() {
    // Clears the registration so that the main form keeps no pointer to a destroyed page.
    MainForm->GsmPage = nullptr;
}

GsmPathBlock& TFrame_WegGSM::Block() const {
    return MainForm->WorkingImage.GsmPathBlock;
}

std::span<char> TFrame_WegGSM::ApnText() const {
    return MainForm->WorkingImage.GprsText;
}

bool TFrame_WegGSM::ApnShown() const {
    return IsGprsType(ConfigType());
}
