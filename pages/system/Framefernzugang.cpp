/*
 * Builds the page for remote access entries over an ISDN or analogue line, GSM and TCP, and moves
 * the data between its controls and the working configuration image. The constructor creates the
 * panels, connects the handlers, arranges what the configured type needs and then loads. Setting a
 * box from code runs the same click rules as a user's click, so the order in which boxes, lists
 * and texts are filled matters. Storing writes the controls into the image first and checks the
 * tables afterwards. The GSM rows are a window on a longer table, so they must be stored before
 * the window moves.
 */
#include "pages/system/Framefernzugang.h"

#include "codec/AnnouncementTable.h"
#include "common/Cp1252.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "model/RemoteAccessCheck.h"
#include "pages/paths/EditColours.h"
#include "pages/paths/FramePPPFernZuga.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/ControlLists.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/KeyCodes.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>
#include <type_traits>

namespace {

// One-argument Text calls on this page name just a key. Texts from another section, such as
// "Allg", name that section first.
constexpr const char* Section = "Fernzu";
constexpr int HelpContextRemoteAccess = 8;
constexpr int SerialRemoteFunction = 4;
constexpr int ReleaseLineFunction = 1;
// ListReleaseLines stops after this many line numbers and ends the list with dots, which keeps the
// text within its label.
constexpr int ReleaseLinesListed = 6;
constexpr int PppDirectionIncoming = 1;
constexpr int PppSubType = 4;
constexpr int ConvertTestOnly = 2;

// Geometry: rows of every panel start below the column captions.
constexpr int HeadHeight = 64;
// Rows and panel heights both follow from this value and RowPitch through RowTopOf, so change the
// layout here and not in single controls.
constexpr int RowTop = 44;
constexpr int CaptionTop = 18;
constexpr int RowPitch = 24;
constexpr int EditHeight = 21;
constexpr int ColMsn = 8;
constexpr int ColNumber = 113;
constexpr int NumberWidth = 100;
constexpr int ColAck = 218;
constexpr int AckWidth = 110;
constexpr int ColNsl = 336;
constexpr int ColDtmf = 376;
constexpr int ColCallBack = 416;
constexpr int ColPpp = 475;
// Three columns of 56 starting at 605 end at 773, just left of the remote target column at 778. A
// wider pitch would make the two overlap.
constexpr int ColService = 605; // the service columns: remote, panel, serial
constexpr int ServicePitch = 56;
constexpr int ColRemoteTarget = 778;
constexpr int RemoteTargetWidth = 90;
// The rightmost child panel ends at 778 + 90 + 8 = 876, so only 2 pixels are left before its edge
// would be cut off.
constexpr int PanelWidth = 878; // inside the page of the main window (885)
constexpr int OctetWidth = 28;
// Used for the page buttons when the GSM panel stands alone (types 10 and 11). For type 1 the
// position is worked out from the bottom of the GSM panel.
constexpr int PageButtonsTop = 220;

// Gives access to the working image itself, so what the store methods write through this reference
// takes effect at once.
ConfigImage& Image() {
    return MainForm->WorkingImage;
}

OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

// Row 2 starts at 44 + 2 * 24 = 92. Called with a number of rows instead of an index, it gives the
// end of the last row, which is how the panel heights are found.
int RowTopOf(int row) {
    return RowTop + row * RowPitch;
}

QFrame* NewPanel(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* panel = NewControl<QFrame>(parent, name);
    panel->setGeometry(left, top, width, height);
    return panel;
}

// A column caption of up to two lines, between the group captions (top 2) and the first row.
QLabel* NewLabel(QWidget* parent, const QString& name, int left, int width = 40) {
    auto* label = NewControl<QLabel>(parent, name);
    // The caption is 44 - 18 - 1 = 25 pixels high and ends one pixel above the first row. Bottom
    // alignment keeps a one-line caption close to its column.
    label->setGeometry(left, CaptionTop, width, RowTop - CaptionTop - 1);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setWordWrap(true);
    return label;
}

Edit* NewEdit(QWidget* parent, const QString& name, int left, int top, int width, int maxLength) {
    auto* edit = NewControl<Edit>(parent, name);
    edit->setGeometry(left, top, width, EditHeight);
    edit->setMaxLength(maxLength);
    return edit;
}

CheckBox* NewBox(QWidget* parent, const QString& name, int left, int top) {
    auto* box = NewControl<CheckBox>(parent, name);
    // An 18 pixel box set 2 pixels lower sits about in the middle of a 21 pixel edit of the same
    // row.
    box->setGeometry(left, top + 2, 20, 18);
    return box;
}

ComboBox* NewAckList(QWidget* parent, const QString& name, int top) {
    auto* list = NewControl<ComboBox>(parent, name);
    list->setGeometry(ColAck, top, AckWidth, EditHeight);
    // The text style lets the list show a name that is not among its items, which
    // LoadAcknowledgement needs for a missing announcement file. Typing is blocked separately in
    // ConnectHandlers.
    list->SetStyle(ComboBox::Style::Text);
    return list;
}

QString Numbered(const char* name, int index) {
    return QString::fromLatin1(name) + QString::number(index);
}

// Compares addresses only and returns -1 when the sender is not in the array. The click handlers
// rely on this to find both the column and the row of a sender by trying one array after another.
template <typename Control, std::size_t N> int IndexOf(const std::array<Control*, N>& controls, const QWidget* sender) {
    const auto found = std::find(controls.begin(), controls.end(), sender);
    return found == controls.end() ? -1 : static_cast<int>(found - controls.begin());
}


// All boxes are unchecked before any is disabled, so that their own click rules cannot enable one again.
void Uncheck(std::initializer_list<CheckBox*> boxes) {
    for (CheckBox* box : boxes) {
        box->SetChecked(false);
    }
}

void UncheckAndDisable(std::initializer_list<CheckBox*> boxes) {
    Uncheck(boxes);
    for (CheckBox* box : boxes) {
        box->setEnabled(false);
    }
}

template <typename Control, std::size_t N> void SetVisible(const std::array<Control*, N>& controls, bool visible) {
    for (Control* control : controls) {
        control->setVisible(visible);
    }
}

// Item 0 is the entry for no acknowledgement. Disabling the list holds it there until one of the
// row rules enables it again.
void SetSelectedNone(ComboBox* list) {
    list->SetItemIndex(0);
    list->setEnabled(false);
}

std::int32_t Flag(const CheckBox* box) {
    return box->Checked() ? 1 : 0;
}

void SetUnderlined(QPushButton* button, bool marked) {
    // The font is changed on a copy and set again, because the button gives out its own font for
    // reading only.
    QFont font = button->font();
    font.setBold(marked);
    font.setUnderline(marked);
    button->setFont(font);
}

} // namespace

TFrame_Fernzugang::TFrame_Fernzugang(QWidget* owner) : PageFrame(owner, Section) {
    setObjectName("Frame_Fernzugang");
    resize(PanelWidth + 8, 620);
    MainForm->HelpContext = HelpContextRemoteAccess;
    // The handlers and the layout methods use the control pointers without testing them, so all
    // the panels have to exist before ConnectHandlers and the steps after it.
    BuildHead();
    BuildIsdnPanel();
    BuildGsmPanel();
    BuildTcpPanel();
    ConnectHandlers();
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    // Comes before ListReleaseLines, which may replace the default release text set here, and
    // before LoadPage, which selects items in the lists filled here.
    ReadTexts();
    ListReleaseLines();
    // Sets panelColumn_, which FillReleaseChoice reads in the next step and CBoxFernZugangChange
    // reads further down.
    ApplyPanelColumns();
    FillReleaseChoice();
    ApplyTypeLayout();
    LoadPage();
    // Holds until the end of the constructor. The handler called next marks the page as modified,
    // although at this point nobody has changed anything.
    const ChangeTrackingPause pause;
    // LoadPage has selected the access mode by now. This call makes the visible parts of the page
    // follow it.
    CBoxFernZugangChange();
    // isHidden tells whether the panel itself was hidden. isVisible would be false here in any
    // case, since the page is not on screen while it is being constructed.
    if (!PanelTCP->isHidden()) {
        ApplyIpPathPorts();
    }
    MarkPageButton(Button1, Button2);
    if (MainForm->Settings.SpecialMode != 0) {
        ShowControls({LabelDTMF3, LabelRRu3, LabelRufQuitt3}, false);
        SetVisible(ChBoxFernGsmDTMF, false);
        SetVisible(ChBoxFernGsmRR, false);
        SetVisible(CBoxGsmRufQuitt, false);
    }
    // The selectors come last. Loading and the click rules have already run without them and
    // skipped their null pointers, so CreatePppSelectors ends by bringing them in line with the
    // boxes.
    if (MainForm->PppRemoteAccessAvailable && SubType() == PppSubType) {
        CreatePppSelectors();
    }
}

