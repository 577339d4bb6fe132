/*
 * Lets the user pick one of the debug entries that a settings file holds for the device's type and
 * switches it on by a session command. The constructor reads the file once; from then on the combo
 * box and Entries run in parallel, and the list position is the link between them. Activating
 * checks the entry, sends it and stores its position, which the next dialog selects again. The two
 * buttons hide the dialog and do not destroy it.
 */
#include "service/Formhlpdskdbg.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "platform/dialogs/Dialogs.h"
#include "service/Framehlpdsk.h"
#include "service/ServiceViewHost.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

constexpr int ActionDebug = 23;
constexpr int HelpContextDebug = 4;
// Types 0 to 11 get entries from the file; for any other the list holds just the item for switched
// off.
constexpr int LastConfigType = 11;
// Names the section with the stored selection and, with a number behind it, the entries: Debug1 to
// Debug100.
const std::string Section = "Debug";

// A decimal number; any other text counts as 0.
int DecimalOf(const std::string& text) {
    bool ok = false;
    // Blanks around the number are allowed, but "0x10", "12a" or a value too large for an int give
    // 0.
    const int value = QString::fromStdString(text).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString ReplaceFirst(QString text, const QString& placeholder, const QString& replacement) {
    // One occurrence is replaced: "%1/%1" with "A" becomes "A/%1". A text without the placeholder
    // comes back unchanged.
    const qsizetype at = text.indexOf(placeholder);
    return at < 0 ? text : text.replace(at, placeholder.size(), replacement);
}

} // namespace

