/*
 * Edits one PPP target record of the working configuration in a fixed row of controls.
 * Construction creates the controls, fills texts and lists, attaches the handlers and then loads
 * the record; storing runs its checks and copies the controls back at the end. The change handlers
 * keep dependent fields in step, and loading calls the same handlers, so a stored record follows
 * the same rules as typed input. FindTargetUse searches the other tables for references to this
 * row, and the name and direction handlers undo an edit it objects to. A use it finds is also
 * flagged in MainForm->StoreError, which the owning frame reads after each row.
 */
#include "pages/paths/FramePPP_Ziel.h"

#include "common/IpAddressEntry.h"
#include "model/ConfigImage.h"
#include "pages/paths/EditColours.h"
#include "pages/paths/Frame_PPP.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QLabel>

#include <algorithm>

namespace {

// Tops of the four lines of a row, 23 pixels apart. With a control height of 21 the last line ends
// at 95, inside the RowHeight of 99.
constexpr int Line1 = 5;
constexpr int Line2 = 28;
constexpr int Line3 = 51;
constexpr int LowerLine = 74;
// Octet positions relative to the left edge of the background frame. With a left of 731 the edits
// start at 735, 764, 795 and 826; the last one, 22 wide, ends at 848, inside the frame's end at
// 852.
constexpr std::array<int, 4> OctetOffsets{4, 33, 64, 95};
constexpr int AddressWidth = 121;
// Record and list number the DNS mode differently: 3 in the record's Nibble is item 1 of the box.
// Other record values show item 0 and are written back as 0.
constexpr int DnsModeFixed = 3;
constexpr int DnsItemFixed = 1;
// Being non-zero, this default keeps a row that is not permanent from having both times at 0,
// which CheckConnectionTimes refuses.
constexpr int DefaultIdleSeconds = 30;
constexpr int PppoeWanFunction = 1;

// The values index NameInUseKeys, so both must keep the same order. UseNone has a null key there;
// EditName1Exit returns before it would be looked up.
enum TargetUse { UseNone, UseRemoteAccess, UseLan, UseMobileTarget, UseIpTarget };

// The [PPP] message of a name that cannot be cleared, by use.
constexpr std::array<const char*, 5> NameInUseKeys{
    nullptr, "MsgZielBenutztFernzugang", "MsgZielBenutztIPWegIntern", "MsgZielBenutztZielGprs",
    "MsgZielBenutztZielIp"};

void Place(QWidget* control, int left, int top, int width = -1, int height = 21) {
    control->setGeometry(left, top, width < 0 ? control->sizeHint().width() : width, height);
}

// Relative to the current position, so repeated calls add up.
void MoveLeftBy(QWidget* control, int amount) {
    SetLeft(control, control->x() - amount);
}

} // namespace

// The order matters: handlers and texts need existing controls, and the lists need their items
// before LoadPage selects one. The grey login fields match protocol item 0, which stands until the
// record's values replace it.
TFramePPP_Ziel::TFramePPP_Ziel(TFrame_PPP* owner, int index) : PageFrame(owner, "PPP"), frame_(owner), index_(index) {
    resize(RowWidth, RowHeight);
    CreateControls();
    LabelNr1->setText(QString::number(index_ + 1));
    ReadTexts();
    WireHandlers();
    EditVBTime1->setText("0");
    EditIdelTime1->setText(QString::number(DefaultIdleSeconds));
    SetGreyBackground(EditUser1, true);
    SetGreyBackground(EditPwd1, true);
    LoadPage();
}

// The background edit is created first so that the octet edits, as later siblings, lie above it.
// It is disabled and takes no focus, because input belongs to the octets, which are named by
// appending 0 to 3, as in EditIp1Adr0.
TFramePPP_Ziel::AddressField TFramePPP_Ziel::CreateAddress(const QString& name, int left, int top,
                                                           const QString& hint) {
    AddressField field;
    field.Frame = NewControl<Edit>(this, name);
    field.Frame->setReadOnly(true);
    field.Frame->setEnabled(false);
    field.Frame->setFocusPolicy(Qt::NoFocus);
    field.Frame->setText("        .         .         .");
    field.Frame->setGeometry(left, top, AddressWidth, 21);
    for (int i = 0; i < 4; ++i) {
        Edit* octet = NewControl<Edit>(this, name + QString::number(i));
        octet->setMaxLength(3);
        octet->setFrame(false);
        octet->setTextMargins(0, 0, 0, 0);
        octet->setGeometry(left + OctetOffsets[i], top + 3, 22, 15);
        octet->setToolTip(hint);
        field.Octets[i] = octet;
    }
    return field;
}

