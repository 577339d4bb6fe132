/*
 * Edits the extended options as check boxes and carries the consequences into the configuration.
 * The constructor builds the controls, disables what the configuration type rules out and loads
 * the boxes from the working option words. Click handlers enforce dependencies between boxes and
 * may clear data in the working image at once, noting in ReloadPages that pages must be rebuilt.
 * OK compares the boxes with the old words, stores them, lets the open page refresh itself through
 * a registered callback and saves. Those comparisons only work before the words are overwritten.
 */
#include "shell/Formerwcfg.h"

#include "common/Cp1252.h"
#include "model/ExtendedOptions.h"
#include "model/ImageDefaults.h"
#include "model/OptionFlags.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/CheckBox.h"
#include "widgets/Controls.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <map>
#include <utility>

namespace {

constexpr int BoardRuj = 2;
constexpr int BoardRujByd = 6;
constexpr int NoVdsCode = 255;
constexpr int NoDnsPath = 255;
constexpr int CancelledResult = 5;
constexpr int BoxPitch = 20;
constexpr int DavButtonShift = 70;
// The full height of 490 less DavButtonShift, 490 - 70 = 420; change both together.
constexpr int HeightWithoutDav = 420;

// Created on the first call, so a page can register its refresher during static initialisation,
// whatever the order of the source files.
std::map<PageKind, OptionRefresher>& Refreshers() {
    static std::map<PageKind, OptionRefresher> refreshers;
    return refreshers;
}

// The pages of the refresh table, in the order OK looks for the open one.
struct RefreshRow {
    PageKind Kind;
    bool (*Open)(const TMainForm& form);
};

constexpr RefreshRow RefreshTable[] = {
    {PageKind::Passwort, [](const TMainForm& f) { return f.PasswordPage != nullptr; }},
    {PageKind::System, [](const TMainForm& f) { return f.SystemPage != nullptr; }},
    {PageKind::EinzelMelder, [](const TMainForm& f) { return f.SingleDetectorPage != nullptr; }},
    {PageKind::Routine, [](const TMainForm& f) { return f.RoutinePage != nullptr; }},
    {PageKind::SysMeldg, [](const TMainForm& f) { return f.SysMsgPage != nullptr; }},
    {PageKind::Linie, [](const TMainForm& f) { return f.LinesPage != nullptr; }},
    {PageKind::Fernzugang, [](const TMainForm& f) { return f.RemoteAccessPage != nullptr; }},
    {PageKind::Ziele, [](const TMainForm& f) { return f.TargetsPage != nullptr; }},
    {PageKind::WegX31, [](const TMainForm& f) { return f.X31Page != nullptr; }},
    {PageKind::Ports, [](const TMainForm& f) { return f.PortsPage != nullptr; }},
    {PageKind::StoerrufKWOD, [](const TMainForm& f) { return f.FaultCallPage != nullptr; }},
    {PageKind::VXR, [](const TMainForm& f) { return f.VxrPage != nullptr; }},
};

// Turns a member pointer into a plain function, so that OptionBoxes can mix words of the option
// block with VirtualLineWord, which lives in another structure.
template <std::int32_t OptionBlock::*Word> std::int32_t& OptionWord(TMainForm& form) {
    return form.WorkingOptionBlock.*Word;
}

// The virtual lines switch is kept in the image's MeldgartLock, not in the option block, so tests
// of its stored state go through here.
std::int32_t& VirtualLineWord(TMainForm& form) {
    return form.WorkingImage.SystemSettings.MeldgartLock;
}

// The option boxes in table order; the first fifteen with their words.
struct OptionBox {
    CheckBox* TFormErw_Cfg::*Box;
    // The caption's key, not always the box's own name: ChBoxLiNr1 shares the caption of
    // ChBoxLiNr.
    const char* Name;
    // Null for a box whose state exists only as a bit of FeatureBits; such a box gets just its
    // caption from this table.
    std::int32_t& (*Word)(TMainForm& form);
};

// ChBoxPrimAlter points at the whole FeatureBits word, and ChBoxLiBlocken at all of LineBlocking.
// Loading through them ticks the box for any set bit, so TransferOptions follows up with the
// single bits.
constexpr OptionBox OptionBoxes[] = {
    {&TFormErw_Cfg::CBoxRRuf, "CBoxRRuf", OptionWord<&OptionBlock::RemoteAccessRecordsOn>},
    {&TFormErw_Cfg::ChBoxStoerR, "ChBoxStoerR", OptionWord<&OptionBlock::TwoWayRoutineOn>},
    {&TFormErw_Cfg::ChBoxVirtLi, "ChBoxVirtLi", VirtualLineWord},
    {&TFormErw_Cfg::ChWartHlpdsk, "ChWartHlpdsk", OptionWord<&OptionBlock::MaintenanceFunctions>},
    {&TFormErw_Cfg::ChBoxLiVerz, "ChBoxLiVerz", OptionWord<&OptionBlock::LineDelays>},
    {&TFormErw_Cfg::ChBoxLiNr, "ChBoxLiNr", OptionWord<&OptionBlock::SysMsgLineNumbers>},
    {&TFormErw_Cfg::ChBoxNakPort, "ChBoxNakPort", OptionWord<&OptionBlock::NakPort>},
    {&TFormErw_Cfg::ChBoxBereich, "ChBoxBereich", OptionWord<&OptionBlock::GroupOption>},
    {&TFormErw_Cfg::ChBoxExtLed, "ChBoxExtLed", OptionWord<&OptionBlock::ExternalLed>},
    {&TFormErw_Cfg::ChBoxX31Op, "ChBoxX31Op", OptionWord<&OptionBlock::X31Options>},
    {&TFormErw_Cfg::ChBoxLiFkt, "ChBoxLiFkt", OptionWord<&OptionBlock::LineFunctionOption>},
    {&TFormErw_Cfg::ChBoxDAVRel, "ChBoxDAVRel", OptionWord<&OptionBlock::DavRelayFunction>},
    {&TFormErw_Cfg::ChBoxLiNr1, "ChBoxLiNr", OptionWord<&OptionBlock::LineNumbering>},
    {&TFormErw_Cfg::ChBoxLiBlocken, "ChBoxLiBlocken", OptionWord<&OptionBlock::LineBlocking>},
    {&TFormErw_Cfg::ChBoxPrimAlter, "ChBoxPrimAlter", OptionWord<&OptionBlock::FeatureBits>},
    {&TFormErw_Cfg::ChBoxRoVorl, "ChBoxRoVorl", nullptr},
    {&TFormErw_Cfg::ChBoxBYD, "ChBoxBYD", nullptr},
};

// The single-bit boxes of FeatureBits.
struct FeatureBox {
    CheckBox* TFormErw_Cfg::*Box;
    std::int32_t Bit;
};

// Storing rebuilds FeatureBits from zero, so a flag that has no row here is lost at the next OK.
constexpr FeatureBox FeatureBoxes[] = {
    {&TFormErw_Cfg::ChBoxPrimAlter, FeatureFlag::PrimaryAlternativeTargets},
    {&TFormErw_Cfg::ChBoxRoVorl, FeatureFlag::RoutineLeadTime},
    {&TFormErw_Cfg::ChBoxStoerR_KWOD, FeatureFlag::KwodFaultCalls},
    {&TFormErw_Cfg::ChBoxBYD, FeatureFlag::Byd},
    {&TFormErw_Cfg::ChBoxAlSim, FeatureFlag::AlarmSimulation},
    {&TFormErw_Cfg::ChBoxBlockSts, FeatureFlag::BlockStatus},
    {&TFormErw_Cfg::ChBoxDNSName, FeatureFlag::DnsNames},
};

// Boxes whose caption key is their own name, besides the table.
constexpr std::pair<CheckBox * TFormErw_Cfg::*, const char*> NamedBoxes[] = {
    {&TFormErw_Cfg::ChBoxLiBlockenAll, "ChBoxLiBlockenAll"},
    {&TFormErw_Cfg::ChBoxStoerR_KWOD, "ChBoxStoerR_KWOD"},
    {&TFormErw_Cfg::ChBoxBlockSts, "ChBoxBlockSts"},
    {&TFormErw_Cfg::ChBoxDNSName, "ChBoxDNSName"},
};

// The position is part of the text key: entry 4 gets the text Txt4.
constexpr QLabel* TFormErw_Cfg::*GroupLabels[] = {
    &TFormErw_Cfg::LMText0, &TFormErw_Cfg::LMText1, &TFormErw_Cfg::LMText2,
    &TFormErw_Cfg::LMText3, &TFormErw_Cfg::LMText4, &TFormErw_Cfg::LMText5,
    &TFormErw_Cfg::LMText6, &TFormErw_Cfg::LMText7, &TFormErw_Cfg::LMText8,
};

// Message texts of the dialog's own section.
constexpr std::pair<QString TFormErw_Cfg::*, const char*> MessageKeys[] = {
    {&TFormErw_Cfg::MsgQx900Fkt, "MsgQx900Fkt"},     {&TFormErw_Cfg::MsgQxMLFkt, "MsgQxMLFkt"},
    {&TFormErw_Cfg::MsgQxBYDFkt, "MsgQxBYDFkt"},     {&TFormErw_Cfg::MsgDNSNameError, "MsgDNSNameError"},
    {&TFormErw_Cfg::MsgWartungFkt, "MsgWartungFkt"},
};

// The boxes that move up into the place of the one above when virtual lines are not offered.
constexpr CheckBox* TFormErw_Cfg::*LineBoxes[] = {
    &TFormErw_Cfg::ChBoxVirtLi,    &TFormErw_Cfg::ChBoxLiNr1,        &TFormErw_Cfg::ChBoxLiVerz,
    &TFormErw_Cfg::ChBoxNakPort,   &TFormErw_Cfg::ChBoxBereich,      &TFormErw_Cfg::ChBoxLiFkt,
    &TFormErw_Cfg::ChBoxLiBlocken, &TFormErw_Cfg::ChBoxLiBlockenAll,
};

QString FromBytes(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

bool On(std::int32_t word) {
    return word != 0;
}

} // namespace

void RegisterOptionRefresh(PageKind kind, OptionRefresher refresher) {
    Refreshers()[kind] = std::move(refresher);
}

TFormErw_Cfg::TFormErw_Cfg(TMainForm* owner) : QDialog(owner), form_(*owner) {
    setObjectName("FormErw_Cfg");
    setModal(true);
    // While this is off, the handlers that test it return before they ask a question or reset
    // lines, so loading the boxes can't trigger either there.
    form_.ChangeTracking = false;
    form_.HelpContext = HelpContextExtendedOptions;
    BuildControls();
    PanelSperre1->setEnabled(form_.WorkingOptionBlock.LockState != 1);
    ReadTexts();
    ApplyConfigType();
    // Has to come before TransferOptions(0), which then shows the forced option as ticked. The box
    // is disabled, so the user can't turn it off again.
    if (form_.Settings.SpecialMode != 0) {
        form_.WorkingOptionBlock.ExternalLed = 1;
        ChBoxExtLed->setEnabled(false);
    }
    ConnectHandlers();
    TransferOptions(0);
    // Any VdsCode other than 255 rules out virtual lines; ChBoxLiNr1Click repeats the test before
    // it enables the box again.
    if (form_.WorkingImage.SystemFlagsTail.VdsCode != NoVdsCode) {
        ChBoxVirtLi->setEnabled(false);
    }
    ChBoxLiBlockenClick();
    LayOut();
    form_.ChangeTracking = true;
}

TFormErw_Cfg::~TFormErw_Cfg() {
    form_.HelpContext = 1;
}

void TFormErw_Cfg::BuildControls() {
    setFixedSize(420, 490);
    // Parent of all the option boxes, directly or through a panel, so disabling this one frame
    // locks them together. The two buttons belong to the dialog itself and stay usable.
    PanelSperre1 = NewControl<QFrame>(this, "PanelSperre1");
    PanelSperre1->setGeometry(0, 0, 420, 440);
    const auto panel = [this](const char* name, int x, int y, int w, int h) {
        auto* p = NewControl<QFrame>(PanelSperre1, name);
        p->setFrameShape(QFrame::StyledPanel);
        p->setGeometry(x, y, w, h);
        return p;
    };
    const auto label = [](QWidget* parent, const char* name, int x, int y) {
        auto* l = NewControl<QLabel>(parent, name);
        l->setGeometry(x, y, 180, 16);
        return l;
    };
    const auto box = [](QWidget* parent, const char* name, int x, int y, int width = 175) {
        auto* b = NewControl<CheckBox>(parent, name);
        b->setGeometry(x, y, width, 18);
        return b;
    };
    constexpr int WholePanelBox = 184; // the longest captions take the panel's width
    LMText0 = label(PanelSperre1, "LMText0", 12, 8);
    ChBoxPrimAlter = box(PanelSperre1, "ChBoxPrimAlter", 20, 26);
    PanelText2 = panel("PanelText2", 8, 50, 198, 46);
    LMText2 = label(PanelText2, "LMText2", 6, 4);
    ChWartHlpdsk = box(PanelText2, "ChWartHlpdsk", 12, 22);
    PanelText4 = panel("PanelText4", 8, 100, 198, 190);
    LMText4 = label(PanelText4, "LMText4", 6, 4);
    ChBoxVirtLi = box(PanelText4, "ChBoxVirtLi", 12, 22);
    ChBoxLiNr1 = box(PanelText4, "ChBoxLiNr1", 12, 22 + BoxPitch);
    ChBoxLiVerz = box(PanelText4, "ChBoxLiVerz", 12, 22 + 2 * BoxPitch);
    ChBoxNakPort = box(PanelText4, "ChBoxNakPort", 12, 22 + 3 * BoxPitch);
    ChBoxBereich = box(PanelText4, "ChBoxBereich", 12, 22 + 4 * BoxPitch);
    ChBoxLiFkt = box(PanelText4, "ChBoxLiFkt", 12, 22 + 5 * BoxPitch);
    ChBoxLiBlocken = box(PanelText4, "ChBoxLiBlocken", 12, 22 + 6 * BoxPitch);
    ChBoxLiBlockenAll = box(PanelText4, "ChBoxLiBlockenAll", 28, 22 + 7 * BoxPitch);
    PanelText3 = panel("PanelText3", 214, 8, 198, 44);
    LMText3 = label(PanelText3, "LMText3", 6, 4);
    CBoxRRuf = box(PanelText3, "CBoxRRuf", 12, 22);
    PanelText6 = panel("PanelText6", 214, 56, 198, 44);
    LMText6 = label(PanelText6, "LMText6", 6, 4);
    ChBoxX31Op = box(PanelText6, "ChBoxX31Op", 12, 22);
    PanelText1 = panel("PanelText1", 214, 104, 198, 106);
    LMText1 = label(PanelText1, "LMText1", 6, 4);
    ChBoxStoerR = box(PanelText1, "ChBoxStoerR", 12, 22);
    ChBoxStoerR_KWOD = box(PanelText1, "ChBoxStoerR_KWOD", 12, 22 + BoxPitch);
    ChBoxLiNr = box(PanelText1, "ChBoxLiNr", 12, 22 + 2 * BoxPitch);
    ChBoxRoVorl = box(PanelText1, "ChBoxRoVorl", 12, 22 + 3 * BoxPitch);
    PanelText8 = panel("PanelText8", 214, 214, 198, 66);
    LMText8 = label(PanelText8, "LMText8", 6, 4);
    ChBoxBlockSts = box(PanelText8, "ChBoxBlockSts", 12, 22, WholePanelBox);
    ChBoxDNSName = box(PanelText8, "ChBoxDNSName", 12, 22 + BoxPitch, WholePanelBox);
    PanelText5 = panel("PanelText5", 8, 300, 198, 66);
    LMText5 = label(PanelText5, "LMText5", 6, 4);
    ChBoxBYD = box(PanelText5, "ChBoxBYD", 12, 22);
    ChBoxExtLed = box(PanelText5, "ChBoxExtLed", 12, 22 + BoxPitch);
    PanelText7 = panel("PanelText7", 8, 374, 404, 60);
    LMText7 = label(PanelText7, "LMText7", 6, 4);
    ChBoxDAVRel = box(PanelText7, "ChBoxDAVRel", 12, 22);
    ChBoxAlSim = box(PanelText7, "ChBoxAlSim", 210, 22);
    ButtonSystemOK = NewControl<QPushButton>(this, "ButtonSystemOK");
    ButtonSystemAbb = NewControl<QPushButton>(this, "ButtonSystemAbb");
    ButtonSystemOK->setGeometry(120, 450, 90, 27);
    ButtonSystemAbb->setGeometry(220, 450, 90, 27);
    ButtonSystemOK->setDefault(true);
    connect(ButtonSystemOK, &QPushButton::clicked, this, &TFormErw_Cfg::ButtonSystemOKClick);
    connect(ButtonSystemAbb, &QPushButton::clicked, this, &TFormErw_Cfg::ButtonSystemAbbClick);
}

void TFormErw_Cfg::ConnectHandlers() {
    const std::pair<CheckBox*, void (TFormErw_Cfg::*)()> handlers[] = {
        {ChBoxVirtLi, &TFormErw_Cfg::ChBoxVirtLiClick},
        {ChBoxLiNr1, &TFormErw_Cfg::ChBoxLiNr1Click},
        {ChBoxLiNr, &TFormErw_Cfg::ChBoxLiNrClick},
        {ChBoxRoVorl, &TFormErw_Cfg::ChBoxLiNrClick},
        {ChBoxLiFkt, &TFormErw_Cfg::ChBoxLiFktClick},
        {ChWartHlpdsk, &TFormErw_Cfg::ChWartHlpdskClick},
        {ChBoxDNSName, &TFormErw_Cfg::ChBoxDNSNameClick},
        {ChBoxBYD, &TFormErw_Cfg::ChBoxBYDClick},
        {ChBoxBereich, &TFormErw_Cfg::ChBoxBereichClick},
        {ChBoxLiVerz, &TFormErw_Cfg::ChBoxLiVerzClick},
        {ChBoxLiBlocken, &TFormErw_Cfg::ChBoxLiBlockenClick},
        {ChBoxDAVRel, &TFormErw_Cfg::ChBoxDAVRelClick},
        {ChBoxAlSim, &TFormErw_Cfg::ChBoxAlSimClick},
    };
    for (const auto& [box, handler] : handlers) {
        // The handler is copied by an init-capture because a structured binding can't be captured
        // directly before C++20.
        box->OnClick = [this, handler = handler](QWidget*) { (this->*handler)(); };
    }
}

void TFormErw_Cfg::ReadTexts() {
    const LanguageTexts texts(form_.LanguageFilePath());
    const auto text = [&texts](const char* key) { return LangText(texts, "FormErwCfg", key); };
    setWindowTitle(text("FormName"));
    ButtonSystemOK->setText(text("ButtonOK"));
    ButtonSystemAbb->setText(text("ButtonAbb"));
    for (const OptionBox& option : OptionBoxes) {
        (this->*option.Box)->setText(text(option.Name));
    }
    for (const auto& [box, key] : NamedBoxes) {
        (this->*box)->setText(text(key));
    }
    for (std::size_t i = 0; i < std::size(GroupLabels); ++i) {
        (this->*GroupLabels[i])->setText(text(("Txt" + std::to_string(i)).c_str()));
    }
    for (const auto& [member, key] : MessageKeys) {
        this->*member = text(key);
    }
    if (form_.HasDavBoard) {
        ChBoxAlSim->setText(text("ChBoxAlSim"));
    }
}

void TFormErw_Cfg::ApplyConfigType() {
    // 255 means no path. Each type below that disables ChBoxDNSName leaves it so, while the others
    // listed pick the path that ChBoxDNSNameClick searches for host names.
    DnsPathWord = NoDnsPath;
    const auto disable = [](std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls) {
            control->setEnabled(false);
        }
    };
    // Type 9, for example, disables CBoxRRuf and ChBoxStoerR and selects path 0. A type without a
    // case leaves the boxes as they are, with no path.
    switch (form_.WorkingImage.SystemTypeWords.ConfigType) {
    case 0:
        ChBoxX31Op->setEnabled(true);
        disable({ChBoxDNSName});
        break;
    case 1:
        disable({ChBoxStoerR, ChBoxStoerR_KWOD, ChBoxDNSName});
        break;
    case 2:
    case 8:
        DnsPathWord = 1;
        break;
    case 3:
    case 11:
        disable({CBoxRRuf});
        DnsPathWord = 0;
        break;
    case 4:
    case 6:
    case 10:
        disable({CBoxRRuf, ChBoxStoerR, ChBoxStoerR_KWOD, ChBoxDNSName});
        break;
    case 5:
        disable({CBoxRRuf});
        DnsPathWord = 1;
        break;
    case 7:
        disable({CBoxRRuf});
        DnsPathWord = 2;
        break;
    case 9:
        disable({CBoxRRuf, ChBoxStoerR});
        DnsPathWord = 0;
        break;
    default:
        break;
    }
}

