#pragma once

#include "pages/system/Framesysmeldevent.h"
#include "shell/PageFrame.h"

#include <QStringList>

#include <array>

class CheckBox;
class ComboBox;
class PageControl;
class QFrame;
class QLabel;
class QPushButton;

// The system messages page: a tab per message channel that is on (NSL, SMS, voice), each with nine
// event rows above the target grid. Four message sets per channel lie in the image; the page edits
// one at a time, and only the active tab is loaded and stored.
class TFrame_SysMeldg : public PageFrame {
public:
    static constexpr int TabCount = 3;
    static constexpr int NslSlotCount = 8;
    static constexpr int VoiceSlotCount = static_cast<int>(TargetSlotCount);
    static constexpr int SetButtonCount = 4;
    static constexpr const char* NoTarget = "----------";

    explicit TFrame_SysMeldg(QWidget* owner);
    ~TFrame_SysMeldg() override;

    // True when the stored set of the active tab breaks a rule; ErrorText then holds the message.
    bool CheckSysMeld();
    void SetPageEnabled(bool enable) override;
    // Leaving the page: sets it does not show that have events and no target are named, as they
    // are not stored.
    void BeforeLeave() override;
    void SyncMessageTypeChoices();

    void PageControlLinieChanging(bool& allowChange);
    void PageControlLinieChange();
    void Button1Click(int set);
    void CBoxZ1Change();
    void ComboBoxWeg1StoerChange();
    void ComboBoxWeg2StoerChange();
    void ComboBoxS1StoerChange();

    // The channel of the active tab (TFrame_SysMeldEvent::ChannelKind).
    int ActiveChannel() const;
    // The rows of a tab; null entries while the tab's channel is off.
    const std::array<TFrame_SysMeldEvent*, TFrame_SysMeldEvent::EventCount>& Rows(int channel) const {
        return rows_[static_cast<std::size_t>(channel)];
    }

    int CurrentSet = 0;
    QString ErrorText;
    // The 8 NSL/SMS slots, then the 12 voice slots.
    std::array<ComboBox*, NslSlotCount + VoiceSlotCount> TargetCombos{};

    QLabel* LabelSystemMeld = nullptr;
    PageControl* PageControlLinie = nullptr;
    std::array<QWidget*, TabCount> TabSheets{}; // TabSheetNSL, TabSheetSMS, TabSheetVoice
    std::array<QLabel*, TabCount> LabelNr{};    // LabelNrNsl, LabelNrSms, LabelNrVo
    ComboBox* ComboBoxWeg1Stoer = nullptr;
    ComboBox* ComboBoxWeg2Stoer = nullptr;
    ComboBox* ComboBoxS1Stoer = nullptr;
    QFrame* PanelZiele = nullptr;
    CheckBox* CBoxAlleZiele = nullptr;
    QLabel* LabelAnEineNsl = nullptr;
    QLabel* LabelZieleNsl = nullptr;
    QLabel* LabelLineNsl = nullptr;
    QLabel* LabelPrim = nullptr;
    QLabel* LabelSek = nullptr;
    std::array<ComboBox*, VoiceSlotCount> CBoxZ{};    // CBoxZ1..CBoxZ12
    std::array<QLabel*, VoiceSlotCount> SlotLabels{}; // the number label of CBoxZ1..CBoxZ12
    std::array<QPushButton*, SetButtonCount> SetButtons{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void BuildTab(int channel);
    void BuildTargetGrid();
    void ReadTexts();
    void CreateEventRows(int channel);
    void PlaceEventRow(TFrame_SysMeldEvent* row, QWidget* parent, const QString& name, int left, int top);
    void ApplyTabRules(int channel);
    void ResetUncheckedEvents();
    void UpdateRowOptions();
    void ArrangeTargetGrid();
    void ShowActiveTab();
    void MarkSetButton(int set);
    bool PrimaryAlternativeLayout() const;
    int SlotCount() const;
    ComboBox* Slot(int slot) const;
    void FillSlots();
    void StoreSlots();
    void SetCodeText(int event, const QString& text);
    QString CodeText(int event) const;
    void ApplyMessageTypeChoice(int index);

    std::array<std::array<TFrame_SysMeldEvent*, TFrame_SysMeldEvent::EventCount>, TabCount> rows_{};
    QStringList announcements_;
};
