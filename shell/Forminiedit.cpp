#include "shell/Forminiedit.h"

#include "common/ini/IniCache.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

template <typename T> T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

TFormIni_Edit::TFormIni_Edit(QWidget* owner, const QString& section, const QString& key)
    : QDialog(owner), section_(section), key_(key) {
    setObjectName("FormIni_Edit");
    setModal(true);
    PanelInfo = Named<QFrame>(this, "PanelInfo");
    PanelSchluessel = Named<QFrame>(this, "PanelSchluessel");
    LabelSekBeschreibung = Named<QLabel>(PanelSchluessel, "LabelSekBeschreibung");
    LabelIniSektion = Named<QLabel>(PanelSchluessel, "LabelIniSektion");
    LabelSchlBeschreibung = Named<QLabel>(PanelSchluessel, "LabelSchlBeschreibung");
    LabelIniSchluessel = Named<QLabel>(PanelSchluessel, "LabelIniSchluessel");
    LabelZeichengleich = Named<QLabel>(PanelSchluessel, "LabelZeichengleich");
    EditIniSchluessel = Named<QLineEdit>(PanelSchluessel, "EditIniSchluessel");
    LabelEditIniInfo = Named<QLabel>(this, "LabelEditIniInfo");
    ButtonOK = Named<QPushButton>(this, "ButtonOK");
    ButtonAbb = Named<QPushButton>(this, "ButtonAbb");
    Named<QSpinBox>(PanelInfo, "UpDown1");
    LabelSchlBeschreibung->setText("Schlüssel");
    LabelZeichengleich->setText("=");

    PanelInfo->setVisible(false);
    LabelIniSchluessel->setVisible(false);
    LabelZeichengleich->setVisible(false);
    resize(420, 150);
    PanelSchluessel->setGeometry(8, 8, 404, 60);
    LabelSekBeschreibung->setGeometry(0, 0, 120, 16);
    LabelIniSektion->setGeometry(124, 0, 280, 16);
    LabelSchlBeschreibung->setGeometry(0, 22, 120, 16);
    LabelIniSchluessel->setGeometry(124, 22, 120, 16);
    EditIniSchluessel->setGeometry(LabelIniSchluessel->x(), 20, 280, 22);
    LabelEditIniInfo->setGeometry(8, 74, 404, 16);
    ButtonOK->setGeometry(236, 110, 84, 27);
    ButtonAbb->setGeometry(328, 110, 84, 27);

    const LanguageTexts texts(MainForm->LanguageFilePath());
    if (section == "COM Bezeichner") {
        LabelSchlBeschreibung->setText(LangText(texts, "IniEdit", "LabelSchlTxtCom"));
    }
    LabelIniSektion->setText("[" + section + "]");
    LabelIniSchluessel->setText(key);
    setWindowTitle(LangText(texts, "IniEdit", "FormIniEditName"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{LabelSekBeschreibung, LabelEditIniInfo, ButtonOK, ButtonAbb}) {
        control->setProperty("text", LangText(texts, "IniEdit", control->objectName().toStdString()));
    }
    const auto ini = IniCache::Get(MainForm->SettingsFilePath());
    EditIniSchluessel->setText(QString::fromStdString(ini->ReadString(section.toStdString(), key.toStdString(), "")));

    connect(ButtonOK, &QPushButton::clicked, this, &TFormIni_Edit::ButtonOKClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormIni_Edit::ButtonAbbClick);
}

void TFormIni_Edit::ButtonOKClick() {
    IniCache::Get(MainForm->SettingsFilePath())
        ->WriteString(section_.toStdString(), key_.toStdString(), EditIniSchluessel->text().toStdString());
    accept();
}

void TFormIni_Edit::ButtonAbbClick() { reject(); }