void TFormErw_Cfg::LayOut() {
    // The boxes in these hidden panels still pass through TransferOptions, which is how their
    // stored options survive an OK.
    PanelText3->hide();
    PanelText6->hide();
    // 44 + 20 = 64 pixels: PanelText1 moves from 104 to 40 and PanelText8 from 214 to 150, into
    // the freed space.
    const int shift = PanelText6->height() + 20;
    for (QWidget* group : {PanelText1, PanelText8}) {
        SetTop(group, group->y() - shift);
    }
    const bool dav = form_.HasDavBoard;
    for (QWidget* control : std::initializer_list<QWidget*>{PanelText7, ChBoxDAVRel, ChBoxAlSim, LMText7}) {
        control->setVisible(dav);
    }
    // The buttons go from 450 to 380 and the frame's height from 440 to 370, closing the gap left
    // by PanelText7.
    if (!dav) {
        for (QWidget* button : {ButtonSystemOK, ButtonSystemAbb}) {
            SetTop(button, button->y() - DavButtonShift);
        }
        PanelSperre1->resize(PanelSperre1->width(), PanelSperre1->height() - DavButtonShift);
        setFixedHeight(HeightWithoutDav);
    }
    const bool virtualLines = form_.Settings.Linienbuendelung != 0;
    ChBoxVirtLi->setVisible(virtualLines);
    if (!virtualLines) {
        // Runs from the last box upwards, so each takes its predecessor's place before that one
        // moves. Going forwards, all of them would end up on the first position.
        for (std::size_t i = std::size(LineBoxes) - 1; i > 0; --i) {
            (this->*LineBoxes[i])->move((this->*LineBoxes[i - 1])->pos());
        }
    }
}