TFrame_Fernzugang::~TFrame_Fernzugang() {
    // Cleared only if it still points to this page, so that a page registered in the meantime
    // keeps its entry.
    if (MainForm->RemoteAccessPage == this) {
        MainForm->RemoteAccessPage = nullptr;
    }
    // Playback started from this page would otherwise go on after its controls are gone.
    if (MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->hide();
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
    // Deleted here while the page is still whole, because each selector holds a callback into it.
    // A deleted child leaves its Qt parent, so PanelISDN does not delete it a second time.
    for (TFramePPPFernZuga*& selector : PppSelectors) {
        delete selector;
        selector = nullptr;
    }
}

int TFrame_Fernzugang::ConfigType() const {
    return Image().SystemTypeWords.ConfigType;
}

int TFrame_Fernzugang::SubType() const {
    return Image().SystemTypeWords.ConfigSubType;
}

// The three type groups overlap: type 4 is analogue with GSM, type 5 analogue with TCP, and type 6
// analogue alone. Analogue types load and store PstnRemoteTable instead of IsdnRemoteTable.
bool TFrame_Fernzugang::AnalogueType() const {
    const int type = ConfigType();
    return type == 4 || type == 5 || type == 6;
}

// Type 3 is in this group and in the GSM group, so both panels can appear together. Code must test
// the groups separately and not treat them as alternatives.
bool TFrame_Fernzugang::TcpType() const {
    const int type = ConfigType();
    return type == 2 || type == 3 || type == 5 || type == 7 || type == 9;
}

bool TFrame_Fernzugang::GsmType() const {
    const int type = ConfigType();
    return type == 1 || type == 3 || type == 4 || type == 10 || type == 11;
}

// Item 1 is the second text set in ReadTexts. A list without a selection has index -1 and
// therefore counts as not configured.
bool TFrame_Fernzugang::Configured() const {
    return CBoxFernZugang->ItemIndex() == 1;
}

void TFrame_Fernzugang::BuildHead() {
    LabelFernzugang = NewControl<QLabel>(this, "LabelFernzugang");
    QFont font = LabelFernzugang->font();
    font.setBold(true);
    font.setPixelSize(20);
    LabelFernzugang->setFont(font);
    LabelFernzugang->setGeometry(16, 12, 200, 26);
    CBoxFernZugang = NewControl<ComboBox>(this, "CBoxFernZugang");
    CBoxFernZugang->setGeometry(220, 14, 190, EditHeight);
    LabelFreigabeL = NewControl<QLabel>(this, "LabelFreigabeL");
    LabelFreigabeL->setGeometry(430, 8, 200, 16);
    LabelFreigLine = NewControl<QLabel>(this, "LabelFreigLine");
    LabelFreigLine->setGeometry(430, 26, 220, 32);
    LabelFreigLine->setWordWrap(true);
    LabelFreigabeG = NewControl<QLabel>(this, "LabelFreigabeG");
    LabelFreigabeG->setGeometry(660, 8, 220, 16);
    LabelFreigabeG->hide();
    CBoxFreigabe = NewControl<ComboBox>(this, "CBoxFreigabe");
    CBoxFreigabe->setGeometry(660, 28, 180, EditHeight);
    // Stays hidden until CBoxFernZugangChange finds remote access configured and a panel column in
    // use.
    CBoxFreigabe->hide();
    Button1 = NewControl<QPushButton>(this, "Button1", "1 - 4");
    Button2 = NewControl<QPushButton>(this, "Button2", "5 - 8");
    // The top of 0 is only provisional for both buttons. ApplyTypeLayout moves them once the panel
    // positions are known.
    Button1->setGeometry(ColService, 0, 60, 24);
    Button2->setGeometry(ColService + 70, 0, 60, 24);
    Button1->hide();
    Button2->hide();
}

void TFrame_Fernzugang::BuildIsdnPanel() {
    PanelISDN = NewPanel(this, "PanelISDN", 4, HeadHeight, PanelWidth, RowTopOf(IsdnRows) + 4);
    Label1Weg = NewControl<QLabel>(PanelISDN, "Label1Weg");
    Label1Weg->setGeometry(ColMsn, 2, 300, 16);
    QFont bold = Label1Weg->font();
    bold.setBold(true);
    Label1Weg->setFont(bold);
    LabelMSN = NewLabel(PanelISDN, "LabelMSN", ColMsn, NumberWidth);
    LabelRufNr = NewLabel(PanelISDN, "LabelRufNr", ColNumber, NumberWidth);
    LabelRufQuitt = NewLabel(PanelISDN, "LabelRufQuitt", ColAck, AckWidth);
    LabelFernSch = NewControl<QLabel>(PanelISDN, "LabelFernSch");
    LabelFernSch->setGeometry(ColNsl, 2, 80, 16);
    LabelNSL = NewLabel(PanelISDN, "LabelNSL", ColNsl);
    LabelDTMF = NewLabel(PanelISDN, "LabelDTMF", ColDtmf);
    LabelRRuf = NewLabel(PanelISDN, "LabelRRuf", ColCallBack, 55);
    LabelPPP = NewLabel(PanelISDN, "LabelPPP", ColPpp, 125);
    LabelPPP->hide();
    // The service columns share a child panel so that CBoxFernZugangChange can hide them in one
    // step while numbers and acknowledgement stay visible. Positions inside it count from its own
    // left edge.
    PanelService = NewPanel(PanelISDN, "PanelService", ColService, 0, 3 * ServicePitch, RowTopOf(IsdnRows));
    LabelFernzu = NewLabel(PanelService, "LabelFernzu", 0, ServicePitch);
    LabelGMA = NewLabel(PanelService, "LabelGMA", ServicePitch, ServicePitch);
    LabelSerial = NewLabel(PanelService, "LabelSerial", 2 * ServicePitch, ServicePitch);
    PanelRemoteISDN =
        NewPanel(PanelISDN, "PanelRemoteISDN", ColRemoteTarget, 0, RemoteTargetWidth + 8, RowTopOf(IsdnRows));
    LabelRemoteZiel = NewLabel(PanelRemoteISDN, "LabelRemoteZiel", 0, RemoteTargetWidth);
    for (int i = 0; i < IsdnRows; ++i) {
        const int top = RowTopOf(i);
        EditMsn[i] = NewEdit(PanelISDN, Numbered("EditMsn", i), ColMsn, top, NumberWidth, 20);
        EditNr[i] = NewEdit(PanelISDN, Numbered("EditNr", i), ColNumber, top, NumberWidth, 20);
        CBoxRufQuitt[i] = NewAckList(PanelISDN, Numbered("CBoxRufQuitt", i), top);
        ChBoxFernSchNsl[i] = NewBox(PanelISDN, Numbered("ChBoxFernSchNsl", i), ColNsl, top);
        ChBoxFernSchDtmf[i] = NewBox(PanelISDN, Numbered("ChBoxFernSchDtmf", i), ColDtmf, top);
        ChBoxRR[i] = NewBox(PanelISDN, Numbered("ChBoxRR", i), ColCallBack, top);
        ChBoxFern[i] = NewBox(PanelService, Numbered("ChBoxFern", i), 0, top);
        CheckFernGMA[i] = NewBox(PanelService, Numbered("CheckFernGMA", i), ServicePitch, top);
        CheckFernSerial[i] = NewBox(PanelService, Numbered("CheckFernSerial", i), 2 * ServicePitch, top);
        RZiel[i] = NewEdit(PanelRemoteISDN, Numbered("RZiel", i), 0, top, RemoteTargetWidth, 20);
        // Starts the target empty, disabled and grey, which matches a row with neither box ticked.
        // The click rules open it later.
        ApplyRemoteTarget(i, true, false);
    }
}

void TFrame_Fernzugang::BuildGsmPanel() {
    PanelGSM = NewPanel(this, "PanelGSM", 4, HeadHeight, PanelWidth, RowTopOf(GsmRows) + 4);
    PanelGSM->hide();
    Label2WegGSM = NewControl<QLabel>(PanelGSM, "Label2WegGSM");
    Label2WegGSM->setGeometry(ColMsn, 2, 300, 16);
    QFont bold = Label2WegGSM->font();
    bold.setBold(true);
    Label2WegGSM->setFont(bold);
    LabelGSM3 = NewLabel(PanelGSM, "LabelGSM3", ColNumber, NumberWidth);
    LabelRufQuitt3 = NewLabel(PanelGSM, "LabelRufQuitt3", ColAck, AckWidth);
    LabelNSL3 = NewLabel(PanelGSM, "LabelNSL3", ColNsl);
    LabelDTMF3 = NewLabel(PanelGSM, "LabelDTMF3", ColDtmf);
    LabelRRu3 = NewLabel(PanelGSM, "LabelRRu3", ColCallBack, 55);
    // As on the ISDN panel, the three service columns have a parent of their own, so they can
    // vanish without the rest of the row.
    PanelGSMService = NewPanel(PanelGSM, "PanelGSMService", ColService, 0, 3 * ServicePitch, RowTopOf(GsmRows));
    LabelFernzu3 = NewLabel(PanelGSMService, "LabelFernzu3", 0, ServicePitch);
    LabelGMA3 = NewLabel(PanelGSMService, "LabelGMA3", ServicePitch, ServicePitch);
    LabelSerial3 = NewLabel(PanelGSMService, "LabelSerial3", 2 * ServicePitch, ServicePitch);
    for (int r = 0; r < GsmRows; ++r) {
        const int top = RowTopOf(r);
        EditNrGsm[r] = NewEdit(PanelGSM, Numbered("EditNrGsm", r), ColNumber, top, NumberWidth, 20);
        CBoxGsmRufQuitt[r] = NewAckList(PanelGSM, Numbered("CBoxGsmRufQuitt", r), top);
        ChBoxFernGsm[r] = NewBox(PanelGSM, Numbered("ChBoxFernGsm", r), ColNsl, top);
        ChBoxFernGsmDTMF[r] = NewBox(PanelGSM, Numbered("ChBoxFernGsmDTMF", r), ColDtmf, top);
        ChBoxFernGsmRR[r] = NewBox(PanelGSM, Numbered("ChBoxFernGsmRR", r), ColCallBack, top);
        ChBoxFernGsmHlpDsk[r] = NewBox(PanelGSMService, Numbered("ChBoxFernGsmHlpDsk", r), 0, top);
        ChBoxFernGsmGMA[r] = NewBox(PanelGSMService, Numbered("ChBoxFernGsmGMA", r), ServicePitch, top);
        ChBoxFernGsmSerial[r] = NewBox(PanelGSMService, Numbered("ChBoxFernGsmSerial", r), 2 * ServicePitch, top);
    }
}

void TFrame_Fernzugang::BuildTcpPanel() {
    PanelTCP = NewPanel(this, "PanelTCP", 4, HeadHeight, PanelWidth, RowTopOf(TcpRows) + 4);
    PanelTCP->hide();
    Label2WegTCP = NewControl<QLabel>(PanelTCP, "Label2WegTCP");
    Label2WegTCP->setGeometry(ColMsn, 2, 300, 16);
    QFont bold = Label2WegTCP->font();
    bold.setBold(true);
    Label2WegTCP->setFont(bold);
    LabelAdr = NewLabel(PanelTCP, "LabelAdr", ColMsn, 150);
    LabelFernzu2 = NewLabel(PanelTCP, "LabelFernzu2", ColService, ServicePitch);
    LabelGMA2 = NewLabel(PanelTCP, "LabelGMA2", ColService + ServicePitch, ServicePitch);
    LabelSerial2 = NewLabel(PanelTCP, "LabelSerial2", ColService + 2 * ServicePitch, ServicePitch);
    LabelTelnet2 = NewLabel(PanelTCP, "LabelTelnet2", ColNsl, 60);
    LabelTelnet2->hide();
    PanelRemoteTCP = NewPanel(PanelTCP, "PanelRemoteTCP", ColRemoteTarget, 0, RemoteTargetWidth + 8, RowTopOf(TcpRows));
    LabelRemoteZiel2 = NewLabel(PanelRemoteTCP, "LabelRemoteZiel2", 0, RemoteTargetWidth);
    LabelRemoteZiel2->hide();
    for (int j = 0; j < TcpRows; ++j) {
        const int top = RowTopOf(j);
        // This disabled edit supplies the frame and the dots behind the four octets. It is created
        // before them because later siblings lie on top in Qt. Its width is 4 * (28 + 8) + 4 =
        // 148, enough to enclose all four.
        EditDots[j] = NewEdit(PanelTCP, Numbered("EditDots", j), ColMsn, top, 4 * (OctetWidth + 8) + 4, 20);
        EditDots[j]->setText(QStringLiteral("        .        .        ."));
        EditDots[j]->setEnabled(false);
        for (int k = 0; k < Octets; ++k) {
            // Octet k = 2 starts at 8 + 3 + 2 * 36 = 83. The gap of 8 between neighbours leaves
            // the dot of the edit behind them visible, so the spacing and that text belong
            // together.
            Edit* octet = NewEdit(PanelTCP, QString("Edit%1Adr%2").arg(j).arg(k), ColMsn + 3 + k * (OctetWidth + 8),
                                  top + 1, OctetWidth, 3);
            octet->setFrame(false);
            octet->setAlignment(Qt::AlignCenter);
            EditAdr[j][k] = octet;
        }
        // The TCP service boxes sit directly on PanelTCP, with ColService added to their
        // positions. No child panel is needed because the whole TCP panel is hidden when remote
        // access is off.
        ChBoxFernTcp[j] = NewBox(PanelTCP, Numbered("ChBoxFernTcp", j), ColService, top);
        ChBoxFernTCPGMA[j] = NewBox(PanelTCP, Numbered("ChBoxFernTCPGMA", j), ColService + ServicePitch, top);
        ChBoxFernTCPSerial[j] = NewBox(PanelTCP, Numbered("ChBoxFernTCPSerial", j), ColService + 2 * ServicePitch, top);
        ChBoxTelnet[j] = NewBox(PanelTCP, Numbered("ChBoxTelnet", j), ColNsl, top);
        ChBoxTelnet[j]->hide();
        RZielTcp[j] = NewEdit(PanelRemoteTCP, Numbered("RZielTcp", j), 0, top, RemoteTargetWidth, 20);
        RZielTcp[j]->hide();
    }
}

void TFrame_Fernzugang::ConnectHandlers() {
    const auto digits = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
    const auto modified = [](QWidget*) { MarkModified(); };
    // Replaces each typed key with a null character. The acknowledgement lists accept free text by
    // style, and this leaves picking an item as the way to change them.
    const auto discard = [](QWidget*, QChar& key) { key = QChar(); };
    CBoxFernZugang->OnChange = [this](QWidget*) { CBoxFernZugangChange(); };
    CBoxFreigabe->OnChange = modified;
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    for (int i = 0; i < IsdnRows; ++i) {
        for (Edit* edit : {EditNr[i], EditMsn[i]}) {
            edit->OnChange = modified;
            Events(edit).OnKeyPress = digits;
            // The edit is captured by value, so every handler keeps its own control after the loop
            // variable has moved on.
            Events(edit).OnExit = [this, edit](QWidget*) { EditMsn0Exit(edit); };
        }
        RZiel[i]->OnChange = modified;
        Events(RZiel[i]).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDialDigits(key); };
        Events(RZiel[i]).OnExit = [this, edit = RZiel[i]](QWidget*) { RZiel0Exit(edit); };
        Events(CBoxRufQuitt[i]).OnKeyPress = discard;
        CBoxRufQuitt[i]->OnChange = [this, i](QWidget*) { CBoxRufQuitt0Change(i); };
        Events(CBoxRufQuitt[i]).OnEnter = [this, list = CBoxRufQuitt[i]](QWidget*) { CBoxRufQuitt0Enter(list); };
        ChBoxFernSchNsl[i]->OnClick = [this](QWidget* sender) { ChBoxFernSchNsl0Click(sender); };
        // Just the first row needs the analogue rules, since ApplyAnalogueRow hides the others.
        // Both branches are wrapped in Handler because the conditional operator needs one common
        // type for two different lambdas.
        ChBoxFernSchDtmf[i]->OnClick = i == 0 ? ControlEvents::Handler([this](QWidget*) { ChBoxFernSchDtmf0Click(); })
                                              : ControlEvents::Handler(modified);
        ChBoxRR[i]->OnClick = [this, i](QWidget*) { ChBoxRR0Click(i); };
        // One handler serves three columns and all rows. It works out from the sender which box
        // was clicked.
        for (CheckBox* box : {ChBoxFern[i], CheckFernGMA[i], CheckFernSerial[i]}) {
            box->OnClick = [this](QWidget* sender) { ChBoxFern0Click(sender); };
        }
    }
    for (int r = 0; r < GsmRows; ++r) {
        EditNrGsm[r]->OnChange = modified;
        Events(EditNrGsm[r]).OnKeyPress = digits;
        Events(EditNrGsm[r]).OnExit = [this, edit = EditNrGsm[r]](QWidget*) { EditMsn0Exit(edit); };
        Events(CBoxGsmRufQuitt[r]).OnKeyPress = discard;
        CBoxGsmRufQuitt[r]->OnChange = [this, r](QWidget*) { CBoxGsmRufQuitt0Change(r); };
        Events(CBoxGsmRufQuitt[r]).OnEnter = [this, list = CBoxGsmRufQuitt[r]](QWidget*) { CBoxRufQuitt0Enter(list); };
        for (CheckBox* box : {ChBoxFernGsm[r], ChBoxFernGsmDTMF[r], ChBoxFernGsmHlpDsk[r], ChBoxFernGsmGMA[r],
                              ChBoxFernGsmSerial[r]}) {
            box->OnClick = [this](QWidget* sender) { ChBoxFernGsm0Click(sender); };
        }
        // The call-back box has a handler of its own because it must also check the
        // acknowledgement list. That handler then passes the box on to the common GSM rules.
        ChBoxFernGsmRR[r]->OnClick = [this, r](QWidget*) { ChBoxFernGsmRR0Click(r); };
    }
    for (int j = 0; j < TcpRows; ++j) {
        for (Edit* octet : EditAdr[j]) {
            octet->OnChange = modified;
            Events(octet).OnKeyPress = digits;
            Events(octet).OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers) {
                if (key == KeyCode::FullStop) {
                    FocusNextOctet(sender);
                }
            };
        }
        RZielTcp[j]->OnChange = modified;
        Events(RZielTcp[j]).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDialDigits(key); };
        Events(RZielTcp[j]).OnExit = [this, edit = RZielTcp[j]](QWidget*) { RZiel0Exit(edit); };
        ChBoxTelnet[j]->OnClick = modified;
        for (CheckBox* box : {ChBoxFernTcp[j], ChBoxFernTCPGMA[j], ChBoxFernTCPSerial[j]}) {
            box->OnClick = [this](QWidget* sender) { ChBoxFern0Click(sender); };
        }
    }
}

