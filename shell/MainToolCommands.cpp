// The main window's tool commands: the language switch, help and manuals, the WAV editor, the modem
// file, the About box, the update files and the hidden text-length list.
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "common/ini/IniFile.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Aboutbox.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace {

// The folder and file names are appended directly to ProgramDirectory, which must therefore end
// with a separator.
constexpr const char* LanguageFolder = "Sprachen";
constexpr const char* DocumentFolder = "Dokumentation";
constexpr const char* FirmwareFolder = "Betriebssoftware";
constexpr const char* ModemFolder = "Modem";
constexpr const char* ServerOptionsFile = "Urdo.ini";
constexpr const char* ManualCopy = "KorvelNG.pdf";
constexpr const char* TextLengthFile = "TextLen.txt";
// Long enough for a leading [Version]: 1 + 7 + 1 = 9 characters. With a three-byte byte order mark
// in front, the word would end at byte 11 and not be found.
constexpr int LanguageMarkLength = 9;

// The manual that goes with a language file, by the language word its path names.
struct LanguageManual {
    const char* Word;
    const char* Manual;
};
// The first row whose word the path names wins, so the order decides for a path that holds two of
// the words.
const LanguageManual LanguageManuals[] = {
    {"German", "Zorvi 3 Handbuch.pdf"},
    {"French", "Zorvi 3 Manuel d'utilisation.pdf"},
    {"English", "Zorvi 3 Manuel.pdf"},
};

// The word as it is written and with a small first letter.
bool NamesWord(const QString& path, const QString& word) {
    // Matches anywhere in the path, folders included: German and german are found, GERMAN is not.
    return path.contains(word) || path.contains(word.left(1).toLower() + word.mid(1));
}

// The update folders by the extension a chosen path contains.
struct UpdateTarget {
    const char* Extension;
    const char* Folder;
};
const UpdateTarget UpdateTargets[] = {
    {".txt", LanguageFolder},
    {".pdf", DocumentFolder},
    {".bin", FirmwareFolder},
};

QString FileNameOf(const QString& path) {
    // With neither separator present both searches give -1, and mid(0) returns the whole text;
    // C:\fw\a.bin gives a.bin.
    return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

// The value lengths of every key after the first; see KorveltxtClick.
QByteArray TextLengthList(const QByteArray& text) {
    const qsizetype first = text.indexOf('=');
    // Text without a key, or whose first value has no \r after it, comes back unchanged.
    if (first < 0) {
        return text;
    }
    qsizetype position = text.indexOf('\r', first);
    if (position < 0) {
        return text;
    }
    QByteArray list = text.left(position);
    // A=1\r\nB=hello\r\nC=\r\n becomes A=1\r\nB=5\r\nC=0\r\n: each round copies from the end of
    // the last value through the next =, then writes the number of bytes up to the \r in place of
    // the value. A further = inside a value is counted with it, because the search goes on from
    // that \r.
    for (qsizetype equals = text.indexOf('=', position); equals >= 0; equals = text.indexOf('=', position)) {
        list += text.mid(position, equals + 1 - position);
        qsizetype end = text.indexOf('\r', equals);
        // The last value may end with the text instead of a \r.
        if (end < 0) {
            end = text.size();
        }
        list += QByteArray::number(end - equals - 1);
        position = end;
    }
    return list + text.mid(position);
}

} // namespace

// The source is read whole before the target is written, and its bytes go over unchanged whatever
// the file type. On failure the user has already been told, with the source named, so callers only
// decide whether to stop or carry on.
bool TMainForm::ReplaceFile(const QString& source, const QString& target) {
    QFile file(source);
    if (file.open(QIODevice::ReadOnly) && WriteFileAtomically(target.toStdString(), file.readAll().toStdString())) {
        return true;
    }
    Dialogs::ShowMessage(GlobalFkt->MsgDateiError + " " + source);
    return false;
}

// Nothing is copied until the active frame is stored, the question about unsaved changes is
// answered and both file checks have passed, so a rejected file leaves the language in use
// untouched. The chosen file replaces the one at LanguageFilePath, and FormActivate then brings
// its texts into the window.
void TMainForm::MenuExtraSpracheClick() {
    if (!StoreActiveFrame() || !AskSaveChanges(0)) {
        return;
    }
    const QString path =
        Dialogs::OpenFileName(this, QString(), ProgramDirectory + LanguageFolder, "Sprachen(*.txt)|*.txt");
    if (path.isEmpty()) {
        return;
    }
    if (!QFileInfo(path).isFile()) {
        FormActivate();
        return;
    }
    QFile file(path);
    const QByteArray mark = file.open(QIODevice::ReadOnly) ? file.read(LanguageMarkLength) : QByteArray();
    LogLine(QString::fromLatin1(mark));
    if (!mark.contains("Version")) {
        Dialogs::ShowMessage(Texts.AllgText("MsgSprachDatError"));
        return;
    }
    // A file without the version entry reads as ** and is turned away like one of another version.
    if (LanguageTexts(path.toStdString()).Text("Version", "Vers", "**") != LanguageVersion) {
        Dialogs::ShowMessage(QString("Ungültige Textdatei, benötigte Version:") + LanguageVersion);
        return;
    }
    if (!ReplaceFile(path, QString::fromStdString(LanguageFilePath().string()))) {
        return;
    }
    for (const LanguageManual& language : LanguageManuals) {
        if (NamesWord(path, language.Word)) {
            const QString manual = ProgramDirectory + DocumentFolder + "/" + language.Manual;
            // A language without its manual is switched all the same.
            if (QFileInfo(manual).isFile()) {
                ReplaceFile(manual, ProgramDirectory + ManualCopy);
            }
            break;
        }
    }
    FormActivate();
}