// Direction 0 loads the boxes from the working words; any other value stores them, unless the
// configuration is locked.
void TFormErw_Cfg::TransferOptions(int direction) {
    OptionBlock& options = form_.WorkingOptionBlock;
    if (direction == 0) {
        for (const OptionBox& option : OptionBoxes) {
            if (option.Word != nullptr) {
                (this->*option.Box)->SetChecked(On(option.Word(form_)));
            }
        }
        // Replaces the coarse reading from the loop above: with only the AllLines bit set the word
        // isn't zero, yet this box must be clear.
        ChBoxLiBlocken->SetChecked((options.LineBlocking & LineBlockingFlag::Blocking) != 0);
        ChBoxLiBlockenAll->SetChecked((options.LineBlocking & LineBlockingFlag::AllLines) != 0);
        for (const FeatureBox& feature : FeatureBoxes) {
            if (feature.Bit != FeatureFlag::BlockStatus && feature.Bit != FeatureFlag::DnsNames) {
                (this->*feature.Box)->SetChecked((options.FeatureBits & feature.Bit) != 0);
            }
        }
        // Needs ChBoxLiFkt and ChBoxBYD loaded already: without line functions it clears ChBoxBYD
        // even when the stored bit is set.
        UpdateBydBox();
        ChBoxBlockSts->SetChecked((options.FeatureBits & FeatureFlag::BlockStatus) != 0);
        ChBoxDNSName->SetChecked((options.FeatureBits & FeatureFlag::DnsNames) != 0);
        return;
    }
    if (options.LockState == 1) {
        return;
    }
    for (const OptionBox& option : OptionBoxes) {
        if (option.Word != nullptr) {
            option.Word(form_) = (this->*option.Box)->Checked() ? 1 : 0;
        }
    }
    // The loop has just reset LineBlocking to 0 or 1, so the bit for all lines must be added
    // afterwards.
    if (ChBoxLiBlockenAll->Checked()) {
        options.LineBlocking |= LineBlockingFlag::AllLines;
    }
    // Also discards the 0 or 1 that the ChBoxPrimAlter row wrote into this word in the loop.
    options.FeatureBits = 0;
    for (const FeatureBox& feature : FeatureBoxes) {
        if ((this->*feature.Box)->Checked()) {
            options.FeatureBits |= feature.Bit;
        }
    }
    if (!ChBoxRoVorl->Checked()) {
        ExtendedOptions::ClearRoutineLeadTimes(form_.WorkingImage);
    }
}