void TFrame_Fernzugang::ReadTexts() {
    struct Caption {
        const char* Key;
        std::initializer_list<QLabel*> Labels;
    };
    // One text serves the matching columns of up to three panels, so a caption is looked up once
    // and cannot differ between them.
    const Caption captions[] = {
        {"LabelFernzugang", {LabelFernzugang}},
        {"LabelFreigabeL", {LabelFreigabeL}},
        {"LabelRufQuitt", {LabelRufQuitt, LabelRufQuitt3}},
        {"LabelFernSch", {LabelFernSch}},
        {"LabelFernzu", {LabelFernzu, LabelFernzu2, LabelFernzu3}},
        {"LabelRemoteZiel", {LabelRemoteZiel, LabelRemoteZiel2}},
        {"LabelDTMF", {LabelDTMF, LabelDTMF3}},
        {"LabelNSL", {LabelNSL, LabelNSL3}},
        {"LabelRufNr", {LabelRufNr, LabelGSM3}},
        {"LabelAdr", {LabelAdr}},
        {"LabelTelnet2", {LabelTelnet2}},
        {"LabelMSN", {LabelMSN}},
        {"LabelRRuf", {LabelRRuf, LabelRRu3}},
        {"LabelSerial", {LabelSerial, LabelSerial2, LabelSerial3}},
        {"LabelFreigabeG", {LabelFreigabeG}},
        {"LabelPPP", {LabelPPP}},
    };
    for (const Caption& caption : captions) {
        const QString text = Text(caption.Key);
        for (QLabel* label : caption.Labels) {
            label->setText(text);
        }
    }
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    Label1Weg->setText(helper.PathNames[Global_Fkt::PathIsdn]);
    Label2WegTCP->setText(helper.PathNames[Global_Fkt::PathIp]);
    Label2WegGSM->setText(helper.PathNames[Global_Fkt::PathGsm]);
    // Has to follow the caption loop, which has just given LabelMSN its usual text.
    if (Image().IsdnPathBlock.Protokoll == 1) {
        LabelMSN->setText(Text("LabelPTPDuwa"));
    }

    // Both texts are kept as members because StoreAcknowledgement and CBoxRufQuitt0Enter recognise
    // these two choices by comparing text.
    noAckText_ = Text("OhneQuitt");
    toneAckText_ = Text("TonQuitt");
    // The positions carry meaning: items 0 and 1 equal the stored kinds 0 and 1, and announcement
    // files begin at item 2. Another fixed entry would shift the tests for index 2 or more.
    QStringList items{noAckText_, toneAckText_};
    MainForm->GlobalFkt->ListAnnouncementFiles();
    for (const std::string& name : MainForm->GlobalFkt->AnnouncementNames()) {
        // The first empty name ends the list. With the names A, B, empty, C only A and B are
        // added, as items 2 and 3.
        if (name.empty()) {
            break;
        }
        items << QString::fromStdString(Cp1252ToUtf8(name));
    }
    for (ComboBox* list : CBoxRufQuitt) {
        list->SetItems(items);
    }
    for (ComboBox* list : CBoxGsmRufQuitt) {
        list->SetItems(items);
    }

    // The item index is stored directly as RemoteAccessMode and item 1 means configured, so the
    // order of these two texts must not change.
    CBoxFernZugang->SetItems({Text("RemoteNie"), Text("RemoteCfg")});
    // This is the default wording, which ListReleaseLines replaces if it finds a release line.
    LabelFreigLine->setText(Text("LabelFreigImmer"));
    const QString hint = Global_Fkt::ExpandLineBreaks(Text("HintFreigImmer"));
    LabelFreigLine->setToolTip(hint);
    LabelFreigabeL->setToolTip(hint);
}

