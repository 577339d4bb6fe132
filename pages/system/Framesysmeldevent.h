#pragma once

#include "common/LanguageTexts.h"
#include "model/ConfigImage.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <string>

class CheckBox;
class ComboBox;
class Edit;
class TFrame_SysMeldg;

// One system event of one message channel on the system messages page: the event switch, its delay and,
// by channel, line number and message type code (NSL), SMS text or announcement (voice). It edits its
// fields of the message set SetIndex in place.
class TFrame_SysMeldEvent : public QWidget {
public:
    enum ChannelKind { Nsl = 0, Sms = 1, Voice = 2 };
    // Rows in page order.
    enum Event { Weg1, Weg2, Lan2, NetzStoeAL, AkkuStoeAL, S1Stoer, Sabotage, Reset, Revision };
    static constexpr int EventCount = static_cast<int>(SysEventCount);
    static constexpr int DelayRowCount = 7; // rows 0..6 have a delay choice
    static constexpr int DelayCount = 87;
    static constexpr int RowWidth = 547;
    static constexpr int RowHeight = 25; // the rows' step: they lie one below the other

    // Caption keys of section SysMeld; the tenth belongs to no row.
    static const std::array<const char*, 10> SysEventKeys;
    // The delay choice: item i is SysEventDelayTexts[i] and stands for SysEventDelayMinutes[i].
    static const std::array<const char*, DelayCount> SysEventDelayTexts;
    static const std::array<int, DelayCount> SysEventDelayMinutes;
    // Where a row's message type code lies in MessageCode, and its SMS text in EventText.
    static const std::array<int, EventCount> MessageCodePosition;
    static const std::array<int, EventCount> EventTextPosition;

    // `announcements` is the voice row's list ("-----" first), read once by the page.
    TFrame_SysMeldEvent(TFrame_SysMeldg* owner, int eventIndex, int channel,
                        const QStringList& announcements);

    // 0 loads the row's fields of set SetIndex, 1 stores them (not while locked); a refused line
    // number shows MsgAnzLine, sets StoreError and stores nothing of the row.
    void TransferData(int mode);
    void UpdateOptionalControls();

    // The first delay item of that many minutes, -1 when none.
    static int DelayIndexOf(int minutes);

    void ChBoxEventClick();
    void CBoxResetRClick();
    void CoBoxResetRChange();
    void CBoxBlockstsClick();
    void EditTextEventChange();
    void EditEvMeldArtChange();
    void EditEvMeldArtExit();
    void CoBoxVoiceEventEnter();
    void CoBoxVoiceEventChange();

    int EventIndex;
    int Channel;
    std::string EventKey;
    bool IsResetRow = false;
    bool IsRevisionRow = false;
    int SetIndex = 0;
    bool TargetsAvailable = false;

    CheckBox* ChBoxEvent = nullptr;
    ComboBox* CoBoxDelayEvent = nullptr;
    Edit* EditEvMeldArt = nullptr;
    Edit* EditTextEvent = nullptr;
    ComboBox* CoBoxVoiceEvent = nullptr;
    ComboBox* CoBoxResetR = nullptr;
    CheckBox* CBoxBlocksts = nullptr;
    CheckBox* CBoxResetR = nullptr;

private:
    void BuildControls();
    void ApplyChannelLayout(const QStringList& announcements);
    void ApplyResetRow();
    std::string CaptionKey() const;
    QString Caption() const;
    bool EventAllowed() const;
    void LoadEnableAndDelay(const std::int32_t* enabled, const std::int32_t* delay);
    void StoreEnableAndDelay(std::int32_t* enabled, std::int32_t* delay) const;
    void LoadNsl(const SysMsgNsl& record);
    void LoadVoice(const SysMsgVoice& record);
    bool StoreNsl(SysMsgNsl& record);

    TFrame_SysMeldg* page_;
    LanguageTexts texts_;
    bool eventAllowed_ = false;
};
