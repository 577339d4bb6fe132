/*
 * Builds and runs the modal dialog for the communication server's settings. The constructor
 * creates the controls, takes their captions from the language file and fills them from the
 * settings file. OK writes the editable fields back to the same [Urdo] keys, while cancelling
 * writes nothing. The modem name is for display only: it is derived from the stored modem path and
 * never saved here. Both file paths come from the global MainForm, which must exist before the
 * dialog is built.
 */
#include "link/forms/Formparaurdo.h"

#include "common/ini/IniCache.h"
#include "link/forms/LinkDialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int AmtLength = 6;
constexpr int MsnLength = 20;

} // namespace

TFormParaUrdo::TFormParaUrdo(QWidget* owner) : QDialog(owner) {
    setObjectName("FormParaUrdo");
    setModal(true);
    resize(360, 230);
    // A caption is 16 high and its field 22, so 3 extra pixels centre the text on the field.
    // Labels and fields are created in turn because Qt's default tab order follows creation.
    const auto row = [this](const char* label, QLabel*& labelControl, int y) {
        labelControl = NewControl<QLabel>(this, label);
        labelControl->setGeometry(12, y + 3, 150, 16);
    };
    row("LabelHost", LabelHost, 12);
    EditUrdoHost = NewControl<QLineEdit>(this, "EditUrdoHost");
    row("LabelAmt", LabelAmt, 44);
    EditAmt = NewControl<QLineEdit>(this, "EditAmt");
    row("LabelMsn", LabelMsn, 76);
    EditMsn = NewControl<QLineEdit>(this, "EditMsn");
    row("LabelModem", LabelModem, 108);
    LModemTyp = NewControl<QLabel>(this, "LModemTyp");
    ChBoxAuto = NewControl<QCheckBox>(this, "ChBoxAuto");
    ButtonOK = NewControl<QPushButton>(this, "ButtonOK");
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    EditUrdoHost->setGeometry(168, 12, 180, 22);
    EditAmt->setGeometry(168, 44, 80, 22);
    EditMsn->setGeometry(168, 76, 180, 22);
    LModemTyp->setGeometry(168, 111, 180, 16);
    ChBoxAuto->setGeometry(12, 144, 336, 20);
    ButtonOK->setGeometry(172, 190, 84, 27);
    ButtonAbb->setGeometry(264, 190, 84, 27);
    // The limits also apply to setText below: a longer stored value is shown cut off, and OK then
    // saves the shortened text.
    EditAmt->setMaxLength(AmtLength);
    EditMsn->setMaxLength(MsnLength);
    Global_Fkt::InstallKeyFilter(EditAmt, Global_Fkt::KeyFilter::DialPause);
    Global_Fkt::InstallKeyFilter(EditMsn, Global_Fkt::KeyFilter::Digits);

    const LanguageTexts texts(MainForm->LanguageFilePath());
    const auto text = [&](const char* key, const char* fallback = LanguageTexts::Missing) {
        return LangText(texts, "FormParaUrdo", key, fallback);
    };
    setWindowTitle(text("FormParaUrdoName"));
    LabelHost->setText(text("FormParaUrdoHost"));
    LabelAmt->setText(text("FormParaLabelAmt"));
    LabelMsn->setText(text("FormParaLabelMsn"));
    LabelModem->setText(text("FormParaLabelModem"));
    ChBoxAuto->setText(text("ChBoxAuto", ""));
    ButtonOK->setText(text("FormParaUrdoOK"));
    ButtonAbb->setText(text("FormParaUrdoAbb"));

    const auto ini = IniCache::Get(MainForm->SettingsFilePath());
    const auto read = [&](const char* section, const char* key, const char* fallback) {
        return QString::fromStdString(ini->ReadString(section, key, fallback));
    };
    EditUrdoHost->setText(read("Urdo", "UrdoHost", ""));
    EditAmt->setText(read("Urdo", "Amt", ""));
    EditMsn->setText(read("Urdo", "MSN", ""));
    LModemTyp->setText(ModemName(read("Modem", "ModemPath", "")));
    // A missing entry and one that is not a number both count as 1, so the box starts checked.
    // Only a number equal to 0 clears it.
    ChBoxAuto->setChecked(SettingNumber(read("Urdo", "AutoStart", "1"), 1) != 0);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormParaUrdo::ButtonOKClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormParaUrdo::ButtonAbbClick);
    InstallManualKey(this);
}

QString TFormParaUrdo::ModemName(const QString& path) {
    // Without a backslash lastIndexOf gives -1 and the name starts at 0. For C:\Modems\abc.mdm,
    // start is 10 and dot is 13, so three characters, "abc", are taken. A dot before start belongs
    // to a folder name or is absent; the length -1 then takes the whole rest.
    const qsizetype start = path.lastIndexOf('\\') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    return path.mid(start, dot >= start ? dot - start : -1);
}

void TFormParaUrdo::ButtonOKClick() {
    const auto ini = IniCache::Get(MainForm->SettingsFilePath());
    ini->WriteString("Urdo", "UrdoHost", EditUrdoHost->text().toStdString());
    ini->WriteString("Urdo", "Amt", EditAmt->text().toStdString());
    ini->WriteString("Urdo", "MSN", EditMsn->text().toStdString());
    ini->WriteString("Urdo", "AutoStart", ChBoxAuto->isChecked() ? "1" : "0");
    accept();
}

void TFormParaUrdo::ButtonAbbClick() { reject(); }

void ShowServerParameters(PageHost& main) {
    // The dialog lives on the stack and is destroyed before its owner can delete it as a child;
    // exec() blocks until OK or Cancel.
    TFormParaUrdo form(main.HostWindow());
    form.exec();
}