TFormHlpdskDbg::TFormHlpdskDbg(TFrame_HlpDsk& owner, const QString& deviceType, const QString& path1,
                               const QString& path2)
    : QDialog(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      console_(owner) {
    setObjectName("FormHlpdskDbg");
    ServiceViewHost& host = console_.Host();
    // Change tracking is off while the controls are filled, so that this does not count as the
    // user's change; it is switched on again at the end of the constructor.
    host.SetChangeTracking(false);
    host.SetHelpContext(HelpContextDebug);
    Path1Text = path1;
    Path2Text = path2;
    // The type and both path texts have to be set before ReadEntries, which filters by the one and
    // inserts the others into the names. A type that is not a number counts as 0.
    DeviceType = DecimalOf(deviceType.toStdString());

    const LanguageTexts texts(console_.LanguageFile().toStdString());
    const auto text = [&texts](const char* key) {
        return QString::fromStdString(texts.Text("FrameHlpDskDbg", key));
    };
    setFixedSize(366, 159);
    setWindowTitle(text("CaptionDebug"));
    auto* label = new QLabel(text("LabelDebug"), this);
    label->setObjectName("LabelDebug");
    label->move(16, 16);
    label->adjustSize();
    CoBoxDebug = new QComboBox(this);
    CoBoxDebug->setObjectName("CoBoxDebug");
    CoBoxDebug->setGeometry(16, 48, 333, 22);
    ButtonAktivieren = new QPushButton(text("ButtonAktivieren"), this);
    ButtonAktivieren->setObjectName("ButtonAktivieren");
    ButtonAktivieren->setGeometry(16, 122, 100, 25);
    ButtonAbbruch = new QPushButton(text("ButtonAbbruch"), this);
    ButtonAbbruch->setObjectName("ButtonAbbruch");
    ButtonAbbruch->setGeometry(122, 122, 100, 25);
    connect(ButtonAktivieren, &QPushButton::clicked, this, &TFormHlpdskDbg::ButtonAktivierenClick);
    connect(ButtonAbbruch, &QPushButton::clicked, this, &TFormHlpdskDbg::ButtonAbbruchClick);

    // This item takes position 0, so the entries from the file start at 1.
    CoBoxDebug->addItem(text("LabelAbgeschaltet"));
    Entries[0] = {};
    ReadEntries();
    SelectStoredEntry();
    host.SetChangeTracking(true);
    const QWidget* main = owner.window();
    move(main->geometry().center() - rect().center());
}

QString TFormHlpdskDbg::SettingsPath() const {
    return console_.Host().ProgramFolder() + FileName;
}

// The types are whole numbers separated by anything that is not a digit; "A" names every type.
bool TFormHlpdskDbg::AppliesToType(const QString& types, int type) {
    if (types.contains('A')) {
        return true;
    }
    static const QRegularExpression separators("[^0-9]+");
    // Numbers are compared whole: "1,3;11" names the types 1, 3 and 11, while "11" alone does not
    // name type 1.
    for (const QString& number : types.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        // A number too large for an int converts to 0 with ok false; without the test of ok it
        // would match type 0.
        if (number.toInt(&ok, 10) == type && ok) {
            return true;
        }
    }
    return false;
}

void TFormHlpdskDbg::ReadEntries() {
    if (DeviceType < 0 || DeviceType > LastConfigType) {
        return;
    }
    const IniFile ini(SettingsPath().toStdString());
    int position = 0;
    for (int k = 1; k <= EntryCount; ++k) {
        const std::string section = Section + std::to_string(k);
        // A section without Typen counts as "A" and so applies to every type.
        if (!AppliesToType(QString::fromStdString(ini.ReadString(section, "Typen", "A")), DeviceType)) {
            continue;
        }
        QString name = QString::fromStdString(ini.ReadString(section, "Name", "**"));
        name = ReplaceFirst(ReplaceFirst(name, "%1", Path1Text), "%2", Path2Text);
        // An absent name reads as "**"; such a section and one with an empty name get no list
        // item.
        if (name.isEmpty() || name == "**") {
            continue;
        }
        // Counts the items shown, not the sections read: if only Debug1 and Debug4 fit, they get
        // positions 1 and 2. At most 100 are reached, and Entries has 101 places.
        ++position;
        CoBoxDebug->addItem(name);
        Entries[static_cast<std::size_t>(position)] = {DecimalOf(ini.ReadString(section, "Modul", "0")),
                                                      DecimalOf(ini.ReadString(section, "Maske", "1"))};
    }
}

void TFormHlpdskDbg::SelectStoredEntry() {
    const IniFile ini(SettingsPath().toStdString());
    const int stored = DecimalOf(ini.ReadString(Section, "Aktiv", "0"));
    // A stored position beyond the present list selects nothing, and ButtonAktivierenClick then
    // returns without effect.
    CoBoxDebug->setCurrentIndex(stored >= 0 && stored < CoBoxDebug->count() ? stored : -1);
}

void TFormHlpdskDbg::ButtonAktivierenClick() {
    const int position = CoBoxDebug->currentIndex();
    if (position < 0) {
        return;
    }
    const Entry& entry = Entries[static_cast<std::size_t>(position)];
    // Position 0 skips both checks: its record holds module 0 and mask 0, and just these are sent
    // to switch the trace off.
    if (position != 0) {
        if (entry.Module == 0) {
            Dialogs::Message(this, "Kein Modul angegeben", windowTitle(), MsgButtons::Plain, MsgIcon::None);
            return;
        }
        if (entry.Mask == 0) {
            Dialogs::Message(this, "Kein Debug-Maske angegeben", windowTitle(), MsgButtons::Plain, MsgIcon::None);
            return;
        }
    }
    // The module goes out as its low byte, so 300 would be sent as 44; the mask travels as decimal
    // text.
    console_.Host().SessionCommand(ActionDebug, entry.Module & 0xFF, 0, {QString::number(entry.Mask), {}, {}, {}, {}});
    // What is stored is the list position, not the section's number, so it names the same entry
    // only as long as the file yields the same list for the type.
    IniFile(SettingsPath().toStdString()).WriteString(Section, "Aktiv", std::to_string(position));
    hide();
}

void TFormHlpdskDbg::ButtonAbbruchClick() {
    hide();
}

void TFormHlpdskDbg::FormHelp() {
    console_.Host().ShowHelp();
}

void TFormHlpdskDbg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        FormHelp();
        event->accept();
        return;
    }
    // Other keys keep their usual effect in a dialog, such as Escape.
    QDialog::keyPressEvent(event);
}
