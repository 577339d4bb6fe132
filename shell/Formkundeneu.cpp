/*
 * Lets the user pick a configuration type and sub-type, then builds a fresh document from that
 * choice in the main window. The constructor creates the controls, fills the type list and runs
 * CBoxTypeChange once, which rebuilds the dependent lists on every later change of type. Two code
 * vectors run parallel to the type and sub-type lists, and ButtonKndOKClick uses them to turn list
 * positions back into codes. In alarm-box mode the first paint triggers OK or cancel without the
 * user.
 */
#include "shell/Formkundeneu.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "model/NewConfiguration.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/Controls.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The default password of the second password slot of a new configuration.
constexpr const char* Slot2PasswordKey = "NeuKonfigPasswort2";
constexpr const char* Slot2PasswordDefault = "JVX";

struct IpType {
    const char* key;
    int code;
};

// The codes are stored in the configuration choice, while the keys only fetch the display text;
// the order here does not decide the order in the list, which OfferedIpTypes gives.
constexpr IpType IpTypes[] = {{"IPTYP_SECURE", 2}, {"IPTYP_INTRANET", 1}, {"IPTYP_DIP", 5}};

// The code must be one of those in IpTypes, since the search result is dereferenced directly. A
// new code from OfferedIpTypes therefore needs a row in the table first.
const char* IpTypeKey(int code) {
    return std::find_if(std::begin(IpTypes), std::end(IpTypes),
                        [code](const IpType& t) { return t.code == code; })
        ->key;
}

} // namespace

// The explicit CBoxTypeChange call is needed: the first item added to the type list already became
// current while its signals were blocked, so setCurrentIndex(0) changes nothing and emits nothing.
TFormKundeNeu::TFormKundeNeu(TMainForm* owner)
    : QDialog(owner), form_(*owner), defaultSystemName_(owner->Texts.UnknownCustomerName) {
    setObjectName("FormKndNeu");
    setModal(true);
    BuildControls();
    ApplyTexts();
    CBoxType->setCurrentIndex(0);
    CBoxTypeChange();
    EnableOk();
}

void TFormKundeNeu::BuildControls() {
    setFixedSize(420, 170);
    LabelTyp = NewControl<QLabel>(this, "LabelTyp");
    LabelTyp->setGeometry(16, 12, 180, 16);
    CBoxType = NewControl<QComboBox>(this, "CBoxType");
    CBoxType->setGeometry(16, 30, 180, 22);
    CBoxIpTyp = NewControl<QComboBox>(this, "CBoxIpTyp");
    CBoxIpTyp->setGeometry(206, 30, 150, 22);
    LabelBgAusw = NewControl<QLabel>(this, "LabelBgAusw");
    CBoxBg = NewControl<QComboBox>(this, "CBoxBg");
    LDateiGOF = NewControl<QLabel>(this, "LDateiGOF");
    LDateiGOF->setGeometry(16, 62, 390, 16);
    ButtonAlLoad = NewControl<QPushButton>(this, "ButtonAlLoad");
    ButtonAlDel = NewControl<QPushButton>(this, "ButtonAlDel");
    ButtonKndOK = NewControl<QPushButton>(this, "ButtonKndOK");
    ButtonKndAbb = NewControl<QPushButton>(this, "ButtonKndAbb");
    ButtonAlLoad->setGeometry(16, 90, 100, 25);
    ButtonAlDel->setGeometry(122, 90, 100, 25);
    ButtonKndOK->setGeometry(224, 130, 90, 27);
    ButtonKndAbb->setGeometry(320, 130, 90, 27);
    ButtonKndOK->setDefault(true);
    for (QWidget* hidden : {static_cast<QWidget*>(ButtonAlLoad), static_cast<QWidget*>(ButtonAlDel),
                            static_cast<QWidget*>(CBoxBg), static_cast<QWidget*>(LabelBgAusw)}) {
        hidden->setVisible(false);
    }
    connect(ButtonKndOK, &QPushButton::clicked, this, &TFormKundeNeu::ButtonKndOKClick);
    connect(ButtonKndAbb, &QPushButton::clicked, this, &TFormKundeNeu::ButtonKndAbbClick);
    connect(ButtonAlLoad, &QPushButton::clicked, this, &TFormKundeNeu::ButtonAlLoadClick);
    connect(ButtonAlDel, &QPushButton::clicked, this, &TFormKundeNeu::ButtonAlDelClick);
    // Connected before the list is filled, which is why ApplyTexts has to block the signals.
    connect(CBoxType, &QComboBox::currentIndexChanged, this, &TFormKundeNeu::CBoxTypeChange);
}

