/*
 * Builds a dialog around one sub-page created by a registered factory, so the factory has to be
 * set before the dialog is constructed. A kind table supplies title, sizes and button placement.
 * The constructor runs layout, hosting and button placement in that order, as each step uses the
 * result of the one before. Both buttons and the close box meet in done, where FormClose either
 * stores through the hosted page or copies the page's region back from the reference image.
 */
#include "shell/Form_neutral.h"

#include "common/LanguageTexts.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/Controls.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

enum class ButtonPlacement { Right, Layout, AtAnchor, BackCentred };

struct KindEntry {
    TFormNeutral::Kind kind;
    const char* captionSection;
    const char* captionKey;
    QSize window; // empty: the layout's size
    QSize panel;
    ButtonPlacement placement;
};

constexpr QSize LayoutSize(686, 518);
constexpr int ButtonWidth = 125;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 20;

// Keep the Unknown row last: EntryOf falls back to the last row for a kind it can't find.
const KindEntry KindTable[] = {
    {TFormNeutral::Kind::DhcpServer,
     "FrameNeutral",
     "FrameCaption",
     {750, 518},
     {740, 518},
     ButtonPlacement::Right},
    {TFormNeutral::Kind::PortForwarding, "FrameNeutral", "FrameCaption", {}, {}, ButtonPlacement::Right},
    {TFormNeutral::Kind::Vpn,
     "FrameNeutral",
     "FrameCaption",
     {850, 300},
     {840, 270},
     ButtonPlacement::Layout},
    {TFormNeutral::Kind::AlarmBox,
     "FrameWeg",
     "ButtonAlarmbox",
     {550, 470},
     {540, 460},
     ButtonPlacement::AtAnchor},
    {TFormNeutral::Kind::ZajMeasurement,
     "LinieZAJMessPara",
     "CaptionZAJMess",
     {660, 320},
     {650, 300},
     ButtonPlacement::BackCentred},
    {TFormNeutral::Kind::Unknown, "FrameNeutral", "FrameCaption", {}, {}, ButtonPlacement::Layout},
};

const KindEntry& EntryOf(TFormNeutral::Kind kind) {
    for (const KindEntry& entry : KindTable) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return KindTable[std::size(KindTable) - 1];
}

// One slot for each kind except Unknown, indexed by the enum value. The static is built on the
// first call, so registering works even during static initialisation.
std::array<TFormNeutral::FrameFactory, 5>& Factories() {
    static std::array<TFormNeutral::FrameFactory, 5> factories;
    return factories;
}

} // namespace

TFormNeutral::Kind TFormNeutral::KindOf(const QString& text) {
    bool number = false;
    // 1 and 2 are compared as numbers and the rest as exact text, so 01 is port forwarding while
    // 03 is Unknown.
    const int value = text.toInt(&number);
    if (number && (value == 1 || value == 2)) {
        return value == 1 ? Kind::PortForwarding : Kind::Vpn;
    }
    const std::pair<const char*, Kind> exact[] = {
        {"0", Kind::DhcpServer}, {"3", Kind::AlarmBox}, {"4", Kind::ZajMeasurement}};
    for (const auto& [name, kind] : exact) {
        if (text == name) {
            return kind;
        }
    }
    return Kind::Unknown;
}

void TFormNeutral::SetFrameFactory(Kind kind, FrameFactory factory) {
    // Unknown has the value 5 and would index past the five slots.
    if (kind != Kind::Unknown) {
        Factories()[static_cast<std::size_t>(kind)] = std::move(factory);
    }
}

TFormNeutral::TFormNeutral(QWidget* owner, const QString& kind) : QDialog(owner), kind_(KindOf(kind)) {
    setObjectName("FormNeutral");
    setModal(true);
    // Filling the controls must not count as a user's change; tracking is switched on again as the
    // constructor's last step.
    MainForm->ChangeTracking = false;
    MainForm->SubPageDialogOpen = true;
    BuildLayout();
    const LanguageTexts texts(MainForm->LanguageFilePath());
    ButtonBack->setText(LangText(texts, "FrameNeutral", "ButtonBack"));
    ButtonStore->setText(LangText(texts, "FrameNeutral", "ButtonStore"));
    const KindEntry& entry = EntryOf(kind_);
    setWindowTitle(LangText(texts, entry.captionSection, entry.captionKey));
    if (kind_ == Kind::Vpn) {
        Label1->setText(LangText(texts, "FrameWegIpIntern", "TabSheetVPN1"));
    }
    if (MainForm->WorkingOptionBlock.LockState == 1) {
        ButtonStore->setEnabled(false);
    }
    HostFrame();
    PlaceButtons();
    MainForm->ChangeTracking = true;
}

TFormNeutral::~TFormNeutral() {
    // The hosted page goes first, while the panel its frame sits in still exists; the base class
    // deletes the child widgets afterwards.
    delete hosted_;
    MainForm->SubPageDialogOpen = false;
}

void TFormNeutral::BuildLayout() {
    resize(LayoutSize);
    PanelNeutral = NewControl<QFrame>(this, "PanelNeutral");
    PanelNeutral->setGeometry(QRect(QPoint(0, 0), LayoutSize));
    Label1 = NewControl<QLabel>(PanelNeutral, "Label1");
    Label1->setGeometry(8, 8, 400, 16);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setVisible(false);
    Label2 = NewControl<QLabel>(PanelNeutral, "Label2");
    Label2->setGeometry(8, 30, 400, 16);
    Label2->setVisible(false);
    ButtonStore = NewControl<QPushButton>(PanelNeutral, "ButtonStore");
    ButtonStore->setGeometry(352, 0, ButtonWidth, ButtonHeight);
    ButtonBack = NewControl<QPushButton>(PanelNeutral, "ButtonBack");
    ButtonBack->setGeometry(502, 0, ButtonWidth, ButtonHeight);
    connect(ButtonStore, &QPushButton::clicked, this, &TFormNeutral::ButtonStoreClick);
    connect(ButtonBack, &QPushButton::clicked, this, &TFormNeutral::ButtonBackClick);
}