// ChBoxBYD is available only together with line functions; without them it is cleared as well as
// disabled, so a greyed-out tick can't be stored.
void TFormErw_Cfg::UpdateBydBox() {
    const bool lineFunctions = ChBoxLiFkt->Checked();
    ChBoxBYD->setEnabled(lineFunctions);
    if (!lineFunctions) {
        ChBoxBYD->SetChecked(false);
    }
}

// Only an explicit Yes counts; closing the question in another way is treated as No.
bool TFormErw_Cfg::Ask(const char* allgKey) {
    return Dialogs::Message(this, form_.Texts.AllgText(allgKey), form_.CaptionBase, MsgButtons::YesNo,
                            MsgIcon::Question) == MsgResult::Yes;
}

// For boxes the user has just cleared: after the message the tick is put back, so the option stays
// on.
void TFormErw_Cfg::Refuse(const QString& text, CheckBox* box) {
    Dialogs::ShowMessage(text);
    box->SetChecked(true);
}

void TFormErw_Cfg::ChBoxVirtLiClick() {
    const bool checked = ChBoxVirtLi->Checked();
    // Virtual lines and line numbering exclude each other: ticking one clears and disables the
    // other. ChBoxLiNr1Click does the same in the opposite direction.
    if (checked) {
        ChBoxLiNr1->SetChecked(false);
    }
    ChBoxLiNr1->setEnabled(!checked);
    // Compared with the stored word, so that returning to the original state asks nothing and
    // resets nothing.
    if (!form_.ChangeTracking || checked == On(VirtualLineWord(form_))) {
        return;
    }
    ReloadPages = 1;
    if (!ExtendedOptions::LinesOrPortsInUse(form_.WorkingImage, false)) {
        return;
    }
    if (Ask("MsgLineDel")) {
        // Takes effect in the working image at once, without waiting for OK.
        ExtendedOptions::ClearVirtualLines(form_.WorkingImage);
        ResetLinesFrom(form_.WorkingImage, form_.WorkingOptionBlock, form_.GlobalFkt->DefaultSettings(), 0,
                       0);
    } else {
        // checked differs from the stored state at this point, so its opposite is the stored
        // state.
        ChBoxVirtLi->SetChecked(!checked);
    }
}