void TFormKundeNeu::ApplyTexts() {
    const LanguageTexts texts(form_.LanguageFilePath());
    setWindowTitle(LangText(texts, "FormKndNeu", "FormKndNeu"));
    // Slot 1 is the access without a password: the text a file read gives it.
    defaultPassword_ = LangText(texts, "Passwort", "PwdOhne");
    for (QWidget* control : std::initializer_list<QWidget*>{LabelTyp, LabelBgAusw, ButtonKndOK, ButtonKndAbb,
                                                            ButtonAlLoad, ButtonAlDel}) {
        control->setProperty("text", LangText(texts, "FormKndNeu", control->objectName().toStdString()));
    }
    // Without the blocker the first addItem would make index 0 current and run CBoxTypeChange
    // while typeCodes_ is still empty, reading past its end.
    const QSignalBlocker blocker(CBoxType);
    for (int type = 0; type < MainTexts::ConfigTypeCount; ++type) {
        CBoxType->addItem(LangText(texts, "MainForm", MainTexts::ConfigTypeKeys[type].toStdString()));
        // Must stay in step with addItem: item n of the list belongs to typeCodes_[n].
        typeCodes_.push_back(type);
    }
}

// Rebuilds the board family and sub-type lists for the current type and lays out the row again.
// With no type selected it works as for type 0.
void TFormKundeNeu::CBoxTypeChange() {
    const LanguageTexts texts(form_.LanguageFilePath());
    const int index = CBoxType->currentIndex();
    const int type = index >= 0 ? typeCodes_[static_cast<std::size_t>(index)] : 0;

    // An index of -1, as in a list not yet filled, becomes 0, so the first family is chosen at the
    // start.
    const int remembered = std::max(CBoxBg->currentIndex(), 0);
    CBoxBg->clear();
    for (const std::string_view family : BoardFamilies(type)) {
        CBoxBg->addItem(LangText(texts, "Baugruppe", std::string(family)));
    }
    // Keeps the earlier position where the new list is long enough: position 2 in a list of two
    // becomes 1. An empty list gives -1, which means no selection.
    CBoxBg->setCurrentIndex(std::min(remembered, CBoxBg->count() - 1));
    CBoxBg->setEnabled(false);

    CBoxIpTyp->setVisible(HasIpType(type));
    // The family box sits 10 pixels right of its neighbour: at 206 + 150 + 10 = 366 beside the
    // sub-type box, or at 16 + 180 + 10 = 206 when that box is hidden.
    const QWidget* left = HasIpType(type) ? static_cast<QWidget*>(CBoxIpTyp) : CBoxType;
    CBoxBg->setGeometry(left->x() + left->width() + 10, left->y(), 60, left->height());
    LabelBgAusw->setGeometry(CBoxBg->x(), LabelTyp->y(), 60, LabelTyp->height());

    CBoxIpTyp->clear();
    // Cleared together with the list, or old codes would shift the mapping from item to code.
    ipTypeCodes_.clear();
    for (const int code : OfferedIpTypes(type)) {
        CBoxIpTyp->addItem(LangText(texts, "MainForm", IpTypeKey(code)));
        ipTypeCodes_.push_back(code);
    }
    // With no sub-types offered the index stays -1, and ButtonKndOKClick then passes 0 as the
    // sub-type.
    CBoxIpTyp->setCurrentIndex(0);
}

void TFormKundeNeu::EnableOk() {
    // isVisibleTo tells whether the box would show once the dialog does; isVisible would still be
    // false here when the constructor calls this.
    ButtonKndOK->setEnabled(!LDateiGOF->text().isEmpty() || CBoxType->isVisibleTo(this));
}

// Reads the settings file on each call, so a changed entry counts at once; the built-in value
// applies only when the entry is missing.
QString TFormKundeNeu::Password2Default(const PageHost& form) {
    const auto ini = IniCache::Get(form.SettingsFilePath());
    return QString::fromStdString(ini->ReadString("Pwd", Slot2PasswordKey, Slot2PasswordDefault));
}

