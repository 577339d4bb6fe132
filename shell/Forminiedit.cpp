/*
 * Shows one entry of the settings file and writes it back when the user confirms. The constructor
 * builds the controls, fills them with texts from the language file and loads the entry's current
 * value through IniCache. The section and key given there are kept, so that ButtonOKClick later
 * addresses the same entry. Nothing is stored before OK; the cancel button closes the dialog and
 * leaves the entry as it was. Both paths and the language file come from the global MainForm,
 * which must exist before the dialog is created.
 */
#include "shell/Forminiedit.h"

#include "common/ini/IniCache.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TFormIni_Edit::TFormIni_Edit(QWidget* owner, const QString& section, const QString& key)
    : QDialog(owner), section_(section), key_(key) {
    setObjectName("FormIni_Edit");
    setModal(true);
    PanelInfo = NewControl<QFrame>(this, "PanelInfo");
    PanelSchluessel = NewControl<QFrame>(this, "PanelSchluessel");
    LabelSekBeschreibung = NewControl<QLabel>(PanelSchluessel, "LabelSekBeschreibung");
    LabelIniSektion = NewControl<QLabel>(PanelSchluessel, "LabelIniSektion");
    LabelSchlBeschreibung = NewControl<QLabel>(PanelSchluessel, "LabelSchlBeschreibung");
    LabelIniSchluessel = NewControl<QLabel>(PanelSchluessel, "LabelIniSchluessel");
    LabelZeichengleich = NewControl<QLabel>(PanelSchluessel, "LabelZeichengleich");
    EditIniSchluessel = NewControl<QLineEdit>(PanelSchluessel, "EditIniSchluessel");
    LabelEditIniInfo = NewControl<QLabel>(this, "LabelEditIniInfo");
    ButtonOK = NewControl<QPushButton>(this, "ButtonOK");
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    NewControl<QSpinBox>(PanelInfo, "UpDown1");
    LabelSchlBeschreibung->setText("Schlüssel");
    LabelZeichengleich->setText("=");

    // Hiding the panel also hides the spin box inside it, which is why that control gets no
    // geometry.
    PanelInfo->setVisible(false);
    LabelIniSchluessel->setVisible(false);
    LabelZeichengleich->setVisible(false);
    resize(420, 150);
    PanelSchluessel->setGeometry(8, 8, 404, 60);
    LabelSekBeschreibung->setGeometry(0, 0, 120, 16);
    LabelIniSektion->setGeometry(124, 0, 280, 16);
    LabelSchlBeschreibung->setGeometry(0, 22, 120, 16);
    LabelIniSchluessel->setGeometry(124, 22, 120, 16);
    // The hidden key label still serves as the anchor: its x of 124 plus the width of 280 ends at
    // 404, the panel's right edge.
    EditIniSchluessel->setGeometry(LabelIniSchluessel->x(), 20, 280, 22);
    LabelEditIniInfo->setGeometry(8, 74, 404, 16);
    ButtonOK->setGeometry(236, 110, 84, 27);
    ButtonAbb->setGeometry(328, 110, 84, 27);

    const LanguageTexts texts(MainForm->LanguageFilePath());
    // Replaces the fixed caption set above; for other sections that caption stays.
    if (section == "COM Bezeichner") {
        LabelSchlBeschreibung->setText(LangText(texts, "IniEdit", "LabelSchlTxtCom"));
    }
    LabelIniSektion->setText("[" + section + "]");
    LabelIniSchluessel->setText(key);
    setWindowTitle(LangText(texts, "IniEdit", "FormIniEditName"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{LabelSekBeschreibung, LabelEditIniInfo, ButtonOK, ButtonAbb}) {
        // The "text" property exists on labels and buttons alike, so one loop serves both; each
        // object name doubles as the key in the language file and must match it.
        control->setProperty("text", LangText(texts, "IniEdit", control->objectName().toStdString()));
    }
    const auto ini = IniCache::Get(MainForm->SettingsFilePath());
    // A missing entry shows as an empty field, and OK would then create it with whatever the field
    // holds.
    EditIniSchluessel->setText(QString::fromStdString(ini->ReadString(section.toStdString(), key.toStdString(), "")));

    connect(ButtonOK, &QPushButton::clicked, this, &TFormIni_Edit::ButtonOKClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormIni_Edit::ButtonAbbClick);
}

void TFormIni_Edit::ButtonOKClick() {
    // The text is stored unchecked and untrimmed, so an emptied field writes an empty value. The
    // write comes before accept(), so a caller that sees the dialog accepted can already read the
    // new value.
    IniCache::Get(MainForm->SettingsFilePath())
        ->WriteString(section_.toStdString(), key_.toStdString(), EditIniSchluessel->text().toStdString());
    accept();
}

void TFormIni_Edit::ButtonAbbClick() { reject(); }