// Creation order also gives Qt's default tab order, so moving a block changes how the user steps
// through the row. The DNS labels get no position here and the DNS controls start hidden, because
// ShowDnsColumn places and shows them for the configuration types that have them.
void TFramePPP_Ziel::CreateControls() {
    LabelNr1 = NewControl<QLabel>(this, "LabelNr1");
    Place(LabelNr1, 1, Line1 + 3, 8, 14);
    EditName1 = NewControl<Edit>(this, "EditName1");
    EditName1->setMaxLength(20);
    Place(EditName1, 9, Line1, 120);
    CoBoxVbDir1 = NewControl<ComboBox>(this, "CoBoxVbDir1");
    Place(CoBoxVbDir1, 132, Line1, 70);
    CoBoxPrtk1 = NewControl<ComboBox>(this, "CoBoxPrtk1");
    Place(CoBoxPrtk1, 207, Line1, 167);
    LabelBen = NewControl<QLabel>(this, "LabelBen");
    Place(LabelBen, 208, Line2 + 3, 44, 14);
    EditUser1 = NewControl<Edit>(this, "EditUser1");
    EditUser1->setMaxLength(50);
    EditUser1->setEnabled(false);
    Place(EditUser1, 254, Line2, 120);
    LabelPas = NewControl<QLabel>(this, "LabelPas");
    Place(LabelPas, 208, Line3 + 3, 44, 14);
    EditPwd1 = NewControl<Edit>(this, "EditPwd1");
    EditPwd1->setMaxLength(20);
    EditPwd1->setEchoMode(QLineEdit::Password);
    EditPwd1->setEnabled(false);
    Place(EditPwd1, 254, Line3, 120);
    ChBoxPerma = NewControl<CheckBox>(this, "ChBoxPerma");
    Place(ChBoxPerma, 393, Line1, 90);
    LabelMax = NewControl<QLabel>(this, "LabelMax");
    Place(LabelMax, 393, Line2 + 3, 27, 14);
    EditVBTime1 = NewControl<Edit>(this, "EditVBTime1");
    EditVBTime1->setMaxLength(4);
    Place(EditVBTime1, 420, Line2, 35);
    LabelMin = NewControl<QLabel>(this, "LabelMin");
    LabelMin->setText("Min");
    Place(LabelMin, 457, Line2 + 3, 25, 14);
    LabeloDat = NewControl<QLabel>(this, "LabeloDat");
    Place(LabeloDat, 393, Line3 + 3, 27, 14);
    EditIdelTime1 = NewControl<Edit>(this, "EditIdelTime1");
    EditIdelTime1->setMaxLength(4);
    Place(EditIdelTime1, 420, Line3, 35);
    LabelSek = NewControl<QLabel>(this, "LabelSek");
    LabelSek->setText("Sek");
    Place(LabelSek, 456, Line3 + 3, 25, 14);
    ChBoxFirewall = NewControl<CheckBox>(this, "ChBoxFirewall");
    Place(ChBoxFirewall, 393, LowerLine, 74);
    ChBoxPing = NewControl<CheckBox>(this, "ChBoxPing");
    Place(ChBoxPing, 473, LowerLine, 100);
    EditEinwKnoten = NewControl<Edit>(this, "EditEinwKnoten");
    EditEinwKnoten->setMaxLength(20);
    Place(EditEinwKnoten, 484, Line1, 110);
    CoBoxDNSTyp = NewControl<ComboBox>(this, "CoBoxDNSTyp");
    Place(CoBoxDNSTyp, 587, Line1, 128);
    CoBoxDNSTyp->hide();
    LabelLoc = NewControl<QLabel>(this, "LabelLoc");
    Place(LabelLoc, 705, Line1 + 3, 24, 14);
    LabelRem = NewControl<QLabel>(this, "LabelRem");
    Place(LabelRem, 705, Line2 + 3, 24, 14);
    LabelLoc->setAlignment(Qt::AlignRight);
    LabelRem->setAlignment(Qt::AlignRight);
    LabelDns = NewControl<QLabel>(this, "LabelDns");
    LabelDns->setText("1");
    LabelDns1 = NewControl<QLabel>(this, "LabelDns1");
    LabelDns1->setText("2");
    EditIp1Adr = CreateAddress("EditIp1Adr", 731, Line1, Text("HintIPOwn"));
    EditIp2Adr = CreateAddress("EditIp2Adr", 731, Line2, Text("HintIPRemote"));
    EditDns1Adr = CreateAddress("EditDns1Adr", 594, Line2, Text("HintDNS"));
    EditDns2Adr = CreateAddress("EditDns2Adr", 594, Line3, Text("HintDNS"));
    for (QWidget* control : {static_cast<QWidget*>(LabelDns), static_cast<QWidget*>(LabelDns1)}) {
        control->hide();
    }
    for (const AddressField* field : {&EditDns1Adr, &EditDns2Adr}) {
        field->Frame->hide();
        for (Edit* octet : field->Octets) {
            octet->hide();
        }
    }
}

