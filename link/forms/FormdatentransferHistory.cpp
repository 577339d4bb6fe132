// The data transfer window's lists: the recent numbers and addresses of a way, and the serial
// ports with the descriptions the user gave them.
#include "link/forms/Formdatentransfer.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/ini/IniCache.h"
#include "link/forms/LinkWindowHost.h"
#include "model/FieldText.h"
#include "shell/Forminiedit.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QListWidget>
#include <QRadioButton>

#include <filesystem>

namespace {

constexpr const char* DialledHistoryFile = "ISDNListe.ini";
constexpr const char* TcpHistoryFile = "TCPIPLISTE.ini";
constexpr const char* DescriptionSection = "COM Bezeichner";
constexpr const char* DescriptionPrefix = "Bez";
// Stands for a missing key when the settings are read; a stored "**" counts as no description too.
constexpr const char* NoDescription = "**";

QString FieldText(std::span<const char> field) {
    return QString::fromStdString(Cp1252ToUtf8(std::string(TextOf(field))));
}

// A file that cannot be read gives the same empty list as an empty one, so callers need no check
// of their own. Blank lines are dropped, and lines may end in CR LF or LF alone.
QStringList ReadLines(const std::filesystem::path& path) {
    std::string bytes;
    QStringList lines;
    if (!ReadWholeFile(path, bytes)) {
        return lines;
    }
    for (QString line : QString::fromStdString(Cp1252ToUtf8(bytes)).split('\n')) {
        line.remove('\r');
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

QStringList ListEntries(const QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->item(i)->text();
    }
    return entries;
}

// The port name padded to the column its length gives, then the description in brackets.
QString DescribedPort(const QString& port, const QString& description) {
    // The bracket follows the padding: "COM1" is filled to 9 characters, so five spaces come
    // before it, and "COM10" to 8, so three. ShowComPortNames and the other port methods get the
    // bare name back by cutting at the first space.
    const int width = port.size() == 4 ? 9 : port.size() == 5 ? 8 : 7;
    return port.left(7).leftJustified(width, ' ') + "(" + description + ")";
}

} // namespace

QString TFormDatTransfer::HistoryFile() const {
    if (DialledWay()) {
        // The file name is appended directly, so ProgramDirectory has to end in a separator.
        return main_.ProgramDirectory + DialledHistoryFile;
    }
    return TcpOrRelayWay() ? main_.ProgramDirectory + TcpHistoryFile : QString();
}

// The IP path's device address and its first port, "" when the address is 0.0.0.0.
QString TFormDatTransfer::ConfigurationAddress() const {
    const IpPathBlock& ip = main_.WorkingImage.IpPathBlock;
    const auto& a = ip.WanAddress1;
    // Callers take the empty result as "no address configured". The result holds the address
    // alone; they add the port themselves.
    if (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0) {
        return {};
    }
    return QString("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

// The customer's two remote-access numbers, the remote-access number first.
QStringList TFormDatTransfer::ConfigurationEntries() const {
    const CustomerRecord& customer = main_.WorkingOptionBlock.CustomerRecord;
    QStringList entries;
    for (const QString& number :
         {FieldText(customer.RemoteAccessNumber), FieldText(customer.RemoteAccessNumber2)}) {
        if (!number.isEmpty()) {
            entries << number;
        }
    }
    return entries;
}

QString TFormDatTransfer::CurrentEntry() const {
    return TcpOrRelayWay() ? EditRufNr->text() + ":" + EditIp5->text() : EditRufNr->text();
}

// Fills the list from the way's file, then puts the configuration's own entries on top if that
// option is on. Serial and USB have no file, so their list starts empty.
void TFormDatTransfer::LoadNumberHistory() {
    AuswListe->clear();
    const QString file = HistoryFile();
    if (!file.isEmpty()) {
        const QStringList lines = ReadLines(file.toStdString());
        AuswListe->addItems(lines);
        if (lines.isEmpty()) {
            EditRufNr->clear();
        }
    }
    if (main_.NumbersFromConfiguration) {
        if (!TcpOrRelayWay()) {
            const QStringList own = ConfigurationEntries();
            // Inserted as a block at row 0, so the remote-access number, if set, becomes the top
            // entry and goes into the number field.
            AuswListe->insertItems(0, own);
            if (AuswListe->count() > 0 && !AuswListe->item(0)->text().isEmpty()) {
                EditRufNr->setText(AuswListe->item(0)->text());
            } else {
                EditRufNr->clear();
            }
            return;
        }
        const QString address = ConfigurationAddress();
        if (!address.isEmpty()) {
            const IpPathBlock& ip = main_.WorkingImage.IpPathBlock;
            int port = 0;
            // The first port that is not zero wins: with TcpRPort 0 and TcpGmaRPort 4001 the port
            // is 4001. If all three are zero it stays 0.
            for (const std::int32_t field : {ip.TcpRPort, ip.TcpGmaRPort, ip.TcpSerialRPort}) {
                if (port == 0) {
                    port = field;
                }
            }
            EditRufNr->setText(address);
            EditIp5->setText(QString::number(port));
            AuswListe->insertItem(0, address + ":" + QString::number(port));
            return;
        }
        if (AuswListe->count() > 0 && !AuswListe->item(0)->text().isEmpty()) {
            AuswListe->setCurrentRow(0);
        }
    } else {
        if (AuswListe->count() == 0) {
            return;
        }
        AuswListe->setCurrentRow(0);
    }
    // Carries the selected top entry into the entry fields and hides the list; without a current
    // row it does nothing.
    AuswListeClick();
}

void TFormDatTransfer::AuswListeClick() {
    const QListWidgetItem* item = AuswListe->currentItem();
    if (!item || AuswListe->currentRow() < 0) {
        return;
    }
    const QString entry = item->text();
    if (TcpOrRelayWay()) {
        const qsizetype colon = entry.lastIndexOf(':');
        EditRufNr->setText(colon < 0 ? entry : entry.left(colon));
        EditIp5->setText(colon < 0 ? QString() : entry.mid(colon + 1));
    } else {
        EditRufNr->setText(entry);
    }
    AuswListe->setVisible(false);
}

// Moves the current entry to the top of the recent ones, writes the file and refills the list. A
// number that already heads the list changes nothing.
void TFormDatTransfer::SaveNumberHistory() {
    QStringList entries = ListEntries(AuswListe);
    if (!entries.isEmpty() && entries.first() == EditRufNr->text()) {
        return;
    }
    const bool tcp = TcpOrRelayWay();
    const QString current = CurrentEntry();
    QString remembered;
    if (main_.NumbersFromConfiguration) {
        const QStringList numbers = ConfigurationEntries();
        const QString address = ConfigurationAddress();
        const QString own = address + ":" + QString::number(main_.WorkingImage.IpPathBlock.TcpRPort);
        if (tcp ? (!address.isEmpty() && current == own) : numbers.contains(EditRufNr->text())) {
            return;
        }
        // Has to be read before the list is cleared below, which loses the current row.
        remembered = AuswListe->currentRow() >= 0 ? AuswListe->currentItem()->text() : EditRufNr->text();
        // LoadNumberHistory mixed the configuration's entries into the list. They are taken out
        // here, or they would be written to the file and appear twice after the next load.
        entries.removeIf([&](const QString& entry) {
            return numbers.contains(entry) || (!address.isEmpty() && (entry == own || entry == address));
        });
    }
    // A lone ":" is what CurrentEntry gives for TCP and relay when both fields are empty.
    if (!current.isEmpty() && current != ":") {
        entries.prepend(current);
        // Drops the older copy of the entry just put in front: with B entered, A, B, C becomes B,
        // A, B, C and then B, A, C. It runs backwards so that a removal does not shift entries
        // still to be checked, and stops at 1 to keep the new one.
        for (qsizetype i = std::min<qsizetype>(4, entries.size() - 1); i >= 1; --i) {
            if (entries[i] == current) {
                entries.removeAt(i);
            }
        }
        // Five other entries plus the new one make six; the last, at index 5, goes.
        while (entries.size() > HistoryCount) {
            entries.removeAt(HistoryCount);
        }
    }
    const QString file = HistoryFile();
    if (!file.isEmpty()) {
        // The last line gets its line end too, and an empty list writes an empty file.
        const QString text = entries.isEmpty() ? QString() : entries.join("\r\n") + "\r\n";
        WriteFileAtomically(file.toStdString(), Utf8ToCp1252(text.toStdString()));
    }
    AuswListe->clear();
    AuswListe->addItems(entries);
    if (main_.NumbersFromConfiguration) {
        // Reads back the file just written, so the write has to come first. The load puts the
        // configuration's entry into the fields, hence the search for the remembered one
        // afterwards.
        LoadNumberHistory();
        const QList<QListWidgetItem*> found = AuswListe->findItems(remembered, Qt::MatchExactly);
        if (!found.isEmpty()) {
            AuswListe->setCurrentItem(found.first());
            AuswListeClick();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Serial ports

void TFormDatTransfer::ShowComPortNames(int index) {
    const auto ini = IniCache::Get(main_.SettingsFilePath());
    QStringList entries;
    for (int i = 0; i < ComboBoxSerielle->count(); ++i) {
        // The names come from the box itself. Cutting at the first space lets this run again on
        // entries that already carry a description.
        const QString port = ComboBoxSerielle->itemText(i).section(' ', 0, 0);
        const QString description = QString::fromStdString(
            ini->ReadString(DescriptionSection, (DescriptionPrefix + port).toStdString(), NoDescription));
        entries << (description.isEmpty() || description == NoDescription ? port
                                                                          : DescribedPort(port, description));
    }
    ComboBoxSerielle->SetItems(entries);
    // The index refers to the new entries, which keep the order of the old ones, so the same port
    // stays selected.
    ComboBoxSerielle->SetItemIndex(index);
}

void TFormDatTransfer::ComboBoxSerielleChange() {
    IniFile ini(main_.SettingsFilePath());
    // Only the port name is stored, so a changed description does not affect the saved choice.
    ini.WriteString("COM", "ComPort", ComboBoxSerielle->Text().section(' ', 0, 0).toStdString());
}

void TFormDatTransfer::ButtonEditIniClick() {
    const QString port = ComboBoxSerielle->Text().section(' ', 0, 0);
    // The key is built as in ShowComPortNames, "BezCOM1" for COM1, so the edited text is the one
    // shown there.
    TFormIni_Edit editor(this, DescriptionSection, DescriptionPrefix + port);
    editor.exec();
    // Runs however the dialog was closed and rebuilds all entries, keeping the selection.
    ShowComPortNames(ComboBoxSerielle->ItemIndex());
}
