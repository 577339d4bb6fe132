/*
 * Shows and edits an IPv4 address as four borderless number boxes laid over one wide box that
 * draws the dots, with a fifth box for the port. The constructor builds the boxes and loads the
 * bound bytes; after that the host calls TransferData with 0 to show and 1 to check and store. A
 * refused entry shows a message and sets MainForm->StoreError, which the host must look at, as no
 * result is returned. Focus and key handlers take care of typing over an octet and stepping to the
 * next one.
 */
#include "pages/paths/Frameipadr.h"

#include "common/IpAddressEntry.h"
#include "pages/paths/EditColours.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/KeyCodes.h"

#include <QFocusEvent>
#include <QLabel>

namespace {

constexpr int BoxLeftWithLabel = 113;
constexpr int LabelLeft = 4;
constexpr int LabelWidth = BoxLeftWithLabel - LabelLeft;
// Measured from the left edge of Edit1, these place the octets between the dots of its text;
// change them together with that text.
constexpr std::array<int, 4> OctetOffsets{4, 31, 60, 91};
constexpr int PortOffset = 115;
constexpr int BoxWidthWithPort = 150;
constexpr int BoxWidthWithoutPort = 115;
constexpr std::uint8_t NoneByte = 255;
constexpr std::int32_t NonePort = 255;

// The control's own enabled property, whatever its parents' state.
bool OwnEnabled(const QWidget* control) {
    // isEnabled() would also be false when only a parent is disabled; this attribute tells of a
    // disable on the control itself.
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

TFrameIP_Adr::TFrameIP_Adr(QWidget* Owner, const std::string& Section, const std::string& Key,
                           std::uint8_t* Address, const std::int32_t* DefaultAddress, const QString& ErrorText,
                           std::int32_t* Port, std::int32_t DefaultPort, bool WithPort, bool EmptyIsNone)
    : QWidget(Owner), Address(Address), DefaultAddress(DefaultAddress), ErrorText(ErrorText), Port(Port),
      DefaultPort(DefaultPort), WithPort(WithPort), EmptyIsNone(EmptyIsNone) {
    LabelAdr = NewControl<QLabel>(this, "LabelAdr");
    LabelAdr->move(LabelLeft, 4);
    Edit1 = NewControl<Edit>(this, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setEnabled(false);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setText("       .        .         .        :");
    for (int i = 0; i < 4; ++i) {
        EditAdr[i] = NewControl<Edit>(this, QString("EditAdr%1").arg(i));
        EditAdr[i]->setMaxLength(3);
    }
    EditPort = NewControl<Edit>(this, "EditPort");
    EditPort->setMaxLength(5);
    for (Edit* edit : {EditAdr[0], EditAdr[1], EditAdr[2], EditAdr[3], EditPort}) {
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignLeft);
        edit->setTextMargins(0, 0, 0, 0);
        Events(edit).OnKeyPress = [this, edit](QWidget*, QChar& key) { EditAdr0KeyPress(edit, key); };
        edit->OnChange = [this](QWidget*) { EditAdr0Change(); };
        edit->installEventFilter(this);
    }
    // The last octet gets no such handler, which keeps octet + 1 within the array.
    for (int i = 0; i < 3; ++i) {
        Events(EditAdr[i]).OnKeyDown = [this, i](QWidget*, int& key, Qt::KeyboardModifiers) {
            EditAdrKeyDown(i, key);
        };
    }
    setTabOrder(EditAdr[0], EditAdr[1]);
    setTabOrder(EditAdr[1], EditAdr[2]);
    setTabOrder(EditAdr[2], EditAdr[3]);
    setTabOrder(EditAdr[3], EditPort);

    if (MainForm->WorkingOptionBlock.LockState == 1) {
        setEnabled(false);
    }
    Edit1->resize(WithPort ? BoxWidthWithPort : BoxWidthWithoutPort, 21);
    EditPort->setFocusPolicy(WithPort ? Qt::StrongFocus : Qt::NoFocus);
    EditPort->setVisible(WithPort);
    // Turned off before the boxes are filled, and not turned on again in this constructor.
    MainForm->ChangeTracking = false;

    int boxLeft = BoxLeftWithLabel;
    if (!Key.empty()) {
        const LanguageTexts texts(MainForm->LanguageFilePath());
        LabelAdr->setText(LangText(texts, Section, Key));
        LabelAdr->resize(LabelWidth, 14);
    } else {
        LabelAdr->hide();
        boxLeft = LabelLeft;
    }
    PlaceEdits(boxLeft);
    // With a label and no port the width is 113 + 115 = 228; without a label but with a port it is
    // 4 + 150 + 2 = 156.
    resize(boxLeft + Edit1->width() + (WithPort ? 2 : 0), 21);
    ShowDwordAddress();
    TransferData(0);
}

void TFrameIP_Adr::PlaceEdits(int boxLeft) {
    Edit1->move(boxLeft, 0);
    for (int i = 0; i < 4; ++i) {
        EditAdr[i]->setGeometry(boxLeft + OctetOffsets[i], 4, 20, 14);
    }
    EditPort->setGeometry(boxLeft + PortOffset, 4, 34, 14);
}

bool TFrameIP_Adr::OctetsEmpty() const {
    for (const Edit* edit : EditAdr) {
        if (!edit->text().isEmpty()) {
            return false;
        }
    }
    return true;
}

std::array<std::string, 4> TFrameIP_Adr::OctetTexts() const {
    std::array<std::string, 4> texts;
    for (int i = 0; i < 4; ++i) {
        texts[i] = EditAdr[i]->text().toStdString();
    }
    return texts;
}

void TFrameIP_Adr::ShowDwordAddress() {
    const bool none = EmptyIsNone && std::all_of(DefaultAddress, DefaultAddress + 4,
                                                 [](std::int32_t octet) { return octet == NoneByte; });
    for (int i = 0; i < 4; ++i) {
        EditAdr[i]->setText(none ? QString() : QString::number(DefaultAddress[i]));
    }
    if (WithPort) {
        EditPort->setText(QString::number(DefaultPort));
    }
}

void TFrameIP_Adr::TransferData(int mode) {
    if (mode == 0) {
        const bool none =
            EmptyIsNone && std::all_of(Address, Address + 4, [](std::uint8_t octet) { return octet == NoneByte; });
        for (int i = 0; i < 4; ++i) {
            EditAdr[i]->setText(none ? QString() : QString::number(Address[i]));
        }
        if (WithPort) {
            // The port is judged on its own: with EmptyIsNone a stored 255 shows as empty even
            // beside a real address.
            EditPort->setText(EmptyIsNone && *Port == NonePort ? QString() : QString::number(*Port));
        }
        return;
    }
    // Any lock state other than 0 blocks storing, while the constructor disables the control for
    // state 1 only.
    if (MainForm->WorkingOptionBlock.LockState != 0) {
        return;
    }
    const Ipv4Texts octets = OctetTexts();
    const std::string port = EditPort->text().toStdString();
    const IpEntryCheck check = CheckIpAddressEntry(octets, port, WithPort, EmptyIsNone);
    // The first octet stands for all four. Only its own state counts, so a page that is disabled
    // or not shown as a whole does not lift the check.
    const bool checked = !EditAdr[0]->isHidden() && OwnEnabled(EditAdr[0]);
    if (checked && check == IpEntryCheck::Refused) {
        Dialogs::ShowMessage(LabelAdr->isHidden() ? ErrorText : LabelAdr->text() + " --> " + ErrorText);
        MainForm->StoreError = true;
        return;
    }
    // Mode 0 shows these 255 bytes as four empty boxes again. A port typed beside empty octets is
    // not kept.
    if (EmptyIsNone && OctetsEmpty()) {
        std::fill(Address, Address + 4, NoneByte);
        if (WithPort) {
            *Port = NonePort;
        }
    } else {
        const std::array<std::uint8_t, 4> bytes = EntryOctets(octets);
        std::copy(bytes.begin(), bytes.end(), Address);
        if (WithPort) {
            *Port = EntryNumber(port);
        }
    }
    // Boxes that are switched off skipped the refusal above and get only the upper limit check.
    if (!EditAdr[0]->isHidden() && !OwnEnabled(EditAdr[0])) {
        Validate();
    }
}

void TFrameIP_Adr::Validate() {
    // Stops at the first octet over 255, so at most one message appears.
    for (const Edit* edit : EditAdr) {
        if (EntryNumber(edit->text().toStdString()) > 255) {
            Dialogs::ShowMessage(ErrorText);
            MainForm->StoreError = true;
            return;
        }
    }
}

void TFrameIP_Adr::SetEditable(bool flag) {
    if (!flag) {
        ShowDwordAddress();
    }
    SetEditsEnabled(flag);
}

// Leaves the texts alone, unlike SetEditable(false). Edit1 is left out because it stays disabled
// throughout.
void TFrameIP_Adr::SetEditsEnabled(bool flag) {
    for (Edit* edit : EditAdr) {
        edit->setEnabled(flag);
    }
    if (WithPort) {
        EditPort->setEnabled(flag);
    }
}

void TFrameIP_Adr::SetHint(const QString& text, bool show) {
    for (Edit* edit : EditAdr) {
        edit->setToolTip(show ? text : QString());
    }
}

void TFrameIP_Adr::SetInactiveColour(bool flag) {
    SetScrollBarBackground(Edit1, flag);
    for (Edit* edit : EditAdr) {
        SetScrollBarBackground(edit, flag);
    }
    if (WithPort) {
        SetScrollBarBackground(EditPort, flag);
    }
}

bool TFrameIP_Adr::eventFilter(QObject* watched, QEvent* event) {
    // The cast holds because the constructor installs this filter on Edit controls only.
    auto* edit = static_cast<Edit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // Entered by any way but the close of a popup, also when its window comes back (a click into a
        // window in the background can be followed by the window's activation, not preceded by it).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason) {
            edit->selectAll();
            pressedEntry_ = edit; // the first click selects too, wherever it puts the caret
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Typing ends the pending selection; otherwise a later mouse release could select the
        // digits just typed.
        pressedEntry_ = nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease && pressedEntry_ == edit) {
        pressedEntry_ = nullptr;
        // The press that gave focus can drop the selection made on FocusIn, so it is made again
        // here. Text picked by dragging is left as it is.
        if (!edit->hasSelectedText()) {
            edit->selectAll();
        }
    }
    return false;
}

void TFrameIP_Adr::EditAdr0KeyPress(Edit* edit, QChar& key) {
    if (key == QChar(KeyChar::CtrlA)) {
        edit->selectAll();
        key = QChar(0);
        return;
    }
    // With 0 in the box, typing 5 gives 5 and not 05 or 50. An existing selection is left as it
    // is.
    if (Global_Fkt::FilterKeyDigits(key) && key.isDigit() && edit->text() == "0" &&
        !edit->hasSelectedText()) {
        edit->selectAll(); // a lone 0 gives way to the first digit
    }
}

void TFrameIP_Adr::EditAdrKeyDown(int octet, int& key) {
    // The full stop only steps to the next octet and is then cleared; octet is 0 to 2 here.
    if (key == KeyCode::FullStop) {
        EditAdr[octet + 1]->setFocus();
        key = KeyCode::None;
    }
}

void TFrameIP_Adr::EditAdr0Change() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}