void TFrame_Fernzugang::ListReleaseLines() {
    const ConfigImage& image = Image();
    QString list;
    int listed = 0;
    for (int line = 1; line <= static_cast<int>(LineCount); ++line) {
        if (image.LineTable[line - 1].Kind != ReleaseLineFunction) {
            continue;
        }
        if (listed == 0) {
            list = QString::number(line);
            // With this setting at 0 the first release line is shown together with its address and
            // the search ends, so no further numbers follow.
            if (image.SystemSettings.Ubertragung == 0) {
                list += " " + MainForm->GlobalFkt->FormatLineAddress(line);
                break;
            }
        } else {
            list += "," + QString::number(line);
        }
        // The counter rises after the number has been added, so the sixth number is still shown
        // and the dots come directly after it.
        if (++listed == ReleaseLinesListed) {
            list += "....";
            break;
        }
    }
    if (!list.isEmpty()) {
        LabelFreigLine->setText(Text("LabelFreigLinie") + ":" + list);
    }
}

void TFrame_Fernzugang::ApplyPanelColumns() {
    const ConfigImage& image = Image();
    const std::initializer_list<QLabel*> panelLabels{LabelGMA, LabelGMA3, LabelGMA2};
    const SystemTypeWords& types = image.SystemTypeWords;
    const char* key = nullptr;
    // The first match wins, so a panel interface takes precedence over any variant.
    // FillReleaseChoice tests in the same order, which keeps the caption and the release text
    // about the same panel.
    if (image.SystemFlagsTail.PanelInterface != 0) {
        key = "LabelABI";
    } else if (types.GmaVariant != 0) {
        key = "LabelGMA";
        for (QLabel* label : panelLabels) {
            // Moves each label 8 pixels from where it stands, so a second call would shift it
            // again. The method is meant to run once per page.
            SetLeft(label, label->x() - 8);
        }
        ShowControls({CBoxFreigabe, LabelFreigabeG}, false);
    } else if (types.PanelVariant == 2) {
        key = "LabelGMADaitem";
    } else if (types.PanelVariant == 1) {
        key = "LabelGMAHager";
        ShowControls({CBoxFreigabe, LabelFreigabeG}, false);
    }
    for (QLabel* label : panelLabels) {
        // With no matching variant the key stays null and the caption is emptied instead of being
        // looked up.
        label->setText(key != nullptr ? Text(key) : QString());
    }
    // PanelVariant 1 is not part of this condition. It gets a caption above, but its column stays
    // hidden.
    panelColumn_ = image.SystemFlagsTail.PanelInterface != 0 || types.GmaVariant != 0 || types.PanelVariant == 2;
    for (QLabel* label : panelLabels) {
        label->setVisible(panelColumn_);
    }
    SetVisible(CheckFernGMA, panelColumn_);
    SetVisible(ChBoxFernGsmGMA, panelColumn_);
    SetVisible(ChBoxFernTCPGMA, panelColumn_);

    const SystemSettings& settings = image.SystemSettings;
    // A single serial port with the remote function is enough to show the column on all three
    // panels.
    serialColumn_ = settings.Com2Function == SerialRemoteFunction || settings.Com3Function == SerialRemoteFunction ||
                    settings.Com4Function == SerialRemoteFunction;
    ShowControls({LabelSerial, LabelSerial2, LabelSerial3}, serialColumn_);
    SetVisible(CheckFernSerial, serialColumn_);
    SetVisible(ChBoxFernTCPSerial, serialColumn_);
    SetVisible(ChBoxFernGsmSerial, serialColumn_);
}

void TFrame_Fernzugang::FillReleaseChoice() {
    // Without a panel column the list stays empty. Its index is then -1, which StoreData turns
    // into 0.
    if (!panelColumn_) {
        return;
    }
    const ConfigImage& image = Image();
    QString panel;
    if (image.SystemFlagsTail.PanelInterface != 0) {
        panel = Text("FernZuAbi");
    } else if (image.SystemTypeWords.GmaVariant != 0) {
        // The last branch needs no test of its own: panelColumn_ is set, and the two other reasons
        // for it have been ruled out, so PanelVariant is 2 there.
        panel = Text("FernZuGma");
    } else {
        panel = Text("GMATypen", "GMA_D24000");
    }
    CBoxFreigabe->SetItems({"--", panel});
    CBoxFreigabe->SetItemIndex(0);
    const QString hint = Global_Fkt::ExpandLineBreaks(Text("HintFreigGMA"));
    CBoxFreigabe->setToolTip(hint);
    LabelFreigabeG->setToolTip(hint);
}

// Decides which panels the type uses and stacks them. CBoxFernZugangChange later hides or shows
// panels without moving them, so the positions found here stay.
void TFrame_Fernzugang::ApplyTypeLayout() {
    const int type = ConfigType();
    // Types 3, 7, 9, 10 and 11 have no line panel. Any other value shows it, including one that
    // none of the lists here mentions.
    const bool isdn = type != 3 && type != 7 && type != 9 && type != 10 && type != 11;
    const bool gsm = GsmType();
    const bool tcp = TcpType();
    PanelISDN->setVisible(isdn);
    PanelGSM->setVisible(gsm);
    PanelTCP->setVisible(tcp);
    // Must come before the stacking, because it shortens PanelISDN and the next panel is placed
    // below its bottom edge.
    if (AnalogueType()) {
        ApplyAnalogueRow();
    }
    // Stacked from the top in the order of the paths.
    std::vector<QFrame*> order;
    if (type == 10 || type == 11) {
        order = {PanelGSM};
    } else if (type == 3 || type == 7 || type == 9) {
        order = {PanelTCP, PanelGSM};
    } else {
        order = {PanelISDN, PanelGSM, PanelTCP};
    }
    int top = HeadHeight;
    for (QFrame* panel : order) {
        SetTop(panel, top);
        // A hidden panel gets a position too but takes up no space, so the next visible panel
        // moves up to the same place.
        if (!panel->isHidden()) {
            top = Bottom(panel) + 6;
        }
    }
    // Types 3 and 4 also show GSM rows but have no page buttons, so they stay on the part of the
    // table where GsmPageOffset starts.
    const bool paging = type == 1 || type == 10 || type == 11;
    Button1->setVisible(paging);
    Button2->setVisible(paging);
    const int buttonsTop = type == 1 ? Bottom(PanelGSM) + 6 : PageButtonsTop;
    SetTop(Button1, buttonsTop);
    SetTop(Button2, buttonsTop);
}

// Reduces the line panel to one row for a single analogue line. Later rows are only hidden, so
// loading and storing still pass over them and their entries go through the controls.
void TFrame_Fernzugang::ApplyAnalogueRow() {
    LabelMSN->hide();
    SetLeft(LabelRufNr, LabelMSN->x());
    LabelRufNr->setEnabled(false);
    Label1Weg->setText(Text("MainForm", "QXTYP_PSTN"));
    for (int i = 0; i < IsdnRows; ++i) {
        EditMsn[i]->hide();
        // The edit takes the place of both columns: it starts at 8 and is 2 * 100 + 5 = 205 wide,
        // so it ends at 213, where the number column ended before.
        EditNr[i]->setGeometry(EditMsn[i]->x(), EditNr[i]->y(), 2 * EditMsn[i]->width() + 5, EditHeight);
        EditNr[i]->setEnabled(false);
        if (i > 0) {
            ShowControls({EditNr[i], CheckFernGMA[i], CheckFernSerial[i], ChBoxFernSchDtmf[i], ChBoxFernSchNsl[i],
                        ChBoxFern[i], ChBoxRR[i], CBoxRufQuitt[i], RZiel[i]},
                       false);
        }
    }
    // One row gives 44 + 24 + 4 = 72 pixels, the height ApplyTypeLayout then counts when it places
    // the panels below.
    SetHeight(PanelISDN, RowTopOf(1) + 4);
}

