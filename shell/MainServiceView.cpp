// What the online service view needs of the main window.
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QLabel>

QStringList TMainForm::NodeNames() const {
    return QStringList(std::begin(Texts.TreeTexts), std::end(Texts.TreeTexts));
}

bool TMainForm::MainImageVisible() const {
    return ImageMain->isVisibleTo(this);
}

void TMainForm::SetMainImageVisible(bool visible) {
    ImageMain->setVisible(visible);
}

void TMainForm::UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) {
    if (GlobalFkt) {
        GlobalFkt->UpdateServiceCenterMenu(callEnabled, modeRequired);
    }
}

void TMainForm::ServiceViewDestroyed(TFrame_HlpDsk* frame, HelpdeskView* view) {
    if (HelpdeskFrame == frame) {
        HelpdeskFrame = nullptr;
    }
    if (ServiceViewWindow == view) {
        ServiceViewWindow = nullptr;
    }
}
