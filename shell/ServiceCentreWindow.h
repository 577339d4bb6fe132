#pragma once

#include <QString>

class Cfg_Daten_Fkt;

// What the main window's session dispatcher needs of the service-centre window.
class ServiceCentreWindow {
public:
    virtual ~ServiceCentreWindow() = default;

    // The session of the slot its mode selects, or null.
    virtual Cfg_Daten_Fkt* ActiveSession() const = 0;
    // TimerKeepAlive, at 9,000 ms when switched on.
    virtual void SetKeepAliveTimer(bool enable) = 0;
    // RichEditVerbInfos.
    virtual void AppendConnectionInfo(const QString& text) = 0;
    // A message about the row of a read batch: the info pane names the row and the text.
    virtual void ShowRowMessage(const QString& text) = 0;
    // One of RadioButtonEmpf, RadioButtonSenden and RadioButtonUpdate is checked.
    virtual bool TransferChoiceChecked() const = 0;
    // Its read mode is ticked: it reads the selected rows one after the other.
    virtual bool ReadMode() const = 0;
    // Shows the window in front and clears its background flag.
    virtual void ShowWindow() = 0;
};
