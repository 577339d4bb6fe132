#include "service/Hlpdskwartung.h"

// The page's rows and tests are filled by the maintenance test issue; the service view declares
// what it calls.
TFrameHlpDskWart::TFrameHlpDskWart(QWidget* owner) : QWidget(owner) {
    setObjectName("FrameHlpDskWart");
}

void TFrameHlpDskWart::ShowForNode(int, int, int) {}
void TFrameHlpDskWart::SetStartButton(bool) {}
void TFrameHlpDskWart::RefreshStartButton(bool) {}
void TFrameHlpDskWart::SetLineRowLed(int, const QLabel&) {}
void TFrameHlpDskWart::SetSystemRowLed(int, const QLabel&) {}
int TFrameHlpDskWart::SystemRowKind(int) const {
    return 0;
}
void TFrameHlpDskWart::SetTestModeLed(bool) {}
void TFrameHlpDskWart::SendTestRequest() {}
void TFrameHlpDskWart::ShowTestState(bool, int) {}