void TFormErw_Cfg::ChBoxLiNr1Click() {
    const bool checked = ChBoxLiNr1->Checked();
    if (checked) {
        ChBoxVirtLi->SetChecked(false);
    }
    ChBoxVirtLi->setEnabled(!checked && form_.WorkingImage.SystemFlagsTail.VdsCode == NoVdsCode);
    // Unlike ChBoxVirtLiClick this doesn't test ChangeTracking; a box loaded from the stored word
    // matches it, and the method ends here.
    if (checked == On(form_.WorkingOptionBlock.LineNumbering)) {
        return;
    }
    if (checked) {
        ChBoxVirtLi->SetChecked(false);
        form_.WorkingImage.SystemSettings.Ubertragung = 1;
    } else if (Ask("MsgLiIndexDefault")) {
        // Turning the numbering off resets the numbers now and asks the open lines page to follow;
        // with No the tick returns.
        ExtendedOptions::ResetLineNumbers(form_.WorkingImage);
        RefreshLinesPage(OptionRefreshStep::LineNumbers);
    } else {
        ChBoxLiNr1->SetChecked(true);
    }
}

void TFormErw_Cfg::ChBoxLiNrClick() {
    // There is something to lose only when the stored option is on and the box has just been
    // cleared.
    if (ChBoxLiNr->Checked() || !On(form_.WorkingOptionBlock.SysMsgLineNumbers)) {
        return;
    }
    if (Ask("MsgLiIndexDefault")) {
        ExtendedOptions::ClearSystemLineNumbers(form_.WorkingImage);
    } else {
        ChBoxLiNr->SetChecked(true);
    }
}

