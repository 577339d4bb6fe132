/*
 * Edits one relay-server entry of the working image. The address has two forms: an edit for free
 * text, or an address widget working on the binary copy in working_. A non-null FrameOwnAdr means
 * the widget is in use, and loading, storing and the tab order go by that pointer. Loading parses
 * the stored text into working_ and then fills the widget; storing goes the other way and puts the
 * text into the hidden edit, so that the completeness check and the final write are the same for
 * both forms.
 */
#include "pages/targets/Framevxrziel.h"

#include "common/Ipv4Address.h"
#include "model/ConfigImage.h"
#include "model/OptionFlags.h"
#include "pages/paths/Frameipadr.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::uint8_t NoneByte = 255;
constexpr std::int32_t NonePort = 255;
// Four octets of 255 with port 255 stand for no address; the parser produces this pattern for an
// empty text and the text builder turns it back into one.
constexpr std::int32_t NoAddress[4] = {NoneByte, NoneByte, NoneByte, NoneByte};
// Types whose relay server is reached over one fixed path.
constexpr int FixedPathTypes[] = {2, 3, 5, 8, 9, 11};

bool TextMode() {
    return (MainForm->WorkingOptionBlock.FeatureBits & FeatureFlag::DnsNames) != 0;
}

// The number of a part of the address text, 0 when it is none or no octet.
int PartNumber(const QString& part, int limit) {
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok && value >= 0 && value <= limit ? value : 0;
}

// Cuts the text at the first `separator`: the part before it; without one the part is empty and the
// text stays.
QString CutAt(QString& text, QChar separator) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        return {};
    }
    const QString part = text.left(at);
    text.remove(0, at + 1);
    return part;
}

} // namespace

TFrameVXR_Ziel::TFrameVXR_Ziel(QWidget* owner, int rowIndex) : PageFrame(owner, "VXR"), RowIndex(rowIndex) {
    BuildControls();
    ChBoxOpt1->setText(Text("ChBoxOpt1"));
    msgErrorBez_ = Text("MsgErrorBez");
    msgErrorAdr_ = Text("MsgErrorAdr");
    msgErrorId_ = Text("MsgErrorId");
    msgErrorAllg_ = Text("MsgErrorAllg");
    // The path list and the address control have to be ready before LoadPage, which selects an
    // entry and fills the widget if there is one.
    SetUpPathList();
    UpdateAddressMode();
    LoadPage();
    MainForm->ChangeTracking = true;
}

TFrameVXR_Ziel::~TFrameVXR_Ziel() {
    // Deleted while working_ still exists, since the widget was given pointers to it.
    delete FrameOwnAdr;
}

void TFrameVXR_Ziel::BuildControls() {
    resize(760, RowHeight);
    Panel1 = NewControl<QFrame>(this, "Panel1");
    Panel1->setGeometry(0, 0, 760, RowHeight);
    LabelNr1 = NewControl<QLabel>(Panel1, "LabelNr1", QString::number(RowIndex + 1));
    LabelNr1->setGeometry(5, 7, 20, 16);
    EditName1 = NewControl<Edit>(Panel1, "EditName1");
    EditName1->setGeometry(30, 4, 170, 21);
    EditName1->setMaxLength(25);
    CoBoxVbDir1 = NewControl<ComboBox>(Panel1, "CoBoxVbDir1");
    CoBoxVbDir1->setGeometry(210, 4, 100, 21);
    EditVXRAdr = NewControl<Edit>(Panel1, "EditVXRAdr");
    EditVXRAdr->setGeometry(320, 4, 170, 21);
    EditVXRAdr->setMaxLength(25);
    EditVXRId = NewControl<Edit>(Panel1, "EditVXRId");
    EditVXRId->setGeometry(500, 4, 100, 21);
    EditVXRId->setMaxLength(12);
    Global_Fkt::InstallKeyFilter(EditVXRId, Global_Fkt::KeyFilter::Digits);
    ChBoxOpt1 = NewControl<CheckBox>(Panel1, "ChBoxOpt1");
    ChBoxOpt1->setGeometry(610, 4, 140, 21);
    EditName1->OnChange = [](QWidget*) { MarkModified(); };
    CoBoxVbDir1->OnChange = [](QWidget*) { MarkModified(); };
    EditVXRAdr->OnChange = [](QWidget*) { MarkModified(); };
    ChBoxOpt1->OnClick = [](QWidget*) { MarkModified(); };
    EditVXRId->OnChange = [this](QWidget*) { EditVXRIdChange(); };
}

void TFrameVXR_Ziel::SetUpPathList() {
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    CoBoxVbDir1->SetItems({helper.InsertPathNames("%1"), helper.InsertPathNames("%2")});
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    // Types outside both branches leave the box as it was created.
    if (std::find(std::begin(FixedPathTypes), std::end(FixedPathTypes), type) != std::end(FixedPathTypes)) {
        CoBoxVbDir1->setEnabled(false);
    } else if (type == 7) {
        CoBoxVbDir1->setEnabled(true);
    }
}

// Checks the text on a change, in addition to the key filter installed in BuildControls.
void TFrameVXR_Ziel::EditVXRIdChange() {
    MarkModified();
    MainForm->GlobalFkt->CheckDigitsOnly(EditVXRId);
}

VxrTargetEntry& TFrameVXR_Ziel::Row() const {
    return MainForm->WorkingImage.VxrTargetTable[RowIndex];
}

