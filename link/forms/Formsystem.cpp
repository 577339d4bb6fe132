/*
 * Edits three [System] values that live in the main window's option block and settings. The
 * constructor reads them from the settings file into those fields and then into the controls; OK
 * takes the opposite way, from the controls to the fields to the file. SystemValues ties each file
 * key to its field, so that loading and saving run over the same list. While the dialog exists it
 * also sets the main window's help context.
 */
#include "link/forms/Formsystem.h"

#include "common/ini/IniCache.h"
#include "link/forms/LinkDialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// As many digits as the highest TCP port, 65535, has.
constexpr int PortLength = 5;

// The three values and where they live in the settings file.
struct SystemValue {
    // Field returns a reference, so one entry serves both reading and writing, although the fields
    // sit in different structures of the main window. Default stands in for a missing key; text
    // that is not a number becomes 0 instead, even for HlpDskChk, whose default is 1.
    const char* Key;
    const char* Default;
    int& (*Field)(PageHost&);
};
const SystemValue SystemValues[] = {
    {"RufNrCfg", "0", [](PageHost& form) -> int& { return form.WorkingOptionBlock.ConfigNumberOption; }},
    {"TCPPort", "0", [](PageHost& form) -> int& { return form.WorkingOptionBlock.ListenPort; }},
    {"HlpDskChk", "1", [](PageHost& form) -> int& { return form.Settings.HlpDskChk; }},
};

} // namespace

TFormSystem::TFormSystem(QWidget* owner) : QDialog(owner) {
    setObjectName("FormSystem");
    setModal(true);
    resize(330, 230);
    GrBoxDatTrans = NewControl<QGroupBox>(this, "GrBoxDatTrans");
    ChBoxCfgRufNr = NewControl<QCheckBox>(GrBoxDatTrans, "ChBoxCfgRufNr");
    GrBoxTcp = NewControl<QGroupBox>(this, "GrBoxTcp");
    LabelPortTCP = NewControl<QLabel>(GrBoxTcp, "LabelPortTCP");
    EditPortTCP = NewControl<QLineEdit>(GrBoxTcp, "EditPortTCP");
    GrBoxHlpDsk = NewControl<QGroupBox>(this, "GrBoxHlpDsk");
    ChBoxHlpDsk = NewControl<QCheckBox>(GrBoxHlpDsk, "ChBoxHlpDsk");
    ButtonSystemOK = NewControl<QPushButton>(this, "ButtonSystemOK");
    ButtonSystemAbb = NewControl<QPushButton>(this, "ButtonSystemAbb");
    GrBoxDatTrans->setGeometry(8, 8, 314, 52);
    ChBoxCfgRufNr->setGeometry(10, 22, 294, 20);
    GrBoxTcp->setGeometry(8, 68, 314, 56);
    LabelPortTCP->setGeometry(10, 27, 190, 16);
    EditPortTCP->setGeometry(206, 24, 96, 22);
    GrBoxHlpDsk->setGeometry(8, 132, 314, 52);
    ChBoxHlpDsk->setGeometry(10, 22, 294, 20);
    ButtonSystemOK->setGeometry(146, 194, 84, 27);
    ButtonSystemAbb->setGeometry(238, 194, 84, 27);
    // The group stays hidden, but its check box still takes part in loading and saving, so
    // HlpDskChk passes through it.
    GrBoxHlpDsk->setVisible(false);
    EditPortTCP->setMaxLength(PortLength);
    Global_Fkt::InstallKeyFilter(EditPortTCP, Global_Fkt::KeyFilter::Digits);

    const LanguageTexts texts(MainForm->LanguageFilePath());
    setWindowTitle(LangText(texts, "FormSystem", "FormSystemName"));
    // The object names double as keys in the language file; renaming a control loses its caption.
    for (QGroupBox* group : {GrBoxDatTrans, GrBoxTcp, GrBoxHlpDsk}) {
        group->setTitle(LangText(texts, "FormSystem", group->objectName().toStdString()));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{ChBoxCfgRufNr, LabelPortTCP, ChBoxHlpDsk,
                                                            ButtonSystemOK, ButtonSystemAbb}) {
        // Check box, label and button share no base class with setText, but each has a "text"
        // property.
        control->setProperty("text", LangText(texts, "FormSystem", control->objectName().toStdString()));
    }
    MainForm->HelpContext = HelpContextSystem;

    const auto ini = IniCache::Get(MainForm->SettingsFilePath());
    // This changes the main window's fields before the user has confirmed anything; cancelling
    // does not restore their earlier values.
    for (const SystemValue& value : SystemValues) {
        value.Field(*MainForm) = SettingNumber(QString::fromStdString(ini->ReadString("System", value.Key, value.Default)), 0);
    }
    // Comes after the file was read and before the controls are filled, so a forced check
    // overrides a stored 0 and the box shows it.
    if (MainForm->Settings.HlpDskChkForced) {
        MainForm->Settings.HlpDskChk = 1;
    }
    SystemSettingsExchange(0);

    connect(ButtonSystemOK, &QPushButton::clicked, this, &TFormSystem::ButtonSystemOKClick);
    connect(ButtonSystemAbb, &QPushButton::clicked, this, &TFormSystem::ButtonSystemAbbClick);
    InstallManualKey(this);
}

TFormSystem::~TFormSystem() {
    if (MainForm) {
        MainForm->HelpContext = 1;
    }
}

void TFormSystem::SystemSettingsExchange(int mode) {
    OptionBlock& options = MainForm->WorkingOptionBlock;
    if (mode == 0) {
        ChBoxCfgRufNr->setChecked(options.ConfigNumberOption != 0);
        EditPortTCP->setText(QString::number(options.ListenPort));
        ChBoxHlpDsk->setChecked(MainForm->Settings.HlpDskChk != 0);
        return;
    }
    // With a locked configuration the input is dropped. ButtonSystemOKClick still saves, but then
    // writes the values the fields already hold.
    if (options.LockState != 0) {
        return;
    }
    options.ConfigNumberOption = ChBoxCfgRufNr->isChecked() ? 1 : 0;
    // An empty field gives port 0.
    options.ListenPort = SettingNumber(EditPortTCP->text(), 0);
    MainForm->Settings.HlpDskChk = ChBoxHlpDsk->isChecked() ? 1 : 0;
}

void TFormSystem::ButtonSystemOKClick() {
    // The fields must be updated first, as the loop below saves from them and not from the
    // controls.
    SystemSettingsExchange(1);
    const auto ini = IniCache::Get(MainForm->SettingsFilePath());
    for (const SystemValue& value : SystemValues) {
        ini->WriteString("System", value.Key, std::to_string(value.Field(*MainForm)));
    }
    accept();
}

void TFormSystem::ButtonSystemAbbClick() { reject(); }