void TFormErw_Cfg::ChBoxLiFktClick() {
    // Runs before the early return, since the state of ChBoxBYD depends on this box even when
    // nothing is reset.
    UpdateBydBox();
    const bool checked = ChBoxLiFkt->Checked();
    if (!form_.ChangeTracking || checked == On(form_.WorkingOptionBlock.LineFunctionOption)) {
        return;
    }
    const ConfigImage& image = form_.WorkingImage;
    // Both searches matter only for switching off. A special function in use blocks that, while
    // extended ones are just cleared further down.
    const bool special = !checked && ExtendedOptions::AnySpecialLineFunction(image);
    const bool extended = !checked && ExtendedOptions::AnyExtendedLineFunction(image);
    const bool rujByd = ExtendedOptions::BoardFitted(image, BoardRujByd);
    // A fitted BoardRujByd keeps line functions on and ticks ChBoxBYD with them; a special
    // function alone leaves ChBoxBYD clear.
    if (special || rujByd) {
        if (BydMessageShown == 0) {
            Dialogs::ShowMessage(MsgQx900Fkt);
        }
        ChBoxLiFkt->SetChecked(true);
        ChBoxBYD->SetChecked(rujByd);
        return;
    }
    if (ExtendedOptions::LinesOrPortsInUse(image, true) && ExtendedOptions::BoardFitted(image, BoardRuj)) {
        if (Ask("MsgLineDel")) {
            ResetLinesFrom(form_.WorkingImage, form_.WorkingOptionBlock, form_.GlobalFkt->DefaultSettings(),
                           0, 0);
        } else {
            ChBoxLiFkt->SetChecked(On(form_.WorkingOptionBlock.LineFunctionOption));
        }
    }
    if (extended) {
        ExtendedOptions::ClearExtendedLineFunctions(form_.WorkingImage);
    }
    ReloadPages = 1;
}