// Can be called repeatedly: an existing widget is kept, and a switch to text mode deletes it. A
// new widget is not filled here, so the caller reloads the row afterwards.
void TFrameVXR_Ziel::UpdateAddressMode() {
    if (TextMode()) {
        EditVXRAdr->show();
        EditVXRAdr->setFocusPolicy(Qt::StrongFocus);
        delete FrameOwnAdr;
        FrameOwnAdr = nullptr;
    } else {
        EditVXRAdr->hide();
        if (FrameOwnAdr == nullptr) {
            // Building the widget must not change whether edits count as modifications, so the
            // flag is put back to its former value.
            const bool tracking = MainForm->ChangeTracking;
            FrameOwnAdr = new TFrameIP_Adr(Panel1, "VXR", "", working_.Bytes, NoAddress,
                                           MainForm->Texts.AllgText("MsgIpErrorDatF"), &working_.Port,
                                           NonePort, true, true);
            MainForm->ChangeTracking = tracking;
            FrameOwnAdr->setObjectName("FrameOwnAdr");
            FrameOwnAdr->move(EditVXRAdr->pos());
            FrameOwnAdr->show();
        }
        EditVXRAdr->setFocusPolicy(Qt::NoFocus);
    }
    OrderTabs();
}

// The widget has several fields, so the order enters at its first octet and leaves from its port;
// in text mode the single edit is both.
void TFrameVXR_Ziel::OrderTabs() {
    QWidget* addressFirst = FrameOwnAdr ? static_cast<QWidget*>(FrameOwnAdr->EditAdr[0]) : EditVXRAdr;
    QWidget* addressLast = FrameOwnAdr ? static_cast<QWidget*>(FrameOwnAdr->EditPort) : EditVXRAdr;
    setTabOrder(EditName1, CoBoxVbDir1);
    setTabOrder(CoBoxVbDir1, addressFirst);
    setTabOrder(addressLast, EditVXRId);
    setTabOrder(EditVXRId, ChBoxOpt1);
}

void TFrameVXR_Ziel::ParseAddressText() {
    QString text = FieldText(Row().Address);
    if (text.isEmpty()) {
        std::fill(std::begin(working_.Bytes), std::end(working_.Bytes), NoneByte);
        working_.Port = NonePort;
        return;
    }
    constexpr QChar Separators[4] = {u'.', u'.', u'.', u':'};
    for (int i = 0; i < 4; ++i) {
        working_.Bytes[i] = static_cast<std::uint8_t>(PartNumber(CutAt(text, Separators[i]), NoneByte));
    }
    working_.Port = PartNumber(text, std::numeric_limits<int>::max());
}

QString TFrameVXR_Ziel::BuildAddressText() const {
    const bool none =
        working_.Port == NonePort && std::all_of(std::begin(working_.Bytes), std::end(working_.Bytes),
                                                 [](std::uint8_t octet) { return octet == NoneByte; });
    if (none) {
        return {};
    }
    QStringList octets;
    for (std::uint8_t octet : working_.Bytes) {
        octets << QString::number(octet);
    }
    return octets.join('.') + ":" + QString::number(working_.Port);
}

void TFrameVXR_Ziel::LoadData() {
    const VxrTargetEntry& row = Row();
    EditName1->setText(FieldText(row.Name));
    CoBoxVbDir1->SetItemIndex(row.Direction);
    // Filled in widget mode too, though hidden; RowComplete and the store read this edit in either
    // mode.
    EditVXRAdr->setText(FieldText(row.Address));
    EditVXRId->setText(FieldText(row.Id));
    ChBoxOpt1->SetChecked(row.Option != 0);
    if (FrameOwnAdr != nullptr) {
        ParseAddressText();
        FrameOwnAdr->TransferData(0);
    }
}

bool TFrameVXR_Ziel::AddressTextAccepted() {
    switch (CheckHostAddress(Utf8ToCp1252(EditVXRAdr->text().toStdString()), false)) {
    case HostAddressCheck::BadIpAddress:
        return Refuse(MainForm->Texts.AllgText("MsgIpErrorDatF"));
    case HostAddressCheck::BadHostPort:
        return Refuse(MainForm->Texts.AllgText("MsgHostPortError"));
    default:
        return true;
    }
}

bool TFrameVXR_Ziel::RowComplete() {
    const bool noName = EditName1->text().isEmpty();
    const bool noAddress = EditVXRAdr->text().isEmpty();
    const bool noId = EditVXRId->text().isEmpty();
    // An entirely empty row is accepted: it is an unused entry and is stored as such.
    if (noName && noAddress && noId) {
        return true;
    }
    // With a name but neither address nor ID, the message is both missing texts, each followed by
    // a comma, and then the closing text.
    QString message;
    for (const auto& [missing, text] : {std::pair{noName, msgErrorBez_}, std::pair{noAddress, msgErrorAdr_},
                                        std::pair{noId, msgErrorId_}}) {
        if (missing) {
            message += text + ", ";
        }
    }
    return message.isEmpty() || Refuse(message + msgErrorAllg_);
}

void TFrameVXR_Ziel::StoreData() {
    if (FrameOwnAdr != nullptr) {
        FrameOwnAdr->TransferData(1);
        // Composing the text is not a change by the user, so it must not mark the configuration as
        // modified.
        const ChangeTrackingPause pause;
        EditVXRAdr->setText(BuildAddressText());
    } else if (!AddressTextAccepted()) {
        return;
    }
    if (!RowComplete()) {
        return;
    }
    // Nothing is refused from here on, so a row rejected above leaves its entry in the image
    // untouched.
    VxrTargetEntry& row = Row();
    SetFieldText(row.Name, EditName1->text());
    row.Direction = CoBoxVbDir1->ItemIndex();
    SetFieldText(row.Id, EditVXRId->text());
    row.Option = ChBoxOpt1->Checked() ? 1 : 0;
    SetFieldText(row.Address, EditVXRAdr->text());
}
