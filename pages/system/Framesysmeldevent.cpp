/*
 * Shows and edits one system event of one message channel, working directly on the message tables
 * of the working image. The constructor creates the controls of all channels, then hides or places
 * them by channel and adds the extras of the Reset and Revision rows. TransferData picks the
 * record of set SetIndex and moves the row's fields between it and the controls, so SetIndex and
 * TargetsAvailable have to be set before a load. UpdateOptionalControls belongs after a load,
 * because the load enables the event switch without regard to the maintenance option. The change
 * handlers mark the configuration as modified and keep dependent controls in step.
 */
#include "pages/system/Framesysmeldevent.h"

#include "codec/AnnouncementTable.h"
#include "model/OptionFlags.h"
#include "pages/system/Framesysmeldg.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr const char* Section = "SysMeld";
constexpr int PanelFunctionCode = 6; // a serial port that serves the panel extension

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

void MarkModified() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

template <typename Control> Control* Add(QWidget* parent, const QString& name, int x, int width) {
    auto* control = NewControl<Control>(parent, name);
    control->setGeometry(x, 2, width, 21);
    return control;
}

} // namespace

const std::array<const char*, 10> TFrame_SysMeldEvent::SysEventKeys = {
    "Weg1", "Weg2", "Lan2", "NetzStoeAL", "AkkuStoeAL", "S1Stoer", "Sabotage", "Reset", "Revision", "RReset"};

const std::array<const char*, TFrame_SysMeldEvent::DelayCount> TFrame_SysMeldEvent::SysEventDelayTexts = {
    "0 Min",    "1 Min",    "2 Min",    "3 Min",    "4 Min",    "5 Min",    "6 Min",    "7 Min",
    "8 Min",    "9 Min",    "10 Min",   "11 Min",   "12 Min",   "13 Min",   "14 Min",   "15 Min",
    "16 Min",   "17 Min",   "18 Min",   "19 Min",   "20 Min",   "21 Min",   "22 Min",   "23 Min",
    "24 Min",   "25 Min",   "26 Min",   "27 Min",   "28 Min",   "29 Min",   "30 Min",   "31 Min",
    "32 Min",   "33 Min",   "34 Min",   "35 Min",   "36 Min",   "37 Min",   "38 Min",   "39 Min",
    "40 Min",   "41 Min",   "42 Min",   "43 Min",   "44 Min",   "45 Min",   "46 Min",   "47 Min",
    "48 Min",   "49 Min",   "50 Min",   "51 Min",   "52 Min",   "53 Min",   "54 Min",   "55 Min",
    "56 Min",   "57 Min",   "58 Min",   "59 Min",   "60 Min",   "1,5 Std",  "2,0 Std",  "2,5 Std",
    "3,0 Std",  "3,5 Std",  "4,0 Std",  "5,0 Std",  "6,0 Std",  "7,0 Std",  "8,0 Std",  "9,0 Std",
    "10,0 Std", "11,0 Std", "12,0 Std", "13,0 Std", "14,0 Std", "15,0 Std", "16,0 Std", "17,0 Std",
    "18,0 Std", "19,0 Std", "20,0 Std", "21,0 Std", "22,0 Std", "23,0 Std", "24,0 Std"};

// Built in three runs that must match SysEventDelayTexts item by item: items 0 to 60 are single
// minutes, 61 to 67 the seven listed values, 68 to 86 the full hours from 6 to 24, together
// DelayCount. Item 65, "3,5 Std", thus gives 210.
const std::array<int, TFrame_SysMeldEvent::DelayCount> TFrame_SysMeldEvent::SysEventDelayMinutes = [] {
    std::array<int, DelayCount> minutes{};
    for (int i = 0; i <= 60; ++i) {
        minutes[static_cast<std::size_t>(i)] = i;
    }
    constexpr int halfHours[] = {90, 120, 150, 180, 210, 240, 300};
    std::size_t i = 61;
    for (const int value : halfHours) {
        minutes[i++] = value;
    }
    for (int hours = 6; hours <= 24; ++hours) {
        minutes[i++] = hours * 60;
    }
    return minutes;
}();