void TMainForm::MenuHilfeHelpClick() { MenuHilfeHndBClick(); }

// The name is stored in Windows-1252 and converted for the path. A missing entry gives **, for
// which OpenDocument finds no file and shows its message.
void TMainForm::OpenManual(const char* key) {
    const std::string name = IniCache::Get(SettingsFilePath())->ReadString("Doku", key, "**");
    OpenDocument(ProgramDirectory + DocumentFolder + "/" + QString::fromStdString(Cp1252ToUtf8(name)));
}

void TMainForm::MenuHilfeHndBClick() { OpenManual("HandBuch"); }
void TMainForm::MenuHilfeMontageClick() { OpenManual("Montage"); }
void TMainForm::MenuHilfeFehlerClick() { OpenManual("Fehler"); }
void TMainForm::MenuHilfeHistorieClick() { OpenManual("History"); }

void TMainForm::OpenDocument(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        Dialogs::ShowMessage(path + ":  " + Texts.AllgText("MsgNoHelpFile"));
        return;
    }
    if (!OpenDesktopUrl(QUrl::fromLocalFile(path))) {
        Dialogs::ShowMessage(GlobalFkt->MsgDateiError + " " + path);
    }
}

bool TMainForm::OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

// Started detached, the program can outlive this one. The path goes over whole with an empty
// argument list, so spaces in it split nothing.
bool TMainForm::StartProgram(const QString& program) { return QProcess::startDetached(program, {}); }

// Only stores the choice; MenuExtraWAVEdit2Click starts the stored program.
void TMainForm::MenuExtraWAVEditClick() {
    IniFile& ini = *IniCache::Get(SettingsFilePath());
    const QString program = QString::fromStdString(Cp1252ToUtf8(ini.ReadString("WavEditor", "PrgPath", "")));
    // Programs here have no ".exe": the first entry offers every file.
    const QString chosen = Dialogs::OpenFileName(this, QString(), program.isEmpty() ? QDir::homePath() : program,
                                                 "Programme|*|Wav Editor(*.exe)|*.exe");
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) {
        ini.WriteString("WavEditor", "PrgPath", Utf8ToCp1252(chosen.toStdString()));
    }
}

void TMainForm::MenuExtraWAVEdit2Click() {
    const std::string program = IniCache::Get(SettingsFilePath())->ReadString("WavEditor", "PrgPath", "");
    if (program.empty()) {
        Dialogs::ShowMessage(Texts.AllgText("MsgNoWavEditor"));
        return;
    }
    const QString path = QString::fromStdString(Cp1252ToUtf8(program));
    if (!StartWithSystem(path)) {
        Dialogs::ShowMessage(GlobalFkt->MsgDateiError + " " + path);
    }
}

void TMainForm::MenuExtraModemClick() {
    // Done before the dialog, so a server this program started is stopped even if the user then
    // cancels.
    if (ServerStartedByUs) {
        StopServer();
    }
    IniFile& ini = *IniCache::Get(SettingsFilePath());
    const QString last = QString::fromStdString(Cp1252ToUtf8(ini.ReadString("Modem", "ModemPath", "")));
    const QString folder = ProgramDirectory + ModemFolder;
    // Without a stored path the dialog starts in the Modem folder; a stored path is used while
    // that folder exists, and otherwise the dialog gets no start path.
    const QString start = last.isEmpty() ? folder : QDir(folder).exists() ? last : QString();
    const QString chosen = Dialogs::OpenFileName(this, QString(), start, "Modem(*.ini)|*.ini");
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        return;
    }
    // The server reads the options at its next start; the path is kept only for a copy that went through.
    if (ReplaceFile(chosen, ProgramDirectory + ServerOptionsFile)) {
        ini.WriteString("Modem", "ModemPath", Utf8ToCp1252(chosen.toStdString()));
    }
}

void TMainForm::MenuHilfeInfoClick() {
    TAboutBox about(this);
    about.exec();
}

void TMainForm::MenuExtraUpdateClick() {
    const QStringList paths = Dialogs::OpenFileNames(
        this, "Kopieren", QDir::homePath(),
        "Alle Dateien|*.bin;*.pdf;*.txt|LW(*.bin)|*.bin|Doku(*.pdf)|*.pdf|Text(*.txt)|*.txt");
    if (paths.isEmpty()) {
        return;
    }
    bool allCopied = true;
    for (const QString& path : paths) {
        for (const UpdateTarget& target : UpdateTargets) {
            if (path.contains(target.Extension)) {
                const QString folder = ProgramDirectory + target.Folder;
                QDir().mkpath(folder);
                // The call stands left of && so that the remaining files are still copied after
                // one has failed; allCopied then stays false and MsgUpdate is not shown.
                allCopied = ReplaceFile(path, folder + "/" + FileNameOf(path)) && allCopied;
            }
        }
    }
    if (allCopied) {
        Dialogs::ShowMessage(Texts.AllgText("MsgUpdate"));
    }
}

void TMainForm::KorveltxtClick() {
    const QString path = Dialogs::OpenFileName(this, QString(), ProgramDirectory, "Txt Dateien|Korvel.txt");
    QFile file(path);
    // Cancelling and an unreadable file both end here without a message.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray list = TextLengthList(file.readAll());
    const QString target = ProgramDirectory + TextLengthFile;
    if (!WriteFileAtomically(target.toStdString(), list.toStdString())) {
        Dialogs::ShowMessage(GlobalFkt->MsgDateiError + " " + target);
    }
}