void TFramePPP_Ziel::ReadTexts() {
    EditUser1->setToolTip(Text("HintEditUser"));
    EditPwd1->setToolTip(Text("HintEditPwd"));
    EditVBTime1->setToolTip(Text("HintEditVBTime"));
    EditIdelTime1->setToolTip(Text("HintEditIdelTime"));
    EditEinwKnoten->setToolTip(Text("HintEinwKnoten"));
    // The object name doubles as the text key, so renaming one of these labels also needs a
    // matching text.
    for (QLabel* label : {LabelBen, LabelPas, LabelMax, LabeloDat, LabelRem, LabelLoc}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    // The item order is part of the stored data: LoadData and WriteRecord exchange direction and
    // protocol as plain list indexes, with 0 for outgoing and for no authentication.
    CoBoxVbDir1->SetItems({Text("VbGehend"), Text("VbKommend")});
    CoBoxVbDir1->SetItemIndex(0);
    CoBoxPrtk1->SetItems({Text("PrtkNone"), Text("PrtkPAP"), Text("PrtkCHAP"), Text("PrtkCHAPPAP")});
    CoBoxPrtk1->SetItemIndex(0);
    CoBoxDNSTyp->SetItems({Text("DNS_Get2"), Text("DNS_None")});
    CoBoxDNSTyp->SetItemIndex(0);
    ChBoxPerma->setText(Text("ChBoxPermanet"));
    ChBoxFirewall->setText(Text("ChBoxFirewall"));
    ChBoxPing->setText(Text("ChBoxPing"));
}

void TFramePPP_Ziel::WireHandlers() {
    for (Edit* edit : {EditName1, EditUser1, EditPwd1, EditEinwKnoten}) {
        edit->OnChange = [](QWidget*) { MarkModified(); };
    }
    // The use check waits until the field is left, because the name may be empty for a moment
    // while it is being retyped.
    Events(EditName1).OnExit = [this](QWidget*) { EditName1Exit(); };
    ChBoxFirewall->OnClick = ChBoxPing->OnClick = [](QWidget*) { MarkModified(); };
    ChBoxPerma->OnClick = [this](QWidget*) { ChBoxPermaClick(); };
    CoBoxVbDir1->OnChange = [this](QWidget*) { CoBoxVbDir1Change(); };
    CoBoxPrtk1->OnChange = [this](QWidget*) { CoBoxPrtk1Change(); };
    CoBoxDNSTyp->OnChange = [this](QWidget*) { CoBoxDNSTypChange(); };
    EditVBTime1->OnChange = [this](QWidget*) { EditTimeChange(EditVBTime1, "0"); };
    EditIdelTime1->OnChange = [this](QWidget*) { EditTimeChange(EditIdelTime1, QString::number(DefaultIdleSeconds)); };
    const auto digitsOnly = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
    Events(EditVBTime1).OnKeyPress = Events(EditIdelTime1).OnKeyPress = digitsOnly;
    for (AddressField* field : Addresses()) {
        for (Edit* octet : field->Octets) {
            Events(octet).OnKeyPress = digitsOnly;
            // The key filter sees typed characters only; text that arrives another way, such as by
            // pasting, is checked here.
            octet->OnChange = [octet](QWidget*) {
                MarkModified();
                Global_Fkt::ResetIfNotDigits(octet, QString());
            };
        }
    }
}

std::array<TFramePPP_Ziel::AddressField*, 4> TFramePPP_Ziel::Addresses() {
    return {&EditIp1Adr, &EditIp2Adr, &EditDns1Adr, &EditDns2Adr};
}

// Refers straight into the working image, so a write through it takes effect at once. index_ must
// lie within PppTargetTable.
PppTargetEntry& TFramePPP_Ziel::Record() const {
    return MainForm->WorkingImage.PppTargetTable[index_];
}

QString TFramePPP_Ziel::RowNumber() const {
    return QString::number(index_ + 1);
}

// Rewrites the field after each change: digits pass through EntryNumber and back to text, anything
// else, empty text included, becomes the fallback. Emptying the idle time therefore brings back
// 30, emptying the connection time 0.
void TFramePPP_Ziel::EditTimeChange(Edit* edit, const QString& fallback) {
    MarkModified();
    const QString text = edit->text();
    const bool number = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    edit->setText(number ? QString::number(EntryNumber(text.toStdString())) : fallback);
}

// The order of the steps decides the result. The protocol and direction handlers can clear the
// login and dial-in fields, so the record's texts are filled in after them. ChBoxPermaClick and
// CoBoxDNSTypChange work on values already shown, so they follow the times and the addresses.
void TFramePPP_Ziel::LoadData() {
    const PppTargetEntry& record = Record();
    EditName1->setText(FieldText(record.Name));
    CoBoxPrtk1->SetItemIndex(record.Mode);
    CoBoxPrtk1Change();
    CoBoxVbDir1->SetItemIndex(record.PairSelect);
    // Box and record agree at this point, so the handler skips its use check and only arranges the
    // controls.
    CoBoxVbDir1Change();
    EditUser1->setText(FieldText(record.Text1));
    EditPwd1->setText(FieldText(record.Text2));
    const std::uint8_t* bytes[] = {record.Address1, record.Address2, record.Address3, record.Address4};
    const std::array<AddressField*, 4> fields = Addresses();
    for (std::size_t a = 0; a < fields.size(); ++a) {
        const bool unset = std::all_of(bytes[a], bytes[a] + 4, [](std::uint8_t octet) { return octet == 0; });
        for (int i = 0; i < 4; ++i) {
            fields[a]->Octets[i]->setText(unset ? QString() : QString::number(bytes[a][i]));
        }
    }
    EditVBTime1->setText(QString::number(record.Value1));
    EditIdelTime1->setText(QString::number(record.Value2));
    ChBoxPerma->SetChecked(record.LowNibble != 0);
    // A record with both times at 0 and no permanent flag comes up with an idle time of 30.
    ChBoxPermaClick();
    EditEinwKnoten->setText(FieldText(record.Login1));
    CoBoxDNSTyp->SetItemIndex(record.Nibble == DnsModeFixed ? DnsItemFixed : 0);
    CoBoxDNSTypChange();
    ChBoxFirewall->SetChecked(record.Option2 != 0);
    ChBoxPing->SetChecked(record.Option3 != 0);
    FixDirectionByType();
}

// For the listed types item 0 is forced and the box locked, whatever the record holds. This runs
// last in LoadData, so nothing there selects the stored direction again.
void TFramePPP_Ziel::FixDirectionByType() {
    static constexpr int OutgoingOnlyTypes[] = {3, 7, 8, 9, 11};
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    if (std::find(std::begin(OutgoingOnlyTypes), std::end(OutgoingOnlyTypes), type) != std::end(OutgoingOnlyTypes)) {
        CoBoxVbDir1->SetItemIndex(0);
        CoBoxVbDir1->setEnabled(false);
    }
}

// Applies the rule for leaving the name field once more, so that an emptied name still in use is
// put back before anything is written. A row whose name stays empty is cleared on screen and still
// goes on to WriteRecord; that is how a target is removed from the record.
void TFramePPP_Ziel::StoreData() {
    EditName1Exit();
    CheckConnectionTimes();
    if (EditName1->text().isEmpty()) {
        ClearRow();
    }
    if (!CheckAddresses() || !ApplyMobileLink()) {
        return;
    }
    // An emptied row passes, because ClearRow has set the protocol to item 0.
    if (CoBoxPrtk1->ItemIndex() != 0 && (EditUser1->text().isEmpty() || EditPwd1->text().isEmpty())) {
        Refuse(RowNumber() + MainForm->Texts.AllgText("MsgPPPUserPwdError"));
        return;
    }
    WriteRecord();
}

// A named target needs the permanent flag or at least one time other than 0. The defaults of 0 and
// 30 are accepted.
void TFramePPP_Ziel::CheckConnectionTimes() {
    if (!EditName1->text().isEmpty() && !ChBoxPerma->Checked() && EditVBTime1->text() == "0" &&
        EditIdelTime1->text() == "0") {
        Refuse(Text("MsgVbDauer"));
    }
}

// An address with four empty octets is optional and passes unchecked; once a single octet is
// filled, CheckIpAddressEntry judges all four. The first refused address ends the loop, so later
// ones are not examined.
bool TFramePPP_Ziel::CheckAddresses() {
    const std::array<AddressField*, 4> fields = Addresses();
    for (std::size_t a = 0; a < fields.size(); ++a) {
        Ipv4Texts octets;
        for (int i = 0; i < 4; ++i) {
            octets[i] = fields[a]->Octets[i]->text().toStdString();
        }
        const bool entered = std::any_of(octets.begin(), octets.end(), [](const std::string& o) { return !o.empty(); });
        if (entered && CheckIpAddressEntry(octets, {}, false, false) == IpEntryCheck::Refused) {
            // Addresses() lists the two IP addresses before the two DNS servers, so indexes 0 and
            // 1 take the IP caption. The row number goes in front only when the frame is not
            // embedded.
            const QLabel* caption = a < 2 ? frame_->LabelIP : frame_->LabelDns;
            const QString message = caption->text() + ", " + MainForm->Texts.AllgText("MsgIPAdrError");
            return Refuse(frame_->Embedded() ? message : RowNumber() + ": " + message);
        }
    }
    return true;
}

// Besides its check, this sets Option0 directly in the record, depending on the configuration
// type. For type 7, row 0 gets 1, while row 1 gets 0 with PPPoE and 1 without. Types 3 and 9 only
// reset row 0 under PPPoE and otherwise leave the stored value alone.
bool TFramePPP_Ziel::ApplyMobileLink() {
    PppTargetEntry& record = Record();
    const bool pppoe = MainForm->WorkingImage.IpPathBlock.TcpFct == PppoeWanFunction;
    switch (MainForm->WorkingImage.SystemTypeWords.ConfigType) {
    case 2:
        // Only an outgoing target must name a dial-in node; CoBoxVbDir1Change clears and locks
        // that field for an incoming one.
        if (!EditName1->text().isEmpty() && EditEinwKnoten->text().isEmpty() && CoBoxVbDir1->ItemIndex() == 0) {
            return Refuse(RowNumber() + MainForm->Texts.AllgText("MsgPPPEinwKnotenError"));
        }
        record.Option0 = 0;
        break;
    case 3:
    case 9:
        if (pppoe && index_ == 0) {
            record.Option0 = 0;
        }
        break;
    case 7:
        record.Option0 = pppoe && index_ == 1 ? 0 : 1;
        break;
    case 8:
        record.Option0 = 1;
        break;
    default:
        break;
    }
    return true;
}

// Counterpart of LoadData: a new record field has to be added in both. It checks nothing itself
// and relies on StoreData having done so.
void TFramePPP_Ziel::WriteRecord() {
    PppTargetEntry& record = Record();
    SetFieldText(record.Name, EditName1->text());
    record.Mode = CoBoxPrtk1->ItemIndex();
    record.PairSelect = CoBoxVbDir1->ItemIndex();
    record.LowNibble = ChBoxPerma->Checked() ? 1 : 0;
    SetFieldText(record.Text1, EditUser1->text());
    SetFieldText(record.Text2, EditPwd1->text());
    // Matched by index with Addresses(), so both lists must keep the same order.
    std::uint8_t* bytes[] = {record.Address1, record.Address2, record.Address3, record.Address4};
    const std::array<AddressField*, 4> fields = Addresses();
    for (std::size_t a = 0; a < fields.size(); ++a) {
        Ipv4Texts octets;
        for (int i = 0; i < 4; ++i) {
            octets[i] = fields[a]->Octets[i]->text().toStdString();
        }
        const std::array<std::uint8_t, 4> values = EntryOctets(octets);
        std::copy(values.begin(), values.end(), bytes[a]);
    }
    record.Value1 = EntryNumber(EditVBTime1->text().toStdString());
    record.Value2 = EntryNumber(EditIdelTime1->text().toStdString());
    SetFieldText(record.Login1, EditEinwKnoten->text());
    record.Nibble = CoBoxDNSTyp->ItemIndex() == DnsItemFixed ? DnsModeFixed : 0;
    record.Option2 = ChBoxFirewall->Checked() ? 1 : 0;
    record.Option3 = ChBoxPing->Checked() ? 1 : 0;
}

// The first matching rule wins, so one use is reported even if several exist. The search looks at
// the stored image, for type 8 including the stored direction, and not at what the row currently
// shows.
int TFramePPP_Ziel::FindTargetUse() {
    const ConfigImage& image = MainForm->WorkingImage;
    const int type = image.SystemTypeWords.ConfigType;
    // The PathSelect value that counts as the mobile path. With subtype 4 it is 1: an entry with
    // PathSelect 1 then counts against row 0 of type 7, and under PPPoE a named entry with 0 or 2
    // counts against row 1.
    const int mobileCode = image.SystemTypeWords.ConfigSubType == 5 ? 2 : 1;
    // Entries whose PathSelect lies outside 0 to 2 are ignored, whatever the rule says.
    const auto anyNslTarget = [&image](auto rule) {
        return std::any_of(std::begin(image.NslTargetTable), std::end(image.NslTargetTable),
                           [&rule](const NslTargetEntry& target) {
                               return target.PathSelect >= 0 && target.PathSelect <= 2 && rule(target);
                           });
    };
    const auto usesMobilePath = [mobileCode](const NslTargetEntry& target) { return target.PathSelect == mobileCode; };
    const auto usesOtherPath = [mobileCode](const NslTargetEntry& target) {
        return !TextOf(target.Name).empty() && target.PathSelect != mobileCode;
    };
    const bool remoteAccess =
        std::any_of(std::begin(image.IsdnRemoteTable), std::end(image.IsdnRemoteTable),
                    [this](const IsdnRemoteEntry& entry) { return entry.FlagG != 0 && entry.Value2 == index_; });
    int use = UseNone;
    if (remoteAccess) {
        use = UseRemoteAccess;
    } else if (image.SystemTypeWords.ConfigSubType == 4 && image.IpLanBlock.Mode1Value == index_) {
        use = UseLan;
    } else if (type == 7 && index_ == 0 && anyNslTarget(usesMobilePath)) {
        use = UseMobileTarget;
    } else if (type == 7 && index_ == 0 && (image.VpnTable[0].VpnByte == 0 || image.VpnTable[1].VpnByte == 0)) {
        use = UseLan;
    } else if (type == 8 && Record().PairSelect == 0 && anyNslTarget(usesMobilePath)) {
        use = UseMobileTarget;
    } else if (image.IpPathBlock.TcpFct != PppoeWanFunction) {
        // Ends the chain without PPPoE, so the IP path rule below applies only with it.
        use = UseNone;
    } else if (((type == 3 && index_ == 0) || (type == 7 && index_ == 1)) && anyNslTarget(usesOtherPath)) {
        use = UseIpTarget;
    }
    if (use != UseNone) {
        MainForm->StoreError = true;
    }
    return use;
}

// Only emptying a stored name is checked. A rename passes, since the remote-access and LAN entries
// refer to the row by index and not by name.
void TFramePPP_Ziel::EditName1Exit() {
    const QString stored = FieldText(Record().Name);
    if (!EditName1->text().isEmpty() || stored.isEmpty()) {
        return;
    }
    const int use = FindTargetUse();
    if (use == UseNone) {
        ClearRow();
        return;
    }
    EditName1->setText(stored);
    Dialogs::ShowMessage(RowNumber() + Text(NameInUseKeys[static_cast<std::size_t>(use)]));
}

// Changes the controls only; the record keeps its content until WriteRecord runs. Callers must
// have made sure that the target is not in use.
void TFramePPP_Ziel::ClearRow() {
    for (Edit* edit : {EditName1, EditUser1, EditPwd1, EditEinwKnoten}) {
        edit->clear();
    }
    CoBoxPrtk1->SetItemIndex(0);
    CoBoxVbDir1->SetItemIndex(0);
    SetGreyBackground(EditUser1, true);
    SetGreyBackground(EditPwd1, true);
    for (AddressField* field : Addresses()) {
        for (Edit* octet : field->Octets) {
            octet->clear();
        }
    }
    EditVBTime1->setText("0");
    EditIdelTime1->setText(QString::number(DefaultIdleSeconds));
    ChBoxPerma->SetChecked(false);
}

// The box is compared with the stored direction, so returning to the stored value needs no use
// check. If a named target is in use, the old direction comes back and the layout below is
// skipped; remote-access and LAN uses also show a message.
void TFramePPP_Ziel::CoBoxVbDir1Change() {
    MarkModified();
    const int stored = Record().PairSelect;
    if (!EditName1->text().isEmpty() && CoBoxVbDir1->ItemIndex() != stored) {
        const int use = FindTargetUse();
        if (use != UseNone) {
            CoBoxVbDir1->SetItemIndex(stored);
            if (use == UseRemoteAccess) {
                Dialogs::ShowMessage(RowNumber() + Text("MsgZielBenutztFerzugKommend"));
            } else if (use == UseLan) {
                Dialogs::ShowMessage(RowNumber() + Text("MsgZielBenutztIPWegGehend"));
            }
            return;
        }
    }
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    if (type == 2) {
        const bool outgoing = CoBoxVbDir1->ItemIndex() == 0;
        if (!outgoing) {
            EditEinwKnoten->clear();
        }
        SetGreyBackground(EditEinwKnoten, !outgoing);
        EditEinwKnoten->setEnabled(outgoing);
        // The node field, now 200 wide, ends at 684 in the full layout, so the address captions
        // move to 693. The two switches go below the field, to tops 29 and 52.
        if (MainForm->WorkingImage.SystemTypeWords.ConfigSubType == 4) {
            SetWidth(EditEinwKnoten, 200);
            SetLeft(LabelLoc, 693);
            SetLeft(LabelRem, 693);
            ChBoxFirewall->move(EditEinwKnoten->x(), LabelMin->y() - 2);
            ChBoxPing->move(EditEinwKnoten->x(), LabelSek->y() - 2);
        } else {
            SetWidth(EditEinwKnoten, 110);
        }
    } else if (type == 3 || (type == 7 && index_ == 1)) {
        ShowDnsColumn();
    } else if ((type == 7 && index_ == 0) || type == 8 || type == 11) {
        DisableDialInNode();
        ShowDnsColumn();
    }
}

void TFramePPP_Ziel::DisableDialInNode() {
    EditEinwKnoten->clear();
    EditEinwKnoten->setEnabled(false);
    SetGreyBackground(EditEinwKnoten, true);
}

// Positions come from the current place of CoBoxDNSTyp, so the column stays aligned when this runs
// again after ApplyCompactLayout. In the full layout 587 + 7 gives 594, the left that
// CreateControls uses.
void TFramePPP_Ziel::ShowDnsColumn() {
    const int left = CoBoxDNSTyp->x();
    const int tops[] = {EditUser1->y(), EditPwd1->y()};
    QLabel* labels[] = {LabelDns, LabelDns1};
    AddressField* fields[] = {&EditDns1Adr, &EditDns2Adr};
    CoBoxDNSTyp->show();
    for (int d = 0; d < 2; ++d) {
        Place(labels[d], left, tops[d] + 3, 7, 14);
        labels[d]->show();
        fields[d]->Frame->setGeometry(left + 7, tops[d], AddressWidth, 21);
        fields[d]->Frame->show();
        for (int i = 0; i < 4; ++i) {
            fields[d]->Octets[i]->setGeometry(left + 7 + OctetOffsets[i], tops[d] + 3, 22, 15);
            fields[d]->Octets[i]->show();
        }
    }
}

// Without authentication, user name and password are erased and not just locked, so choosing a
// protocol again starts with empty fields.
void TFramePPP_Ziel::CoBoxPrtk1Change() {
    MarkModified();
    const bool authenticated = CoBoxPrtk1->ItemIndex() != 0;
    for (Edit* edit : {EditUser1, EditPwd1}) {
        edit->setEnabled(authenticated);
        if (!authenticated) {
            edit->clear();
        }
        SetGreyBackground(edit, !authenticated);
    }
}

// A permanent connection has both times at 0 and locked. Removing the check mark brings the idle
// time back to 30 if both are 0, since StoreData would otherwise refuse the row; times such as 10
// and 45 stay as they are.
void TFramePPP_Ziel::ChBoxPermaClick() {
    const bool permanent = ChBoxPerma->Checked();
    if (permanent) {
        EditIdelTime1->setText("0");
        EditVBTime1->setText("0");
    } else if (EditIdelTime1->text() == "0" && EditVBTime1->text() == "0") {
        EditIdelTime1->setText(QString::number(DefaultIdleSeconds));
        EditVBTime1->setText("0");
    }
    EditIdelTime1->setEnabled(!permanent);
    EditVBTime1->setEnabled(!permanent);
}

// Servers can be typed only with the fixed item; otherwise their octets are emptied. The
// background frame changes colour but stays disabled.
void TFramePPP_Ziel::CoBoxDNSTypChange() {
    MarkModified();
    const bool fixed = CoBoxDNSTyp->ItemIndex() == DnsItemFixed;
    for (AddressField* field : {&EditDns1Adr, &EditDns2Adr}) {
        SetGreyBackground(field->Frame, !fixed);
        for (Edit* octet : field->Octets) {
            octet->setEnabled(fixed);
            if (!fixed) {
                octet->clear();
            }
            SetGreyBackground(octet, !fixed);
        }
    }
}

// The moves are relative, so this may run only once per row. With a shift of 200 and kind 3 the
// protocol box goes from 207 to 7, the permanent box from 393 to 208 and the first address from
// 731 to 616.
void TFramePPP_Ziel::ApplyCompactLayout(int shift, int kind) {
    const bool ipPage = kind == 3;
    for (QWidget* control : {static_cast<QWidget*>(LabelNr1), static_cast<QWidget*>(EditName1),
                             static_cast<QWidget*>(CoBoxVbDir1)}) {
        control->hide();
    }
    EditEinwKnoten->setVisible(ipPage);
    if (ipPage) {
        SetWidth(EditEinwKnoten, 100);
        MoveLeftBy(EditEinwKnoten, shift - 30);
    }
    for (QWidget* control : {static_cast<QWidget*>(CoBoxPrtk1), static_cast<QWidget*>(LabelBen),
                             static_cast<QWidget*>(LabelPas), static_cast<QWidget*>(EditUser1),
                             static_cast<QWidget*>(EditPwd1)}) {
        MoveLeftBy(control, shift);
    }
    for (QWidget* control : {static_cast<QWidget*>(ChBoxPerma), static_cast<QWidget*>(LabelMax),
                             static_cast<QWidget*>(LabeloDat), static_cast<QWidget*>(LabelMin),
                             static_cast<QWidget*>(LabelSek), static_cast<QWidget*>(EditVBTime1),
                             static_cast<QWidget*>(EditIdelTime1)}) {
        MoveLeftBy(control, shift - 15);
    }
    // Must be read after the moves above. With a shift of 200 it is 484 - 170 = 314 on the IP page
    // and 457 - 185 + 35 = 307 elsewhere. The switches leave the lowest line, which lets the frame
    // make the row shorter.
    const int switchesLeft = ipPage ? EditEinwKnoten->x() : LabelMin->x() + 35;
    ChBoxFirewall->move(switchesLeft, LabelMin->y() - 2);
    ChBoxPing->move(switchesLeft, LabelSek->y() - 2);
    const int dnsShift = ipPage ? shift - 45 : shift - 30;
    MoveLeftBy(CoBoxDNSTyp, dnsShift);
    MoveLeftBy(LabelDns, dnsShift);
    MoveLeftBy(LabelDns1, dnsShift);
    const int addressShift = ipPage ? shift - 85 : shift - 71;
    for (AddressField* field : Addresses()) {
        // The DNS addresses must move by the same amount as CoBoxDNSTyp, from which ShowDnsColumn
        // works out their place.
        const int amount = field == &EditDns1Adr || field == &EditDns2Adr ? dnsShift : addressShift;
        MoveLeftBy(field->Frame, amount);
        for (Edit* octet : field->Octets) {
            MoveLeftBy(octet, amount);
        }
    }
    MoveLeftBy(LabelLoc, addressShift);
    MoveLeftBy(LabelRem, addressShift);
}

// Switches all direct children first and then takes back what depends on a choice. Enabling the
// row thus does not unlock the login without authentication, the times of a permanent connection
// or the DNS octets without the fixed mode.
void TFramePPP_Ziel::SetRowEnabled(bool flag) {
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setEnabled(flag);
    }
    const bool authenticated = CoBoxPrtk1->ItemIndex() != 0;
    EditUser1->setEnabled(authenticated && flag);
    EditPwd1->setEnabled(authenticated && flag);
    const bool permanent = ChBoxPerma->Checked();
    EditVBTime1->setEnabled(!permanent && flag);
    EditIdelTime1->setEnabled(!permanent && flag);
    const bool fixedDns = CoBoxDNSTyp->ItemIndex() == DnsItemFixed;
    for (AddressField* field : Addresses()) {
        // The background never takes input, so it is locked again even when the row is enabled.
        field->Frame->setEnabled(false);
        const bool dns = field == &EditDns1Adr || field == &EditDns2Adr;
        for (Edit* octet : field->Octets) {
            octet->setEnabled(flag && (!dns || fixedDns));
        }
    }
}
