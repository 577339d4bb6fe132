#pragma once

#include "model/TransmissionPaths.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFHlpDskWartungRecord;
class TFrame_HlpDsk;
struct ConfigImage;
struct OptionBlock;

// The maintenance test page hosted by the service view: tests of single lines, system messages and
// routine calls over one channel to one destination, with the device's test mode started and
// stopped around them.
class TFrameHlpDskWart : public QWidget {
public:
    static constexpr int LineRowSlots = 16;
    static constexpr int SystemRowSlots = 18;
    static constexpr int RoutineRowSlots = 4;
    static constexpr int DestinationEntryCount = 100;
    // Function codes of the maintenance test group.
    static constexpr int INBCHK_STOPP = 0;
    static constexpr int INBCHK_START = 1;
    static constexpr int INBCHK_EVT_FLEX = 19;
    static constexpr int ChannelNsl = 0;
    static constexpr int ChannelSms = 1;
    static constexpr int ChannelVoice = 2;

    TFrameHlpDskWart(TFrame_HlpDsk& console, QWidget* owner);
    ~TFrameHlpDskWart() override;

    TFrame_HlpDsk& Console() const { return console_; }
    const ConfigImage& Image() const;
    const OptionBlock& Options() const;

    int MessageChannel = 0;
    int StoredNodeKind = 0;
    int StoredNodeIndex = 0;
    bool HasLineRows = false;
    bool HasSystemRows = false;
    bool HasRoutineRows = false;
    bool NoSelectableRow = false;
    bool TestRunning = false;
    // The maintenance password as sent, scrambled; "-1" while it is not known.
    QString MaintenancePassword;
    int SwitchState = 3;
    int SwitchValue = 0;
    int ElementKind = 0;
    int SelectedPosition = 0;
    int SelectedRecord = 0;
    QString SelectedNumberText;
    QString SelectedRowText;
    std::array<QString, 10> ResultTexts;
    QString StartCaption;
    QString StopCaption;
    QString PathFaultText;
    QString PathOffText;
    std::array<QString, 6> HeaderTexts;
    QString Way1Name;
    QString Way2Name;
    // The names of all paths, for texts with path placeholders.
    TransmissionPathNames PathNameTable;
    std::array<TFHlpDskWartungRecord*, LineRowSlots> LineRows{};
    std::array<TFHlpDskWartungRecord*, SystemRowSlots> SystemRows{};
    std::array<TFHlpDskWartungRecord*, RoutineRowSlots> RoutineRows{};
    std::array<int, 20> SystemRowKinds{};
    struct DestinationEntry {
        int Index = 0;
        int SubIndex = 0;
        int Path = 0;
    };
    std::array<DestinationEntry, DestinationEntryCount> DestinationEntries{};
    int DestinationCount = 0;

    // Components other code uses.
    QRadioButton* RButtonNsl = nullptr;
    QRadioButton* RButtonVoice = nullptr;
    QRadioButton* RButtonSms = nullptr;
    QTabWidget* PageControl = nullptr;
    std::array<QWidget*, 3> TabSheets{};
    QWidget* PanelHeader = nullptr;
    QListWidget* ListBoxWay = nullptr;
    QListWidget* ListBoxZiele = nullptr;
    QListWidget* ListBoxNrAdr = nullptr;
    QPushButton* ButtonSchalten = nullptr;
    QPushButton* ButtonOKStopp = nullptr;
    QPushButton* ButtonAbb = nullptr;
    QLabel* ImageErg = nullptr;
    QLabel* LabelTestErg = nullptr;
    QLabel* ImageTestAktiv = nullptr;
    QLabel* LabelNoCfg = nullptr;
    QLabel* LabelTCode = nullptr;
    QLabel* LabelTLiNr = nullptr;

    // A component by its name; a name that is not one aborts.
    QWidget* Component(const QString& name) const;
    template <typename T> T* Get(const QString& name) const { return static_cast<T*>(Component(name)); }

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
    // The result caption of a device status; a status past the ten slots shows as its number.
    QString ResultText(int status) const;
    // The row selection, run by a click on any part of a row.
    void SelectRow(TFHlpDskWartungRecord& row);

    // Handlers.
    void ButtonOKStoppClick();
    void ButtonAbbClick();
    void ButtonSchaltenClick();
    void RButtonNslClick();
    void RButtonVoiceClick();
    void RButtonSmsClick();
    void PageControlChange();
    void ListBoxZieleClick();
    void ListBoxZieleMouseDown();
    void ListBoxNrAdrClick();
    void ListBoxNrAdrMouseDown();
    void ListBoxWayClick();
    void ListBoxWayMouseDown();

    int LineRowCount(int nodeKind) const;

private:
    void BuildComponents();
    void ReadTexts();
    void ShowLegendImages();
    void PlaceLegend();
    void ShowChannels();
    void ShowPathNames();
    void ConnectHandlers();
    void ChannelClicked(int channel);
    void FillRows(int nodeKind);
    void CreateSystemRow(int item, int record, int position);
    void DeleteRows();
    void DeselectRows();
    void SelectFirstRow();
    void ShowHeader();
    void ShowContent(bool show);
    void SetEditingEnabled(bool enable);
    void FillNslDestinations(int record, int position, int kind);
    void FillSmsDestinations(int record, int position, int kind);
    void FillVoiceDestinations(int record, int position, int kind);
    // Destinations 0 to 31 that the element's destination words name on the page's channel.
    std::array<bool, 32> MarkedDestinations(int record, int position, int kind) const;
    void ShowDestinations(const QStringList& names, const QStringList& numbers, const QStringList& paths);
    void ResetResultDisplay();
    void FollowList(QListWidget* source, QListWidget* compared);
    bool PathAllows(const DestinationEntry& entry) const;
    int CheckedChannel() const;
    void SendMaintenanceFunction(int code);
    void SetSwitchGlyph(int imageIndex);

    TFrame_HlpDsk& console_;
    QHash<QString, QWidget*> components_;
};