void TFormErw_Cfg::ChWartHlpdskClick() {
    const bool checked = ChWartHlpdsk->Checked();
    if (!form_.ChangeTracking || checked == On(form_.WorkingOptionBlock.MaintenanceFunctions)) {
        return;
    }
    // The list is gathered only for switching off. Empty means the change is allowed; otherwise
    // the tick returns, because the lines found still use these functions.
    const std::string lines =
        checked ? std::string() : ExtendedOptions::MaintenanceLineList(form_.WorkingImage);
    if (lines.empty()) {
        ReloadPages = 1;
        return;
    }
    if (BydMessageShown == 0) {
        Dialogs::ShowMessage(MsgWartungFkt + " -->" + FromBytes(lines));
    }
    ChWartHlpdsk->SetChecked(true);
}

void TFormErw_Cfg::ChBoxDNSNameClick() {
    if (ChBoxDNSName->Checked()) {
        return;
    }
    // DnsPathWord from ApplyConfigType selects which path's host names are examined; while any are
    // found, DNS names can't be switched off.
    const std::string names = ExtendedOptions::HostNameList(form_.WorkingImage, DnsPathWord);
    if (!names.empty()) {
        Refuse(MsgDNSNameError + FromBytes(names), ChBoxDNSName);
    }
}

void TFormErw_Cfg::ChBoxBYDClick() {
    if (ChBoxBYD->Checked()) {
        return;
    }
    BydMessageShown = 0;
    if (ExtendedOptions::BoardFitted(form_.WorkingImage, BoardRujByd)) {
        // Set before Refuse, so that the checks in ChBoxLiFktClick and ChWartHlpdskClick stay
        // silent after this message.
        BydMessageShown = 1;
        Refuse(MsgQxBYDFkt, ChBoxBYD);
    }
}

void TFormErw_Cfg::ChBoxBereichClick() {
    // A fitted multilock board needs the group option, so clearing the box is refused as long as
    // the stored option is on.
    if (!ChBoxBereich->Checked() && On(form_.WorkingOptionBlock.GroupOption) &&
        ExtendedOptions::AnyMultilockBoard(form_.WorkingImage)) {
        Refuse(MsgQxMLFkt, ChBoxBereich);
    }
}

