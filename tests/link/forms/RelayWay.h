#pragma once

// The data transfer window set to the relay way of a relay simulator, as the service user.

#include "link/forms/Formdatentransfer.h"
#include "tests/link/RelaySim.h"
#include "widgets/Edit.h"

#include <QRadioButton>

namespace linktest {

inline void ChooseRelayWay(TFormDatTransfer& window, const RelaySim& relay) {
    window.RadioButtonVXR->setChecked(true);
    window.UpdateJobControls();
    window.EditRufNr->setText("127.0.0.1");
    window.EditIp5->setText(relay.Address().section(':', 1));
    window.EditPassw->setText(RelayPassword);
    window.EditUser->setText("Service");
}

} // namespace linktest