// Adds a PPP selector to each line row. Selector and row lock each other: the selector disables
// the serial and panel boxes through its callback, and SyncPppSelector disables the selector's
// target list when one of them is ticked.
void TFrame_Fernzugang::CreatePppSelectors() {
    const bool configured = Configured();
    LabelPPP->setVisible(configured);
    for (int i = 0; i < IsdnRows; ++i) {
        auto* selector = new TFramePPPFernZuga(PanelISDN, i, PppDirectionIncoming);
        selector->EnableEntryOptions = [this](bool enable, int row) { EnableEntryOptions(enable, row); };
        PppSelectors[i] = selector;
        PlacePppSelector(i);
        // An entry with FlagG set starts with its serial and panel boxes disabled, as if the
        // selector had asked for it.
        if (Image().IsdnRemoteTable[i].FlagG != 0) {
            EnableEntryOptions(false, i);
        }
        selector->setVisible(configured);
    }
    // The boxes were ticked during loading, before the selectors existed. This applies their state
    // to the new target lists.
    UpdateOptionLabels();
}

void TFrame_Fernzugang::PlacePppSelector(int row) {
    TFramePPPFernZuga* selector = PppSelectors[row];
    // The distance between rows is the selector's own height and not RowPitch, so a change of its
    // height moves it out of line with the edits.
    selector->move(ColPpp, row * selector->height() + RowTop);
    // These names count from 1, so row 0 is "FramePPPZ1", while the other controls of a row count
    // from 0.
    selector->setObjectName(Numbered("FramePPPZ", row + 1));
}

void TFrame_Fernzugang::SetPageEnabled(bool enable) {
    // The page itself stays enabled, so controls outside this list, such as the two page buttons,
    // still work on a locked page. Inside a disabled panel Qt keeps the children disabled, even
    // when a row rule enables one.
    setEnabled(true);
    for (QWidget* control : {static_cast<QWidget*>(PanelISDN), static_cast<QWidget*>(PanelTCP),
                             static_cast<QWidget*>(PanelGSM), static_cast<QWidget*>(CBoxFernZugang),
                             static_cast<QWidget*>(CBoxFreigabe)}) {
        control->setEnabled(enable);
    }
}

// Loads the image again and repeats the steps that loading does not cover: the visible parts for
// the access mode, the lock of rows with FlagG and the state of the PPP target lists.
void TFrame_Fernzugang::ReloadAfterBack() {
    TransferData(0);
    const ChangeTrackingPause pause;
    CBoxFernZugangChange();
    for (int i = 0; i < IsdnRows; ++i) {
        if (PppSelectors[i] != nullptr && Image().IsdnRemoteTable[i].FlagG != 0) {
            EnableEntryOptions(false, i);
        }
        // Runs after the lock above on purpose. A box that is ticked becomes usable again, so the
        // user can still clear it.
        EnableVisibleEntryOptions(true, i);
    }
    UpdateOptionLabels();
}

// Shows or hides what depends on the access mode. When it is off, the numbers, acknowledgements
// and other line and GSM columns stay, while the service columns, targets, release choice and the
// whole TCP panel disappear.
void TFrame_Fernzugang::CBoxFernZugangChange() {
    MarkModified();
    const bool configured = Configured();
    if (!configured) {
        ShowControls({PanelService, LabelFreigabeL, LabelFreigLine, CBoxFreigabe, LabelFreigabeG, PanelTCP,
                    PanelRemoteISDN, PanelRemoteTCP, PanelGSMService},
                   false);
        CBoxFreigabe->SetItemIndex(0);
    } else {
        ShowControls({PanelService, LabelFreigabeL, LabelFreigLine, PanelGSMService}, true);
        if (panelColumn_) {
            ShowControls({CBoxFreigabe, LabelFreigabeG}, true);
        }
        const bool records = Options().RemoteAccessRecordsOn != 0;
        const bool pppSubType = SubType() == PppSubType;
        // Types 10 and 11 reach the default branch, since their GSM service panel was already
        // shown above. The target columns on the line and TCP panels also depend on whether access
        // records are on.
        switch (ConfigType()) {
        case 0:
        case 1:
        case 4:
        case 6:
        case 8:
            PanelRemoteISDN->setVisible(records);
            break;
        case 2:
        case 5:
            PanelRemoteISDN->setVisible(records);
            // With sub type 4 the TCP panel stays away here, and the PPP selectors on the line
            // panel are handled at the end of the method.
            PanelTCP->setVisible(!pppSubType);
            PanelRemoteTCP->setVisible(!pppSubType && records);
            break;
        case 3:
        case 7:
        case 9:
            if (!pppSubType) {
                PanelTCP->show();
            }
            break;
        default:
            break;
        }
    }
    if (SubType() == PppSubType) {
        LabelPPP->setVisible(configured);
        for (TFramePPPFernZuga* selector : PppSelectors) {
            // The constructor calls this method before the selectors are created, so null entries
            // are normal here.
            if (selector != nullptr) {
                selector->setVisible(configured);
            }
        }
    }
}

void TFrame_Fernzugang::MarkPageButton(QPushButton* marked, QPushButton* plain) {
    SetUnderlined(plain, false);
    SetUnderlined(marked, true);
}

// Switches the GSM rows to another part of the table. The rows on screen must be stored under the
// old offset first; with the offset changed earlier, they would overwrite the entries of the other
// page.
void TFrame_Fernzugang::ShowGsmPage(int offset) {
    // Loading sets many controls. While tracking is paused, ChBoxFernGsmRR0Click leaves its rule
    // out, so it shows no message and clears no box.
    const ChangeTrackingPause pause;
    MarkPageButton(offset == 0 ? Button1 : Button2, offset == 0 ? Button2 : Button1);
    TransferData(1);
    GsmPageOffset = offset;
    TransferData(0);
}

void TFrame_Fernzugang::Button1Click() {
    ShowGsmPage(0);
}

void TFrame_Fernzugang::Button2Click() {
    ShowGsmPage(GsmPageSize);
}

// Load.

void TFrame_Fernzugang::LoadAcknowledgement(ComboBox* list, std::int32_t kind, const char* announcement) {
    // Kinds 0 and 1 are also item positions. Kind 2 is shown by its file name, and any other kind
    // leaves the list unchanged.
    if (kind == 0 || kind == 1) {
        list->SetItemIndex(kind);
    } else if (kind == 2) {
        // A name that is no longer among the files is shown as it stands.
        list->SetText(QString::fromStdString(Cp1252ToUtf8(TextOf({announcement, AnnouncementNameSize}))));
    }
}

namespace {

// The ISDN and the analogue entries share the field names the rows edit.
template <typename Entry> struct LineRowFields {
    // Pointers to members let one table describe both entry types, although the fields belong to
    // different structures. The order of the table is the order of loading.
    std::int32_t Entry::*Flag;
    std::array<CheckBox*, TFrame_Fernzugang::IsdnRows> TFrame_Fernzugang::*Boxes;
};

template <typename Entry>
constexpr LineRowFields<Entry> LineBoxesInLoadOrder[] = {
    {&Entry::FlagB, &TFrame_Fernzugang::ChBoxFernSchDtmf}, {&Entry::FlagC, &TFrame_Fernzugang::ChBoxFernSchNsl},
    {&Entry::FlagF, &TFrame_Fernzugang::ChBoxRR},          {&Entry::FlagA, &TFrame_Fernzugang::ChBoxFern},
    {&Entry::FlagD, &TFrame_Fernzugang::CheckFernGMA},     {&Entry::FlagE, &TFrame_Fernzugang::CheckFernSerial},
};

// The flag letters do not match those of the line entries: FlagA feeds the ChBoxFernGsm boxes
// here, while the line rows take ChBoxFernSchNsl from FlagC. A flag must not be carried from one
// kind of entry to another by its letter.
struct GsmRowFields {
    std::int32_t GsmRemoteEntry::*Flag;
    std::array<CheckBox*, TFrame_Fernzugang::GsmRows> TFrame_Fernzugang::*Boxes;
};

constexpr GsmRowFields GsmBoxesInLoadOrder[] = {
    {&GsmRemoteEntry::FlagA, &TFrame_Fernzugang::ChBoxFernGsm},
    {&GsmRemoteEntry::FlagB, &TFrame_Fernzugang::ChBoxFernGsmDTMF},
    {&GsmRemoteEntry::FlagC, &TFrame_Fernzugang::ChBoxFernGsmHlpDsk},
    {&GsmRemoteEntry::FlagD, &TFrame_Fernzugang::ChBoxFernGsmGMA},
    {&GsmRemoteEntry::FlagE, &TFrame_Fernzugang::ChBoxFernGsmSerial},
    {&GsmRemoteEntry::FlagF, &TFrame_Fernzugang::ChBoxFernGsmRR},
};

struct TcpRowFields {
    std::int32_t IpRemoteEntry::*Flag;
    std::array<CheckBox*, TFrame_Fernzugang::TcpRows> TFrame_Fernzugang::*Boxes;
};

constexpr TcpRowFields TcpBoxes[] = {
    {&IpRemoteEntry::FlagA, &TFrame_Fernzugang::ChBoxFernTcp},
    {&IpRemoteEntry::FlagB, &TFrame_Fernzugang::ChBoxFernTCPGMA},
    {&IpRemoteEntry::FlagC, &TFrame_Fernzugang::ChBoxFernTCPSerial},
};

// Name and FlagG are touched only where this is true. Inside if constexpr that code is not even
// compiled for the analogue entry type.
template <typename Entry> constexpr bool HasMsn = std::is_same_v<Entry, IsdnRemoteEntry>;

} // namespace

