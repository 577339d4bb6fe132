#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The maintenance test page hosted by the service view: tests of lines, system messages and
// routine calls, one row each.
class TFrameHlpDskWart : public QWidget {
public:
    explicit TFrameHlpDskWart(QWidget* owner);

    // The remembered selection: node kind text and message channel text.
    QString SelectedKindText;
    QString SelectedChannelText;
    int MessageChannel = 0;
    // The kept maintenance password, scrambled; "-1" while it is not known.
    QString MaintenancePassword;
    QString StartCaption;
    QString StopCaption;
    QPushButton* ButtonOKStopp = nullptr;

    void ShowForNode(int nodeKind, int nodeIndex, int channel);
    void SetStartButton(bool start);
    void RefreshStartButton(bool lineGroupEnabled);
    void SetLineRowLed(int position, const QLabel& picture);
    void SetSystemRowLed(int row, const QLabel& picture);
    // The kind of system row 0-19 (0: none).
    int SystemRowKind(int row) const;
    void SetTestModeLed(bool on);
    void SendTestRequest();
    void ShowTestState(bool running, int state);
};