// Only the message codes and SMS texts need such a mapping; the other fields of a row are indexed
// by EventIndex itself. Here Sabotage (row 6) uses position 9 and Reset (row 7) position 6, while
// position 7 belongs to no row.
const std::array<int, TFrame_SysMeldEvent::EventCount> TFrame_SysMeldEvent::MessageCodePosition = {
    0, 1, 2, 3, 4, 5, 9, 6, 8};
// Lan2 has its text at the end, in position 8, so the rows from NetzStoeAL on lie one place lower
// than their row number.
const std::array<int, TFrame_SysMeldEvent::EventCount> TFrame_SysMeldEvent::EventTextPosition = {
    0, 1, 8, 2, 3, 4, 5, 6, 7};

TFrame_SysMeldEvent::TFrame_SysMeldEvent(TFrame_SysMeldg* owner, int eventIndex, int channel,
                                         const QStringList& announcements)
    : QWidget(owner), EventIndex(eventIndex), Channel(channel), page_(owner),
      texts_(MainForm->LanguageFilePath()) {
    resize(RowWidth, RowHeight);
    // Has to be set before the tests for Reset and Revision below and before Caption(), which all
    // read it.
    EventKey = CaptionKey();
    BuildControls();
    ApplyChannelLayout(announcements);
    // Worked out once: a later change of the configuration type or the LAN settings doesn't reach
    // an existing row. Each load combines the result with TargetsAvailable.
    eventAllowed_ = EventAllowed();
    ChBoxEvent->setEnabled(eventAllowed_);
    // Only the NSL channel has the choice of reset kind and the block status; a Reset row of
    // another channel stays an ordinary row.
    if (Channel == Nsl && EventKey == "Reset") {
        ApplyResetRow();
    }
    IsRevisionRow = EventKey == "Revision";
    CoBoxDelayEvent->setVisible(EventIndex < DelayRowCount);
    ChBoxEvent->setText(Caption());
    // Comes last because it depends on IsResetRow and IsRevisionRow.
    UpdateOptionalControls();
}

// Creates every control whatever the channel, so the other methods can use the pointers without
// null checks.
void TFrame_SysMeldEvent::BuildControls() {
    ChBoxEvent = NewControl<CheckBox>(this, "ChBoxEvent");
    ChBoxEvent->setGeometry(0, 3, 139, 20);
    ChBoxEvent->OnClick = [this](QWidget*) { ChBoxEventClick(); };
    CoBoxDelayEvent = Add<ComboBox>(this, "CoBoxDelayEvent", 145, 70);
    QStringList delays;
    for (const char* text : SysEventDelayTexts) {
        delays << text;
    }
    // Filled before OnChange is set, so that filling can't run the handler while EditEvMeldArt and
    // CBoxResetR are still null.
    CoBoxDelayEvent->SetItems(delays);
    CoBoxDelayEvent->OnChange = [this](QWidget*) { CBoxResetRClick(); };

    EditEvMeldArt = Add<Edit>(this, "EditEvMeldArt", 225, 24);
    EditEvMeldArt->setMaxLength(2);
    EditEvMeldArt->OnChange = [this](QWidget*) { EditEvMeldArtChange(); };
    Events(EditEvMeldArt).OnKeyPress = [](QWidget*, QChar& key) {
        // Upper case comes before the filter, so a typed "f" reaches it as "F".
        key = key.toUpper();
        Global_Fkt::FilterKeyHex(key);
    };
    Events(EditEvMeldArt).OnExit = [this](QWidget*) { EditEvMeldArtExit(); };

    EditTextEvent = Add<Edit>(this, "EditTextEvent", 265, 25);
    EditTextEvent->OnChange = [this](QWidget*) { EditTextEventChange(); };
    Events(EditTextEvent).OnKeyPress = [this](QWidget*, QChar& key) {
        // The same field holds a line number for NSL but free text for SMS, so only NSL is limited
        // to digits.
        if (Channel == Nsl) {
            Global_Fkt::FilterKeyDigits(key);
        }
    };

    CoBoxVoiceEvent = Add<ComboBox>(this, "CoBoxVoiceEvent", 220, 245);
    CoBoxVoiceEvent->SetStyle(ComboBox::Style::Text);
    CoBoxVoiceEvent->hide();
    CoBoxVoiceEvent->OnChange = [this](QWidget*) { CoBoxVoiceEventChange(); };
    // Clears each typed key: the announcement is to be picked from the list, not written by hand.
    Events(CoBoxVoiceEvent).OnKeyPress = [](QWidget*, QChar& key) { key = QChar(); };
    Events(CoBoxVoiceEvent).OnEnter = [this](QWidget*) { CoBoxVoiceEventEnter(); };

    CoBoxResetR = Add<ComboBox>(this, "CoBoxResetR", 300, 134);
    CoBoxResetR->hide();
    CoBoxResetR->OnChange = [this](QWidget*) { CoBoxResetRChange(); };
    CBoxBlocksts = NewControl<CheckBox>(this, "CBoxBlocksts");
    CBoxBlocksts->setGeometry(Right(CoBoxResetR) + 10, 3, 100, 20);
    CBoxBlocksts->hide();
    CBoxBlocksts->OnClick = [this](QWidget*) { CBoxBlockstsClick(); };
    CBoxResetR = NewControl<CheckBox>(this, "CBoxResetR");
    CBoxResetR->hide();
    CBoxResetR->OnClick = [this](QWidget*) { CBoxResetRClick(); };
}