// Replaces the document in a fixed order: close the pages and clear the error flags, gather the
// choice, build the image, then refresh lock display, menus, caption and tree from the new image.
// The tree comes after the build because its board tables are worked out from that image.
void TFormKundeNeu::ButtonKndOKClick() {
    TMainForm& form = form_;
    Global_Fkt& global = *form.GlobalFkt;
    form.DestroyAllFrames();
    global.ClearDocumentErrorFlags();

    NewConfigurationChoice choice;
    const int typeIndex = CBoxType->currentIndex();
    choice.ConfigType =
        CBoxType->isVisibleTo(this) && typeIndex >= 0 ? typeCodes_[static_cast<std::size_t>(typeIndex)] : 0;
    const int ipIndex = CBoxIpTyp->currentIndex();
    choice.IpType = ipIndex >= 0 ? ipTypeCodes_[static_cast<std::size_t>(ipIndex)] : 0;
    choice.SpecialMode = form.Settings.SpecialMode != 0;
    choice.AlarmBoxMode = form.Settings.AlarmBoxMode != 0;
    choice.Defaults = {choice.SpecialMode, form.Settings.ZajSchwellwertA, form.Settings.ZajSchwellwertR};
    // The interface holds Unicode text, while the configuration takes its strings as Windows-1252
    // bytes; the same conversion applies to the passwords and the port text.
    choice.SystemName = Utf8ToCp1252(defaultSystemName_.toStdString());
    choice.Password1 = Utf8ToCp1252(defaultPassword_.toStdString());
    const auto ini = IniCache::Get(form.SettingsFilePath());
    choice.Password2 = Utf8ToCp1252(Password2Default(form).toStdString());
    // Outside this mode the alarm-box fields keep the initial values of NewConfigurationChoice.
    // The last two assignments change the main window's settings, not the choice, and so outlast
    // the dialog.
    if (choice.AlarmBoxMode) {
        const LanguageTexts texts(form.LanguageFilePath());
        choice.AlarmBoxPort = form.Settings.AlarmBoxPort;
        choice.AlarmBoxPortText = Utf8ToCp1252(texts.Text("Ports", "StrPortBezAlarmBox"));
        choice.PasswordRetries = ini->ReadInteger("Pwd", "Versuche", 3);
        choice.PasswordLockTime = ini->ReadInteger("Pwd", "Sperrzeit", 10);
        form.Settings.HlpDskChkForced = true;
        form.Settings.HlpDskChk = 1;
    }
    form.PppRemoteAccessAvailable = BuildNewConfiguration(form.WorkingImage, form.WorkingOptionBlock, choice);
    global.ShowCustomerLock(false);

    form.EnableDocumentMenus(true);
    {
        const bool tracking = form.ChangeTracking;
        // MarkConfigurationModified returns early while tracking is off, so it is switched on for
        // this one call and then put back to its former state. A new document thereby counts as
        // unsaved even if the caller had paused tracking.
        form.ChangeTracking = true;
        global.MarkConfigurationModified();
        form.ChangeTracking = tracking;
    }
    form.UpdateCaption();
    global.BuildNavigationTree();
    form.SelectTreeNode(0);
    form.SelectTreeNode(1);
    accept();
}

void TFormKundeNeu::ButtonKndAbbClick() {
    reject();
}

void TFormKundeNeu::ButtonAlLoadClick() {
    const QString path =
        Dialogs::OpenFileName(this, QString(), form_.ProgramDirectory + "CSV", "Bausteine|*.COD");
    // Cancelling gives an empty path; in that case, or if the path is no regular file, the earlier
    // choice stays untouched.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    LDateiGOF->setText(path);
    // A chosen file locks the type boxes until ButtonAlDelClick clears the name again.
    CBoxType->setEnabled(false);
    CBoxIpTyp->setEnabled(false);
    CBoxBg->setEnabled(false);
    EnableOk();
}

void TFormKundeNeu::ButtonAlDelClick() {
    LDateiGOF->clear();
    CBoxType->setEnabled(true);
    CBoxIpTyp->setEnabled(true);
    CBoxBg->setEnabled(true);
    EnableOk();
}

void TFormKundeNeu::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Paint events recur whenever the window is redrawn, so the flag lets FormPaint run once. The
    // zero timer delays it until the event loop is back in control, because hiding or closing the
    // dialog must not happen inside its own paint event.
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &TFormKundeNeu::FormPaint);
    }
}

// Does nothing in normal mode. In alarm-box mode it takes the same path as a click on OK, so the
// choice consists of the preselected first type and sub-type.
void TFormKundeNeu::FormPaint() {
    if (form_.Settings.AlarmBoxMode == 0) {
        return;
    }
    hide();
    if (ButtonKndOK->isEnabled()) {
        ButtonKndOKClick();
    } else {
        reject();
    }
}