void TFrame_Fernzugang::LoadLineRows() {
    // No acknowledgement is selected while the boxes load, as on a page just built, so that the
    // call-back rule sees only what the rows' own rules selected.
    for (ComboBox* list : CBoxRufQuitt) {
        list->SetItemIndex(-1);
    }
    const auto load = [this](const auto& table) {
        using Entry = std::remove_cvref_t<decltype(table[0])>;
        // Loads column by column, and each ticked box applies its rule, so a later column wins. If
        // FlagC and FlagD are both set, ChBoxFernSchNsl is ticked first and then cleared when
        // CheckFernGMA is ticked.
        for (const LineRowFields<Entry>& fields : LineBoxesInLoadOrder<Entry>) {
            for (int i = 0; i < IsdnRows; ++i) {
                (this->*fields.Boxes)[i]->SetChecked(table[i].*fields.Flag != 0);
            }
        }
        for (int i = 0; i < IsdnRows; ++i) {
            LoadAcknowledgement(CBoxRufQuitt[i], table[i].Kind, table[i].Announcement);
        }
        for (int i = 0; i < IsdnRows; ++i) {
            // Targets are filled after the boxes because ApplyRemoteTarget clears the edit when it
            // closes a target. Text set earlier could be lost.
            RZiel[i]->setText(FieldText(table[i].AccessText));
        }
        for (int i = 0; i < IsdnRows; ++i) {
            EditNr[i]->setText(FieldText(table[i].Number));
        }
        if constexpr (HasMsn<Entry>) {
            for (int i = 0; i < IsdnRows; ++i) {
                EditMsn[i]->setText(FieldText(table[i].Name));
            }
        }
    };
    // The lambda is generic, so the same steps are compiled once for each entry type and the rows
    // cannot behave differently by accident.
    if (AnalogueType()) {
        load(Image().PstnRemoteTable);
    } else {
        load(Image().IsdnRemoteTable);
    }
}

void TFrame_Fernzugang::LoadTcpRows() {
    const ConfigImage& image = Image();
    for (int j = 0; j < TcpRows; ++j) {
        const IpRemoteEntry& entry = image.IpRemoteTable[j];
        for (int k = 0; k < Octets; ++k) {
            // Each address byte appears as a decimal number in its own edit, the form StoreTcpRows
            // reads back with toInt.
            EditAdr[j][k]->setText(QString::number(entry.Address[k]));
        }
        RZielTcp[j]->setText(FieldText(entry.AccessText));
    }
    for (const TcpRowFields& fields : TcpBoxes) {
        for (int j = 0; j < TcpRows; ++j) {
            (this->*fields.Boxes)[j]->SetChecked(image.IpRemoteTable[j].*fields.Flag != 0);
        }
    }
}

void TFrame_Fernzugang::LoadGsmRows() {
    const ConfigImage& image = Image();
    for (int r = 0; r < GsmRows; ++r) {
        // Row r shows entry GsmPageOffset + r. StoreGsmRows uses the same sum, which is why the
        // offset may change only between a store and a load.
        EditNrGsm[r]->setText(FieldText(image.GsmRemoteTable[GsmPageOffset + r].Number));
    }
    for (const GsmRowFields& fields : GsmBoxesInLoadOrder) {
        for (int r = 0; r < GsmRows; ++r) {
            (this->*fields.Boxes)[r]->SetChecked(image.GsmRemoteTable[GsmPageOffset + r].*fields.Flag != 0);
        }
    }
    // The lists come after the boxes, since ticking a service box selects item 0 and would replace
    // an acknowledgement loaded earlier.
    for (int r = 0; r < GsmRows; ++r) {
        const GsmRemoteEntry& entry = image.GsmRemoteTable[GsmPageOffset + r];
        LoadAcknowledgement(CBoxGsmRufQuitt[r], entry.Kind, entry.Announcement);
    }
}

void TFrame_Fernzugang::LoadData() {
    LoadLineRows();
    // Selects the mode only. The constructor and ReloadAfterBack call CBoxFernZugangChange
    // themselves afterwards to adapt the visible parts.
    CBoxFernZugang->SetItemIndex(Options().RemoteAccessMode);
    const ConfigImage& image = Image();
    // The release option lives in one of two fields, depending on whether a panel interface is
    // present. StoreData makes the same choice when it writes.
    CBoxFreigabe->SetItemIndex(image.SystemFlagsTail.PanelInterface != 0 ? image.SystemFlagsTail.PanelOption
                                                                          : image.SystemTypeWords.PanelVariantOption);
    if (TcpType()) {
        LoadTcpRows();
    }
    if (GsmType()) {
        LoadGsmRows();
    }
    for (TFramePPPFernZuga* selector : PppSelectors) {
        if (selector != nullptr) {
            selector->TransferData(0);
        }
    }
}

// Store.

void TFrame_Fernzugang::StoreAcknowledgement(const ComboBox* list, std::int32_t& kind, char* announcement,
                                             std::size_t size) const {
    // Works with the text and not with the item index, because the list may show a file name that
    // is no longer one of its items and has no index.
    const QString text = list->Text();
    const std::span<char> field(announcement, size);
    // An empty list counts as no acknowledgement, so it is stored as kind 0. Both fixed choices
    // also replace the file name, so no old name stays behind in the entry.
    if (text == noAckText_ || text == toneAckText_ || text.isEmpty()) {
        kind = text == toneAckText_ ? 1 : 0;
        SetText(field, NoAnnouncementName);
    } else {
        kind = 2;
        SetFieldText(field, text);
    }
}

// Must run before anything is stored. An octet edit takes three digits, and the cast to a byte in
// StoreTcpRows would turn 300 into 44. The check stops at the first address that fails.
bool TFrame_Fernzugang::CheckTcpAddresses() {
    for (int j = 0; j < TcpRows; ++j) {
        QStringList octets;
        for (const Edit* octet : EditAdr[j]) {
            octets << octet->text();
        }
        if (!Global_Fkt::ParseIpAddress(octets.join('.') + ":0", true)) {
            return Refuse(Text("Allg", "MsgIPAdrError"));
        }
    }
    return true;
}

// Writes the line rows into the table of the configured type. Numbers, acknowledgement, DTMF, NSL
// and call-back are stored in either mode, while the service flags and the target are kept only if
// remote access is configured.
void TFrame_Fernzugang::StoreLineRows(bool configured) {
    const auto store = [this, configured](auto& table) {
        using Entry = std::remove_cvref_t<decltype(table[0])>;
        for (int i = 0; i < IsdnRows; ++i) {
            Entry& entry = table[i];
            SetFieldText(entry.Number, EditNr[i]->text());
            if constexpr (HasMsn<Entry>) {
                SetFieldText(entry.Name, EditMsn[i]->text());
            }
            StoreAcknowledgement(CBoxRufQuitt[i], entry.Kind, entry.Announcement, sizeof entry.Announcement);
            entry.FlagB = Flag(ChBoxFernSchDtmf[i]);
            entry.FlagC = Flag(ChBoxFernSchNsl[i]);
            entry.FlagF = Flag(ChBoxRR[i]);
            entry.FlagD = Flag(CheckFernGMA[i]);
            entry.FlagE = Flag(CheckFernSerial[i]);
            if (configured) {
                entry.FlagA = Flag(ChBoxFern[i]);
                SetFieldText(entry.AccessText, RZiel[i]->text());
                // Ends the row for the configured case. Everything below clears the services and
                // is reached only when remote access is off.
                continue;
            }
            entry.FlagA = 0;
            entry.FlagD = 0;
            entry.FlagE = 0;
            if constexpr (HasMsn<Entry>) {
                entry.FlagG = 0;
            }
            ClearText(entry.AccessText);
            // The entry is already cleared at this point. Unticking brings the screen in line with
            // it.
            Uncheck({ChBoxFern[i], CheckFernGMA[i], CheckFernSerial[i]});
            if (PppSelectors[i] != nullptr) {
                // StoreData transfers the selectors at its very end, so the reset made here is
                // what they hand over.
                PppSelectors[i]->CoBoxZiel->SetItemIndex(0);
            }
        }
    };
    if (AnalogueType()) {
        store(Image().PstnRemoteTable);
    } else {
        store(Image().IsdnRemoteTable);
    }
}

void TFrame_Fernzugang::StoreTcpRows(bool configured) {
    for (int j = 0; j < TcpRows; ++j) {
        IpRemoteEntry& entry = Image().IpRemoteTable[j];
        for (int k = 0; k < Octets; ++k) {
            if (!configured) {
                // The reset goes through the control and the entry is then read from it, so screen
                // and table end up with the same zero.
                EditAdr[j][k]->setText("0");
            }
            // toInt gives 0 for an empty text. Larger numbers are cut to one byte, which is why
            // CheckTcpAddresses comes first.
            entry.Address[k] = static_cast<std::uint8_t>(EditAdr[j][k]->text().toInt());
        }
        SetFieldText(entry.AccessText, RZielTcp[j]->text());
        for (const TcpRowFields& fields : TcpBoxes) {
            CheckBox* box = (this->*fields.Boxes)[j];
            if (!configured) {
                box->SetChecked(false);
            }
            entry.*fields.Flag = Flag(box);
        }
    }
}