void TFormErw_Cfg::ChBoxLiVerzClick() {
    if (!ChBoxLiVerz->Checked()) {
        ExtendedOptions::ClearLineDelays(form_.WorkingImage);
    }
}

void TFormErw_Cfg::ChBoxLiBlockenClick() {
    const bool blocking = ChBoxLiBlocken->Checked();
    ChBoxLiBlockenAll->setEnabled(blocking);
    if (!blocking) {
        ChBoxLiBlockenAll->SetChecked(false);
    }
}

void TFormErw_Cfg::ChBoxDAVRelClick() {
    // The relay function and alarm simulation exclude each other; both may be off.
    if (ChBoxDAVRel->Checked()) {
        ChBoxAlSim->SetChecked(false);
    }
}

void TFormErw_Cfg::ChBoxAlSimClick() {
    if (ChBoxAlSim->Checked()) {
        ChBoxDAVRel->SetChecked(false);
    }
}

void TFormErw_Cfg::ButtonSystemOKClick() {
    // Reset so that a cancelled result found after the refresh can only come from a call made in
    // between.
    form_.LastResult = 0;
    // A locked configuration is read-only: nothing is reset, stored or saved.
    if (form_.WorkingOptionBlock.LockState == 1) {
        accept();
        return;
    }
    ConfigImage& image = form_.WorkingImage;
    const OptionBlock& options = form_.WorkingOptionBlock;
    // v also sets n, so a page refreshed for virtual lines is told of the numbering as well. If
    // these were taken after TransferOptions(1), box and word would agree and no change would be
    // seen.
    const bool v = ChBoxVirtLi->Checked() != On(VirtualLineWord(form_));
    const bool n = v || ChBoxLiNr1->Checked() != On(options.LineNumbering);
    const bool f = ChBoxLiFkt->Checked() != On(options.LineFunctionOption) ||
                   ChWartHlpdsk->Checked() != On(options.MaintenanceFunctions);
    const bool k = ChBoxStoerR_KWOD->Checked() != ((options.FeatureBits & FeatureFlag::KwodFaultCalls) != 0);
    if (!ChBoxBereich->Checked()) {
        ExtendedOptions::ClearAreas(image);
        RefreshLinesPage(OptionRefreshStep::Areas);
    }
    // Compares with the old bit, so the image is adapted only when the option really changes, in
    // either direction.
    if (ChBoxPrimAlter->Checked() != ((options.FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0)) {
        ExtendedOptions::ApplyPrimaryAlternative(image, ChBoxPrimAlter->Checked());
        ReloadPages = 1;
    }
    TransferOptions(1);
    // options refers to the working block, so this already sees the newly stored bits.
    if ((options.FeatureBits & FeatureFlag::AlarmSimulation) == 0) {
        ExtendedOptions::ClearAlarmSimulation(image);
    }
    RefreshOpenPage({OptionRefreshStep::Ok, ReloadPages != 0, f, n});
    // A page cancels by setting LastResult to 5. This method then neither saves nor closes the
    // dialog, and ReloadPages is kept for the next OK.
    if (form_.LastResult == CancelledResult) {
        form_.BitBtnBackClick();
        form_.GlobalFkt->ClearBackFlag();
        return;
    }
    if (v || f || k) {
        form_.GlobalFkt->BuildNavigationTree();
    }
    form_.GlobalFkt->MarkConfigurationModified();
    form_.BitBtnSpeichernClick(nullptr);
    ReloadPages = 0;
    accept();
}

void TFormErw_Cfg::ButtonSystemAbbClick() {
    if (ReloadPages != 0) {
        // Called before ReloadPages is reset, because the refresh passes that value on to the
        // page.
        RefreshLinesPage(OptionRefreshStep::Cancel);
    }
    ReloadPages = 0;
    form_.LastResult = CancelledResult;
    reject();
}

// Only the first open page in table order is refreshed; if it registered nothing, the search still
// ends there.
void TFormErw_Cfg::RefreshOpenPage(const OptionRefresh& refresh) {
    for (const RefreshRow& row : RefreshTable) {
        if (row.Open(form_)) {
            if (const auto found = Refreshers().find(row.Kind); found != Refreshers().end()) {
                found->second(form_, refresh);
            }
            return;
        }
    }
}

// Addresses the lines page directly, whichever open page comes first in the table, and does
// nothing while it is closed or has no refresher.
void TFormErw_Cfg::RefreshLinesPage(OptionRefreshStep step) {
    const auto found = Refreshers().find(PageKind::Linie);
    if (form_.LinesPage != nullptr && found != Refreshers().end()) {
        found->second(form_, {step, ReloadPages != 0, false, false});
    }
}

bool TFormErw_Cfg::FormHelp() {
    form_.MenuHilfeHelpClick();
    return true;
}

bool TFormErw_Cfg::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        return FormHelp();
    }
    return QDialog::event(event);
}