void TFrame_SysMeldEvent::ApplyChannelLayout(const QStringList& announcements) {
    switch (Channel) {
    case Nsl:
        // Hidden at first; UpdateOptionalControls shows it when the option SysMsgLineNumbers is
        // set. Three characters are enough for the highest line number, 255.
        EditTextEvent->hide();
        EditTextEvent->setMaxLength(3);
        break;
    case Sms:
        EditEvMeldArt->hide();
        EditTextEvent->setGeometry(220, 2, 210, 21);
        EditTextEvent->setMaxLength(30);
        break;
    default: {
        EditEvMeldArt->hide();
        EditTextEvent->hide();
        CoBoxVoiceEvent->show();
        CoBoxVoiceEvent->SetMaxLength(static_cast<int>(AnnouncementNameLength));
        // Holds back the box's signals while the list is filled, as a change handled here would
        // mark the configuration as modified and start converting an announcement.
        const QSignalBlocker blocker(CoBoxVoiceEvent);
        CoBoxVoiceEvent->SetItems(announcements);
        break;
    }
    }
}

void TFrame_SysMeldEvent::ApplyResetRow() {
    IsResetRow = true;
    // The item index is what gets stored as ResetKind, so the order of these two texts must not
    // change.
    CoBoxResetR->SetItems({LangText(texts_, Section, "ResetMldg"), LangText(texts_, Section, "RResetMldg")});
    CoBoxResetR->SetItemIndex(0);
    CoBoxResetR->show();
    SetWidth(ChBoxEvent, 55);
    CBoxBlocksts->setText(LangText(texts_, Section, "Blocksts"));
    CBoxBlocksts->setVisible((Options().FeatureBits & FeatureFlag::BlockStatus) != 0);
}