void TFrame_Fernzugang::StoreGsmRows(bool configured) {
    ConfigImage& image = Image();
    for (int r = 0; r < GsmRows; ++r) {
        GsmRemoteEntry& entry = image.GsmRemoteTable[GsmPageOffset + r];
        SetFieldText(entry.Number, EditNrGsm[r]->text());
        for (const GsmRowFields& fields : GsmBoxesInLoadOrder) {
            entry.*fields.Flag = Flag((this->*fields.Boxes)[r]);
        }
        StoreAcknowledgement(CBoxGsmRufQuitt[r], entry.Kind, entry.Announcement, sizeof entry.Announcement);
    }
    if (configured) {
        return;
    }
    // Clears the service flags in the whole table and not just in the visible rows, because
    // entries on the other page have no boxes that could carry the change.
    for (GsmRemoteEntry& entry : image.GsmRemoteTable) {
        entry.FlagC = 0;
        entry.FlagD = 0;
        entry.FlagE = 0;
    }
    for (int r = 0; r < GsmRows; ++r) {
        Uncheck({ChBoxFernGsmHlpDsk[r], ChBoxFernGsmGMA[r], ChBoxFernGsmSerial[r]});
    }
}

// Stores the page in a fixed order: address check, access mode and release option, row tables, PPP
// selectors and finally the check of the tables. A bad TCP address ends it before the image is
// touched.
void TFrame_Fernzugang::StoreData() {
    if (TcpType() && !CheckTcpAddresses()) {
        return;
    }
    ConfigImage& image = Image();
    const bool configured = Configured();
    // A list without a selection reports -1, which is stored as 0, the value for no remote access.
    Options().RemoteAccessMode = std::max(CBoxFernZugang->ItemIndex(), 0);
    const int release = std::max(CBoxFreigabe->ItemIndex(), 0);
    if (image.SystemFlagsTail.PanelInterface != 0) {
        image.SystemFlagsTail.PanelOption = release;
    } else if (image.SystemTypeWords.PanelVariant == 1) {
        image.SystemTypeWords.PanelVariantOption = 0;
    } else {
        image.SystemTypeWords.PanelVariantOption = release;
    }
    StoreLineRows(configured);
    // Without remote access both option fields are cleared, whichever of them the type uses. It
    // has to come after the branch above, which may just have written one.
    if (!configured) {
        image.SystemFlagsTail.PanelOption = 0;
        image.SystemTypeWords.PanelVariantOption = 0;
    }
    if (TcpType()) {
        StoreTcpRows(configured);
    }
    if (GsmType()) {
        StoreGsmRows(configured);
    }
    for (TFramePPPFernZuga* selector : PppSelectors) {
        if (selector != nullptr) {
            selector->TransferData(1);
        }
    }
    // The tables already hold the new values when they are checked. A failure is reported, but
    // this method does not restore the earlier contents.
    if (CheckData()) {
        Refuse(ErrorText);
    }
}

// Returns true when something is wrong, not when all is well. The error string is a text key in
// section "Allg", and the looked-up message waits in ErrorText for the caller.
bool TFrame_Fernzugang::CheckData() {
    const std::string error = CheckRemoteAccessTables(Image());
    if (error.empty()) {
        MainForm->StoreError = false;
        return false;
    }
    ErrorText = Text("Allg", error);
    return true;
}

// Row rules.

void TFrame_Fernzugang::ChBoxFernSchNsl0Click(QWidget* sender) {
    // Keeps the NSL, panel and serial boxes of a row mutually exclusive. ChBoxFern0Click passes
    // its senders through here as well, and a sender from another column simply matches no entry
    // of the table.
    MarkModified();
    if (AnalogueType()) {
        ApplyPstnEntryRules(sender);
    }
    struct Exclusion {
        std::array<CheckBox*, IsdnRows> TFrame_Fernzugang::*Sender;
        std::array<CheckBox*, IsdnRows> TFrame_Fernzugang::*First;
        std::array<CheckBox*, IsdnRows> TFrame_Fernzugang::*Second;
    };
    static constexpr Exclusion exclusions[] = {
        {&TFrame_Fernzugang::ChBoxFernSchNsl, &TFrame_Fernzugang::CheckFernGMA, &TFrame_Fernzugang::CheckFernSerial},
        {&TFrame_Fernzugang::CheckFernGMA, &TFrame_Fernzugang::ChBoxFernSchNsl, &TFrame_Fernzugang::CheckFernSerial},
        {&TFrame_Fernzugang::CheckFernSerial, &TFrame_Fernzugang::ChBoxFernSchNsl, &TFrame_Fernzugang::CheckFernGMA},
    };
    for (const Exclusion& exclusion : exclusions) {
        const int row = IndexOf(this->*exclusion.Sender, sender);
        if (row < 0) {
            continue;
        }
        CheckBox* first = (this->*exclusion.First)[row];
        CheckBox* second = (this->*exclusion.Second)[row];
        // Ticking the panel box in row 2 clears and greys NSL and serial of row 2; unticking it
        // makes both available again. The other rows are not touched.
        if ((this->*exclusion.Sender)[row]->Checked()) {
            UncheckAndDisable({first, second});
        } else {
            EnableControls({first, second}, true);
        }
    }
}

// Connected to the first row only, so the analogue rules can take box 0 without asking for the
// sender.
void TFrame_Fernzugang::ChBoxFernSchDtmf0Click() {
    MarkModified();
    if (AnalogueType()) {
        ApplyPstnEntryRules(ChBoxFernSchDtmf[0]);
    }
}

// Opens or closes the target edit of a row. Rows count through the line rows first and then the
// TCP rows, so IsdnRows + 1 means RZielTcp[1].
void TFrame_Fernzugang::ApplyRemoteTarget(int row, bool neither, bool both) {
    Edit* target = row < IsdnRows ? RZiel[row] : RZielTcp[row - IsdnRows];
    // Two ticked boxes close the target only while access records are on. With neither ticked it
    // is closed in any case.
    const bool off = neither || (both && Options().RemoteAccessRecordsOn != 0);
    target->setEnabled(!off);
    if (off) {
        // A closed target is emptied as well, so no text remains that the user can no longer edit
        // but that would still be stored.
        target->clear();
    }
    SetGreyBackground(target, off);
}

void TFrame_Fernzugang::ChBoxFern0Click(QWidget* sender) {
    MarkModified();
    // Goes first because it may clear other boxes of the row. The states read below are then the
    // final ones.
    ChBoxFernSchNsl0Click(sender);
    for (int i = 0; i < IsdnRows; ++i) {
        // The serial box is not tested here, since the line targets depend only on the remote and
        // panel boxes.
        if (sender == ChBoxFern[i] || sender == CheckFernGMA[i]) {
            const bool remote = ChBoxFern[i]->Checked();
            const bool panel = CheckFernGMA[i]->Checked();
            ApplyRemoteTarget(i, !remote && !panel, remote && panel);
        }
    }
    const int tcpRow = IndexOf(ChBoxFernTcp, sender);
    if (tcpRow >= 0) {
        const bool remote = ChBoxFernTcp[tcpRow]->Checked();
        ApplyRemoteTarget(IsdnRows + tcpRow, !remote, remote);
    }
    if (AnalogueType()) {
        ApplyPstnEntryRules(sender);
    }
    SyncPppSelector(sender);
}

void TFrame_Fernzugang::ChBoxRR0Click(int row) {
    MarkModified();
    CheckBox* callBack = ChBoxRR[row];
    // A call-back needs an acknowledgement, so item 0 is refused. During loading the list stands
    // at -1, and the box can be ticked before its list is filled.
    if (callBack->Checked() && CBoxRufQuitt[row]->ItemIndex() == 0) {
        // The message appears only for a user's action. While tracking is paused the box is
        // cleared without one.
        if (MainForm->ChangeTracking) {
            Dialogs::ShowMessage(Text("Allg", "MsgRRufError"));
        }
        callBack->SetChecked(false);
    }
    if (AnalogueType()) {
        ApplyPstnEntryRules(callBack);
    }
}

void TFrame_Fernzugang::CBoxRufQuitt0Enter(ComboBox* list) {
    const QString text = list->Text();
    // The two fixed choices are no files, so only another text is passed on as the current
    // announcement.
    if (text != noAckText_ && text != toneAckText_) {
        MainForm->GlobalFkt->SetAnnouncementFile(text);
    }
}

bool TFrame_Fernzugang::AnnouncementConvertible(ComboBox* list) {
    // Makes the chosen file the current announcement before it is tried, since the change handler
    // may run for a choice whose name has not been passed on yet.
    CBoxRufQuitt0Enter(list);
    return MainForm->ConvertAnnouncement(list->Text(), 0, 0, ConvertTestOnly);
}

int TFrame_Fernzugang::StoredAnnouncementItem(const char* announcement) const {
    const QString name = QString::fromStdString(Cp1252ToUtf8(TextOf({announcement, AnnouncementNameSize})));
    return 1 + MainForm->GlobalFkt->FindAnnouncementIndex(name);
}

void TFrame_Fernzugang::CBoxRufQuitt0Change(int row) {
    MarkModified();
    ComboBox* list = CBoxRufQuitt[row];
    // Items 0 and 1 need no file, so the trial conversion starts at item 2. A failure falls back
    // to item 0, and the call-back test below then applies to that result too.
    if (list->ItemIndex() >= 2 && !AnnouncementConvertible(list)) {
        list->SetItemIndex(0);
    }
    // A ticked call-back may not lose its acknowledgement. The list goes back to the choice held
    // in the image, which still has the last stored value because the page writes it only when
    // storing.
    if (list->ItemIndex() == 0 && ChBoxRR[row]->Checked()) {
        Dialogs::ShowMessage(Text("Allg", "MsgRRufFlagDel"));
        const ConfigImage& image = Image();
        list->SetItemIndex(StoredAnnouncementItem(AnalogueType() ? image.PstnRemoteTable[row].Announcement
                                                                 : image.IsdnRemoteTable[row].Announcement));
    }
    if (AnalogueType()) {
        ApplyPstnEntryRules(list);
    }
}

