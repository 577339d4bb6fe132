/*
 * Builds the modal information dialog in code: fixed geometry first, then the logo, then texts
 * from the language file. The main form must exist beforehand, since its program directory and
 * language file path are read here.
 */
#include "shell/Aboutbox.h"

#include "shell/LanguageText.h"
#include "shell/Main.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char* const InfoLines[] = {
    "Version 6.10",
    "21.06.2011",
    "KorvelNG",
    "Konfiguration und Service",
    "für Übertragungsgeräte",
    "von Gefahrenmeldeanlagen",
    "Compilat 0",
};

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutBox");
    setModal(true);
    resize(400, 360);
    ImageAbout = new QLabel(this);
    ImageAbout->setObjectName("ImageAbout");
    ImageAbout->setGeometry(8, 8, 384, 80);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setGeometry(8, 96, 384, 216);
    OKButton = new QPushButton(this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(158, 322, 84, 27);

    // The first file that exists is used, even if it does not load as an image; the pixmap test
    // below covers that case too.
    for (const char* name : {"PRG_Logo.bmp", "QORLogo.bmp"}) {
        if (QFile::exists(MainForm->ProgramDirectory + name)) {
            ImageAbout->setPixmap(QPixmap(MainForm->ProgramDirectory + name));
            break;
        }
    }
    // Without a logo its place would stay an empty band above the lines.
    if (ImageAbout->pixmap().isNull()) {
        // With the geometry above the band is 96 - 8 = 88 pixels: the memo moves up to 8, the
        // button to 234, and the height shrinks to 272.
        const int band = Memo->y() - ImageAbout->y();
        ImageAbout->hide();
        Memo->move(Memo->x(), ImageAbout->y());
        OKButton->move(OKButton->x(), OKButton->y() - band);
        resize(width(), height() - band);
    }
    const LanguageTexts texts(MainForm->LanguageFilePath());
    setWindowTitle(LangText(texts, "FormAbout", "FormAboutName"));
    OKButton->setText(LangText(texts, "FormAbout", "ButtonOK"));
    QStringList lines;
    for (const char* line : InfoLines) {
        // The empty string puts a blank line after each entry.
        lines << line << QString();
    }
    Memo->setPlainText(lines.join('\n'));
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::OKButtonClick() { accept(); }