// Only the S1Stoer row has varying captions, and the first match wins: a set PanelInterface gives
// "Abi/S1Stoer" even when GmaVariant is set too. The panel variants count only if one of the ports
// Com2 to Com4 has the panel function.
std::string TFrame_SysMeldEvent::CaptionKey() const {
    const std::string key = SysEventKeys[static_cast<std::size_t>(EventIndex)];
    if (EventIndex != S1Stoer) {
        return key;
    }
    const ConfigImage& image = Image();
    if (image.SystemFlagsTail.PanelInterface != 0) {
        return "Abi/S1Stoer";
    }
    if (image.SystemTypeWords.GmaVariant != 0) {
        return "GMA/S1Stoer";
    }
    const SystemSettings& settings = image.SystemSettings;
    const bool panelPort = settings.Com2Function == PanelFunctionCode ||
                           settings.Com3Function == PanelFunctionCode ||
                           settings.Com4Function == PanelFunctionCode;
    if (panelPort && image.SystemTypeWords.PanelVariant == 1) {
        return "Hager/S1Stoer";
    }
    if (panelPort && image.SystemTypeWords.PanelVariant == 2) {
        return "Daitem/S1Stoer";
    }
    return key;
}

QString TFrame_SysMeldEvent::Caption() const {
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    QString caption = LangText(texts_, Section, EventKey);
    if (caption.contains('%')) {
        caption = helper.InsertPathNames(caption);
    }
    // With this subtype the rows Weg1 and Lan2 appear as numbered IP paths 1 and 2. Lan2 drops its
    // own caption and starts again from the text of Weg1, so the path names have to be inserted
    // anew.
    if (Image().SystemTypeWords.ConfigSubType == 5) {
        if (EventIndex == Weg1) {
            caption = helper.InsertIpPathNumber(caption, 1);
        } else if (EventIndex == Lan2) {
            caption = helper.InsertIpPathNumber(helper.InsertPathNames(LangText(texts_, Section, "Weg1")), 2);
        }
    }
    return caption;
}

// Decides whether the row can be switched at all in this configuration. A row that is not allowed
// stays visible but disabled.
bool TFrame_SysMeldEvent::EventAllowed() const {
    const ConfigImage& image = Image();
    const int type = image.SystemTypeWords.ConfigType;
    switch (EventIndex) {
    case Weg2:
        return type != 6 && type != 9 && type != 10;
    case Lan2:
        return image.SystemTypeWords.ConfigSubType == 4 || image.IpLanBlock.TcpActiv != 0;
    case NetzStoeAL:
    case AkkuStoeAL:
        return image.SystemSettings.SpgStoer != 0;
    default:
        return true;
    }
}

// Looks for an exact match without rounding: 90 gives item 61, whereas 75 gives -1.
int TFrame_SysMeldEvent::DelayIndexOf(int minutes) {
    const auto found = std::find(SysEventDelayMinutes.begin(), SysEventDelayMinutes.end(), minutes);
    return found == SysEventDelayMinutes.end() ? -1 : static_cast<int>(found - SysEventDelayMinutes.begin());
}

void TFrame_SysMeldEvent::UpdateOptionalControls() {
    const OptionBlock& options = Options();
    if (Channel == Nsl) {
        EditTextEvent->setVisible(options.SysMsgLineNumbers != 0);
        const bool blockStatus = (options.FeatureBits & FeatureFlag::BlockStatus) != 0;
        CBoxBlocksts->setVisible(IsResetRow && blockStatus);
        // Clearing the box as well as hiding it keeps a store from writing a block status that the
        // user can't see.
        if (!blockStatus) {
            CBoxBlocksts->SetChecked(false);
        }
    }
    // Without maintenance functions the switch is cleared too, so the next store writes the event
    // as off. eventAllowed_ isn't needed here, as EventAllowed() never refuses the Revision row.
    if (IsRevisionRow) {
        const bool maintenance = options.MaintenanceFunctions != 0;
        ChBoxEvent->setEnabled(TargetsAvailable && maintenance);
        if (!maintenance) {
            ChBoxEvent->SetChecked(false);
        }
    }
}

// The stored switch is shown even when the row is disabled, so a later store writes it back
// instead of losing it.
void TFrame_SysMeldEvent::LoadEnableAndDelay(const std::int32_t* enabled, const std::int32_t* delay) {
    ChBoxEvent->setEnabled(eventAllowed_ && TargetsAvailable);
    ChBoxEvent->SetChecked(enabled[EventIndex] != 0);
    if (EventIndex < DelayRowCount) {
        CoBoxDelayEvent->SetItemIndex(DelayIndexOf(delay[EventIndex]));
    }
}