// Applies the rules of the single analogue row, so it looks only at index 0. A ticked sender
// clears the boxes listed for it, and some senders also lock the acknowledgement list. Remote
// access clears just DTMF and call-back, so it can stand beside NSL, panel or serial.
void TFrame_Fernzugang::ApplyPstnEntryRules(QWidget* sender) {
    CheckBox* nsl = ChBoxFernSchNsl[0];
    CheckBox* dtmf = ChBoxFernSchDtmf[0];
    CheckBox* callBack = ChBoxRR[0];
    CheckBox* remote = ChBoxFern[0];
    CheckBox* panel = CheckFernGMA[0];
    CheckBox* serial = CheckFernSerial[0];
    ComboBox* list = CBoxRufQuitt[0];
    struct Rule {
        CheckBox* Sender;
        bool NoAcknowledgement;
        std::initializer_list<CheckBox*> Cleared;
    };
    const Rule rules[] = {
        {nsl, true, {dtmf, callBack, panel, serial}},
        {dtmf, false, {nsl, callBack, remote, panel, serial}},
        {callBack, false, {nsl, dtmf, remote, panel, serial}},
        {remote, true, {dtmf, callBack}},
        {panel, true, {nsl, dtmf, callBack, serial}},
        {serial, true, {nsl, dtmf, callBack, panel}},
    };
    for (const Rule& rule : rules) {
        // Only a tick triggers a rule. Clearing a box runs its handler again, but an unticked
        // sender matches nothing here, so the nested calls come to an end.
        if (sender == rule.Sender && rule.Sender->Checked()) {
            if (rule.NoAcknowledgement) {
                SetSelectedNone(list);
            }
            Uncheck(rule.Cleared);
        }
    }
    // The reverse direction: choosing an acknowledgement clears the four boxes that exclude one.
    // DTMF and call-back may stay.
    if (sender == list && list->ItemIndex() > 0) {
        Uncheck({nsl, remote, panel, serial});
    }
    // The list opens again only when the last of the four boxes that lock it is clear.
    if (!nsl->Checked() && !remote->Checked() && !panel->Checked() && !serial->Checked()) {
        list->setEnabled(true);
    }
}

// Applies the rules of one GSM row for whichever of its six boxes was clicked. Unlike on the line
// rows, panel and serial do not exclude each other; both exclude NSL.
void TFrame_Fernzugang::ChBoxFernGsm0Click(QWidget* sender) {
    MarkModified();
    int row = -1;
    for (const auto* boxes : {&ChBoxFernGsm, &ChBoxFernGsmDTMF, &ChBoxFernGsmRR, &ChBoxFernGsmHlpDsk,
                              &ChBoxFernGsmGMA, &ChBoxFernGsmSerial}) {
        // IndexOf gives -1 for the arrays that do not hold the sender, so the maximum is the row
        // from the one array that does.
        row = std::max(row, IndexOf(*boxes, sender));
    }
    if (row < 0) {
        return;
    }
    CheckBox* nsl = ChBoxFernGsm[row];
    CheckBox* dtmf = ChBoxFernGsmDTMF[row];
    CheckBox* callBack = ChBoxFernGsmRR[row];
    CheckBox* remote = ChBoxFernGsmHlpDsk[row];
    CheckBox* panel = ChBoxFernGsmGMA[row];
    CheckBox* serial = ChBoxFernGsmSerial[row];
    ComboBox* list = CBoxGsmRufQuitt[row];
    const bool checked = static_cast<CheckBox*>(sender)->Checked();
    if (checked) {
        if (sender == nsl) {
            UncheckAndDisable({serial, panel});
            Uncheck({dtmf});
        } else if (sender == dtmf || sender == callBack) {
            // DTMF and call-back go with an acknowledgement, so they clear the four boxes that
            // rule one out.
            Uncheck({nsl, remote, panel, serial});
        } else if (sender == remote) {
            Uncheck({dtmf, callBack});
        } else {
            UncheckAndDisable({nsl});
        }
    } else if (sender == nsl) {
        EnableControls({serial, panel}, true);
    } else if (sender == panel || sender == serial) {
        EnableControls({nsl}, true);
    }
    const bool accessSender = sender == nsl || sender == remote || sender == panel || sender == serial;
    // The last two cases cover unticking. With remote and panel both ticked, clearing remote
    // leaves panel on, so the list stays at no acknowledgement and disabled.
    if ((accessSender && checked) || (sender == remote && panel->Checked()) ||
        (sender == panel && remote->Checked())) {
        SetSelectedNone(list);
        Uncheck({dtmf, callBack});
    } else if (!remote->Checked() && !nsl->Checked() && !panel->Checked() && !serial->Checked()) {
        list->setEnabled(true);
    }
}

void TFrame_Fernzugang::ChBoxFernGsmRR0Click(int row) {
    MarkModified();
    // While a page loads, the flags are shown as stored and the rules are left out, because the
    // acknowledgement lists are filled only after the boxes.
    if (!MainForm->ChangeTracking) {
        return;
    }
    CheckBox* callBack = ChBoxFernGsmRR[row];
    // The common rules go first. They clear the service boxes of the row, and the acknowledgement
    // is then tested on the settled row.
    ChBoxFernGsm0Click(callBack);
    if (callBack->Checked() && CBoxGsmRufQuitt[row]->ItemIndex() == 0) {
        Dialogs::ShowMessage(Text("Allg", "MsgRRufError"));
        callBack->SetChecked(false);
    }
}

void TFrame_Fernzugang::CBoxGsmRufQuitt0Change(int row) {
    MarkModified();
    ComboBox* list = CBoxGsmRufQuitt[row];
    if (list->ItemIndex() >= 2 && !AnnouncementConvertible(list)) {
        list->SetItemIndex(0);
    }
    if (list->ItemIndex() == 0 && ChBoxFernGsmRR[row]->Checked()) {
        Dialogs::ShowMessage(Text("Allg", "MsgRRufFlagDel"));
        // The offset is needed to find the entry behind the visible row. Without it, the second
        // page would take back a choice from the first.
        list->SetItemIndex(StoredAnnouncementItem(Image().GsmRemoteTable[GsmPageOffset + row].Announcement));
    }
}

// Acts only on the row whose serial or panel box is the sender. The PPP target list of that row is
// usable only while both boxes are clear, because they exclude a PPP target.
void TFrame_Fernzugang::SyncPppSelector(QWidget* sender) {
    for (int i = 0; i < IsdnRows; ++i) {
        if (PppSelectors[i] == nullptr || (sender != CheckFernSerial[i] && sender != CheckFernGMA[i])) {
            continue;
        }
        PppSelectors[i]->CoBoxZiel->setEnabled(!CheckFernSerial[i]->Checked() && !CheckFernGMA[i]->Checked());
    }
}

// The selectors call this through their callback. It changes only whether the two boxes can be
// used and leaves their ticks alone.
void TFrame_Fernzugang::EnableEntryOptions(bool enable, int row) {
    CheckFernSerial[row]->setEnabled(enable);
    CheckFernGMA[row]->setEnabled(enable);
}

void TFrame_Fernzugang::EnableVisibleEntryOptions(bool enable, int row) {
    for (CheckBox* box : {CheckFernSerial[row], CheckFernGMA[row]}) {
        // The test is on the tick, so a clear box keeps the state it had, including a lock set
        // just before in ReloadAfterBack.
        if (box->Checked()) {
            box->setEnabled(enable);
        }
    }
}

// Runs the selector rule for all line rows by passing each box as if it had been clicked. Columns
// that are not shown are left out.
void TFrame_Fernzugang::UpdateOptionLabels() {
    if (serialColumn_) {
        for (CheckBox* box : CheckFernSerial) {
            SyncPppSelector(box);
        }
    }
    if (panelColumn_) {
        for (CheckBox* box : CheckFernGMA) {
            SyncPppSelector(box);
        }
    }
}

// Repeats the click rules without changing a tick, so the targets follow the current setting for
// access records. The page is marked as modified on the way, as with a real click.
void TFrame_Fernzugang::RefreshRemoteTargets() {
    for (CheckBox* box : ChBoxFern) {
        ChBoxFern0Click(box);
    }
}

void TFrame_Fernzugang::FocusNextOctet(QWidget* sender) {
    for (auto& row : EditAdr) {
        const int octet = IndexOf(row, sender);
        // From the last octet the focus does not move, so the full stop has no effect there and
        // never jumps into another row.
        if (octet >= 0 && octet < Octets - 1) {
            // With the tab reason a Qt line edit selects its content, so the next digits replace
            // the old octet instead of being added to it.
            row[octet + 1]->setFocus(Qt::TabFocusReason);
        }
    }
}

// Locks the boxes of a service whose port is 0. It has to run after loading, since it depends on
// which boxes are ticked.
void TFrame_Fernzugang::ApplyIpPathPorts() {
    const IpPathBlock& path = Image().IpPathBlock;
    const std::pair<std::int32_t, const std::array<CheckBox*, TcpRows>*> ports[] = {
        {path.TcpRPort, &ChBoxFernTcp}, {path.TcpGmaRPort, &ChBoxFernTCPGMA}, {path.TcpSerialRPort, &ChBoxFernTCPSerial}};
    for (const auto& [port, boxes] : ports) {
        if (port != 0) {
            continue;
        }
        for (CheckBox* box : *boxes) {
            // A box that is already ticked stays enabled, so the user can still take the service
            // away although its port is 0.
            if (!box->Checked()) {
                box->setEnabled(false);
            }
        }
    }
}

void TFrame_Fernzugang::EditMsn0Exit(Edit* sender) {
    MainForm->GlobalFkt->CheckDigitsOnly(sender);
}

// Targets may contain # and * besides digits, unlike the numbers checked in EditMsn0Exit.
void TFrame_Fernzugang::RZiel0Exit(Edit* sender) {
    MainForm->GlobalFkt->CheckDigitsOrAllowed(false, sender, nullptr, "#*");
}