void TFormNeutral::HostFrame() {
    const KindEntry& entry = EntryOf(kind_);
    if (!entry.window.isEmpty()) {
        resize(entry.window);
        PanelNeutral->resize(entry.panel);
    }
    // The conditional yields a copy, which the reference keeps alive to the end of the method.
    // Unknown gets an empty factory, and the dialog then shows just its buttons.
    const FrameFactory& factory =
        kind_ == Kind::Unknown ? FrameFactory() : Factories()[static_cast<std::size_t>(kind_)];
    if (!factory) {
        return;
    }
    hosted_ = factory(this);
    if (kind_ == Kind::Vpn) {
        Label1->setVisible(true);
        QWidget* frame = hosted_->FrameWidget();
        frame->setParent(PanelNeutral);
        frame->move(Label1->x(), Bottom(Label1) + 15);
        // setParent hides a widget, so the frame has to be shown explicitly.
        frame->show();
    } else {
        NeutralAdoptFrame(hosted_->FrameWidget());
    }
}

void TFormNeutral::NeutralAdoptFrame(QWidget* frame) {
    frame->setParent(PanelNeutral);
    frame->move(0, 10);
    frame->show();
}

void TFormNeutral::PlaceButtons() {
    const int panelWidth = PanelNeutral->width();
    switch (EntryOf(kind_).placement) {
    case ButtonPlacement::Right:
        // With a panel 740 wide, Back lands at 740 - 25 - 125 = 590 and Store directly left of it
        // at 590 - 125 = 465.
        ButtonBack->move(panelWidth - 25 - ButtonBack->width(), ButtonBack->y());
        ButtonStore->move(ButtonBack->x() - ButtonStore->width(), ButtonStore->y());
        break;
    case ButtonPlacement::AtAnchor:
        // Without a hosted page or an anchor the buttons keep their layout columns. mapTo needs
        // the anchor inside PanelNeutral, so the frame must already be adopted.
        if (QWidget* anchor = hosted_ ? hosted_->StoreButtonAnchor() : nullptr) {
            const int left = anchor->mapTo(PanelNeutral, QPoint(0, 0)).x() + 1;
            ButtonStore->setGeometry(left, ButtonStore->y(), ButtonWidth, ButtonStore->height());
            ButtonBack->setGeometry(left + ButtonWidth + 2, ButtonBack->y(), ButtonWidth,
                                    ButtonBack->height());
        }
        break;
    case ButtonPlacement::BackCentred:
        ButtonBack->move((panelWidth - ButtonBack->width()) / 2, ButtonBack->y());
        ButtonStore->setVisible(false);
        break;
    case ButtonPlacement::Layout:
        break;
    }
    // Sets the row for every placement, since the cases above choose the column only: a panel 518
    // high puts it at 518 - 25 - 20 = 473.
    for (QPushButton* button : {ButtonStore, ButtonBack}) {
        button->move(button->x(), PanelNeutral->height() - button->height() - ButtonGap);
    }
}

void TFormNeutral::ButtonStoreClick() {
    storeRequested_ = true;
    done(QDialog::Accepted);
}

void TFormNeutral::ButtonBackClick() {
    done(QDialog::Rejected);
}

void TFormNeutral::done(int result) {
    if (FormClose()) {
        QDialog::done(result);
    }
}

// True when the dialog may close.
bool TFormNeutral::FormClose() {
    bool close = true;
    if (storeRequested_) {
        if (hosted_ && kind_ != Kind::ZajMeasurement) {
            hosted_->TransferData(1);
        }
        close = !MainForm->StoreError;
        MainForm->ReferenceImage = MainForm->WorkingImage;
    } else {
        RestoreHostedRegion();
        if (kind_ == Kind::ZajMeasurement) {
            MainWindow->SessionCommand(25);
        }
    }
    // Cleared even after a refused store, so that a following Back isn't taken for another store.
    storeRequested_ = false;
    return close;
}

// Only the hosted page's own part of the working image is put back; changes elsewhere survive. VPN
// covers the first record alone, and kinds without a case leave the image as it is.
void TFormNeutral::RestoreHostedRegion() {
    ConfigImage& working = MainForm->WorkingImage;
    const ConfigImage& reference = MainForm->ReferenceImage;
    switch (kind_) {
    case Kind::DhcpServer:
        working.DhcpServerBlock = reference.DhcpServerBlock;
        break;
    case Kind::PortForwarding:
        std::copy(std::begin(reference.PortForwardTable), std::end(reference.PortForwardTable),
                  std::begin(working.PortForwardTable));
        break;
    case Kind::Vpn:
        working.VpnTable[0] = reference.VpnTable[0];
        break;
    default:
        break;
    }
}

void TFormNeutral::ReloadPortForwarding() {
    const FrameFactory& factory = Factories()[static_cast<std::size_t>(Kind::PortForwarding)];
    if (kind_ != Kind::PortForwarding || !hosted_ || !factory) {
        return;
    }
    // Storing comes before the delete, or the edits in the rows would be lost with the frame.
    // hosted_ is replaced here, so a pointer taken earlier from Hosted() is no longer valid.
    hosted_->TransferData(1);
    delete hosted_;
    hosted_ = factory(this);
    NeutralAdoptFrame(hosted_->FrameWidget());
}