void TFrame_SysMeldEvent::StoreEnableAndDelay(std::int32_t* enabled, std::int32_t* delay) const {
    enabled[EventIndex] = ChBoxEvent->Checked() ? 1 : 0;
    const int item = CoBoxDelayEvent->ItemIndex();
    // With no item selected the stored delay is left as it is. A value outside the list, such as
    // 75 minutes, therefore survives a store unless the user picks another delay.
    if (EventIndex < DelayRowCount && item >= 0) {
        delay[EventIndex] = SysEventDelayMinutes[static_cast<std::size_t>(item)];
    }
}

void TFrame_SysMeldEvent::LoadNsl(const SysMsgNsl& record) {
    EditTextEvent->setText(QString::number(record.LineNo[EventIndex]));
    const int code = record.MessageCode[MessageCodePosition[static_cast<std::size_t>(EventIndex)]];
    EditEvMeldArt->setText(Global_Fkt::HexByteToText(static_cast<std::uint32_t>(code)));
    LoadEnableAndDelay(record.EventEnabled, record.EventDelay);
    if (IsResetRow) {
        CoBoxResetR->SetItemIndex(record.ResetKind);
        CBoxBlocksts->SetChecked(record.BlockStatus != 0);
        // The handlers are called directly to bring the dependent controls in line with the loaded
        // values. The order matters: with the event off, ChBoxEventClick puts the reset kind back
        // to item 0, and CoBoxResetRChange then reads that item to enable the code field.
        ChBoxEventClick();
        CoBoxResetRChange();
    }
}

void TFrame_SysMeldEvent::LoadVoice(const SysMsgVoice& record) {
    const QString name = FieldText(record.Announcement[EventIndex]);
    // An empty field and a stored NoAnnouncementName both mean that no announcement is chosen.
    if (name.isEmpty() || name == NoAnnouncementName) {
        CoBoxVoiceEvent->SetItemIndex(0);
        CoBoxVoiceEvent->SetText(NoAnnouncementName);
    } else {
        CoBoxVoiceEvent->SetText(name);
    }
    LoadEnableAndDelay(record.EventEnabled, record.EventDelay);
}

bool TFrame_SysMeldEvent::StoreNsl(SysMsgNsl& record) {
    bool number = false;
    const uint line = EditTextEvent->text().toUInt(&number);
    // Tested before anything is written, so a refused row leaves its record untouched. Empty text
    // fails the conversion, 255 is accepted and 256 refused; the test also runs while the line
    // number field is hidden.
    if (!number || line > 255) {
        Dialogs::ShowMessage(LangText(texts_, "Allg", "MsgAnzLine"));
        MainForm->StoreError = true;
        return false;
    }
    record.LineNo[EventIndex] = static_cast<std::int32_t>(line);
    record.MessageCode[MessageCodePosition[static_cast<std::size_t>(EventIndex)]] =
        Global_Fkt::HexTextToByte(EditEvMeldArt->text());
    StoreEnableAndDelay(record.EventEnabled, record.EventDelay);
    if (IsResetRow) {
        // No selection is stored as kind 0.
        record.ResetKind = std::max(CoBoxResetR->ItemIndex(), 0);
        record.BlockStatus = CBoxBlocksts->Checked() ? 1 : 0;
    }
    return true;
}

void TFrame_SysMeldEvent::TransferData(int mode) {
    ConfigImage& image = Image();
    // The index is used unchecked, so it must name an existing set in the table of the row's
    // channel.
    const auto set = static_cast<std::size_t>(SetIndex);
    if (mode == 0) {
        switch (Channel) {
        case Nsl:
            LoadNsl(image.SysMsgNslTable[set]);
            break;
        case Sms: {
            const SysMsgSms& record = image.SysMsgSmsTable[set];
            LoadEnableAndDelay(record.EventEnabled, record.EventDelay);
            EditTextEvent->setText(
                FieldText(record.EventText[EventTextPosition[static_cast<std::size_t>(EventIndex)]]));
            break;
        }
        default:
            LoadVoice(image.SysMsgVoiceTable[set]);
            break;
        }
        return;
    }
    if (Options().LockState != 0) {
        return;
    }
    switch (Channel) {
    case Nsl:
        // The result isn't needed here: a refusal reaches the page through StoreError.
        StoreNsl(image.SysMsgNslTable[set]);
        break;
    case Sms: {
        SysMsgSms& record = image.SysMsgSmsTable[set];
        StoreEnableAndDelay(record.EventEnabled, record.EventDelay);
        SetFieldText(record.EventText[EventTextPosition[static_cast<std::size_t>(EventIndex)]],
                     EditTextEvent->text());
        break;
    }
    default: {
        SysMsgVoice& record = image.SysMsgVoiceTable[set];
        StoreEnableAndDelay(record.EventEnabled, record.EventDelay);
        SetFieldText(record.Announcement[EventIndex], CoBoxVoiceEvent->Text());
        break;
    }
    }
}

void TFrame_SysMeldEvent::ChBoxEventClick() {
    MarkModified();
    if (!IsResetRow) {
        return;
    }
    const bool checked = ChBoxEvent->Checked();
    CoBoxResetR->setEnabled(checked);
    CBoxBlocksts->setEnabled(checked);
    // A reset event that is switched off keeps no kind or block status; switching it on again
    // starts from item 0 and an empty box.
    if (!checked) {
        CoBoxResetR->SetItemIndex(0);
        CBoxBlocksts->SetChecked(false);
    }
}

void TFrame_SysMeldEvent::CBoxResetRClick() {
    MarkModified();
    EditEvMeldArt->setEnabled(!CBoxResetR->Checked());
}

void TFrame_SysMeldEvent::CoBoxResetRChange() {
    MarkModified();
    if (Channel == Nsl && IsResetRow) {
        // The message type code can be edited only for the first reset kind. With the other kind
        // the field is disabled, but StoreNsl still writes its content.
        EditEvMeldArt->setEnabled(CoBoxResetR->ItemIndex() == 0);
    }
}

void TFrame_SysMeldEvent::CBoxBlockstsClick() {
    MarkModified();
}

void TFrame_SysMeldEvent::EditTextEventChange() {
    MarkModified();
}

void TFrame_SysMeldEvent::EditEvMeldArtChange() {
    MarkModified();
    const QString text = EditEvMeldArt->text();
    // Compares the two characters in byte order, which limits the code to 00 to 7F: "7F" passes,
    // "80" and "A0" become "0". The new text has one character, so a further run of this handler
    // ends at the size test.
    if (text.size() == 2 && text.toLatin1() >= QByteArray("80")) {
        EditEvMeldArt->setText("0");
    }
}

void TFrame_SysMeldEvent::EditEvMeldArtExit() {
    // An empty code becomes "0" before the page compares its rows' message types.
    if (EditEvMeldArt->text().isEmpty()) {
        EditEvMeldArt->setText("0");
    }
    page_->SyncMessageTypeChoices();
}

void TFrame_SysMeldEvent::CoBoxVoiceEventEnter() {
    MainForm->GlobalFkt->SetAnnouncementFile(CoBoxVoiceEvent->Text());
}

void TFrame_SysMeldEvent::CoBoxVoiceEventChange() {
    MarkModified();
    const QString name = CoBoxVoiceEvent->Text();
    // The entry for no announcement has no file to convert.
    if (name == NoAnnouncementName) {
        return;
    }
    MainForm->GlobalFkt->SetAnnouncementFile(name);
    // If the conversion fails, the row falls back to the first list entry, the one for no
    // announcement.
    if (!MainForm->ConvertAnnouncement(name, 0, 0, 2)) {
        CoBoxVoiceEvent->SetItemIndex(0);
    }
}
