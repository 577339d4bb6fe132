// Arbitrary service reply records shown by the real service view on the main window, as a session
// hands them on. Input: the device's configuration type, firmware version (major, minor byte), sub
// type and the service tree node to select; then records, each a length byte and that many bytes.
// A record's first byte is its reply type, dispatched as the session does; type 11 stands for the
// option text of the data-access read. After the records the selected node's panel (with the board
// line display) and both path detail panels are drawn. The view and the main window live across
// inputs, as the main window keeps its view across sessions.
#include "link/ManualSessionClock.h"
#include "link/proto/Geraetebefehle.h"
#include "platform/dialogs/Dialogs.h"
#include "service/Framehlpdsk.h"
#include "service/replies/DestinationRecord.h"
#include "service/replies/OptionTextRecord.h"
#include "service/replies/SystemInfoRecord.h"
#include "service/replies/SystemStatusRecord.h"
#include "service/replies/TextRecord.h"
#include "shell/Main.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>

namespace {

namespace G = Geraetebefehle;
namespace R = ServiceReplies;

constexpr std::size_t HeaderSize = 5;
constexpr int ConfigTypes = 12; // the session refuses a device of another type
constexpr int DataAccessVersion = 424;
constexpr std::uint8_t OptionTextKind = 11;

struct World {
    explicit World(const std::filesystem::path& folder) : Folder(folder) {
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt",
                                   Folder / "KorvelNG.txt");
        Form = std::make_unique<TMainForm>(QString::fromStdString(Folder.string()), QString());
        Form->show();
        Frame = new TFrame_HlpDsk(*Form, Form->centralWidget(), &Clock);
        Form->HelpdeskFrame = Frame;
        Form->ServiceViewWindow = Frame;
        Frame->show();
    }

    std::filesystem::path Folder;
    ManualSessionClock Clock;
    ScriptedDialogs Dialogs;
    std::unique_ptr<TMainForm> Form;
    TFrame_HlpDsk* Frame = nullptr;
};

World* gWorld = nullptr;

struct Device {
    int ConfigType;
    int Version;
    QString VersionText;
    int SubType;
};

void Dispatch(TFrame_HlpDsk& view, const Device& device, std::span<const std::uint8_t> payload) {
    switch (payload[0]) {
    case G::HD_SYSTEM_INFO:
        if (const R::SystemInfoRecord record = R::SystemInfoRecord::Decode(payload); record.Valid) {
            view.ShowSystemInfo(record, device.ConfigType, device.VersionText,
                                QString::number(device.Version), device.SubType);
        } else {
            view.EnableCommands(false);
            view.RestoreCaption();
        }
        break;
    case G::HD_TEXT:
        view.ShowText(R::TextRecord::Decode(payload));
        break;
    case G::HD_STATUS_SYSTEM:
        view.ShowSystemStatus(R::SystemStatusRecord::Decode(payload));
        break;
    case G::HD_STATUS_GER:
    case G::HD_KONFIG_IO:
    case G::HD_KONFIG_IO_BER:
        if (payload[0] == G::HD_KONFIG_IO && payload.size() <= 73) {
            view.SetRecordFormat(device.Version + 1);
        }
        view.ShowDeviceIo(payload, payload[0]);
        break;
    case G::HD_KONFIG_ZIELE:
        view.ShowDestinationConfig(R::DestinationRecord::Decode(payload));
        break;
    case G::HD_SYSCHK_RESP:
        view.ShowSystemCheckResult(payload);
        break;
    case G::HD_INBCHK_RESP:
        view.ShowCommissioningResult(payload);
        break;
    case G::HD_STATUS_IPDEV:
        view.ShowIpDeviceStatus(payload);
        break;
    case OptionTextKind:
        if (device.Version >= DataAccessVersion) {
            view.ShowDataAccessInfo(R::OptionTextRecord::Decode(payload.subspan(1)));
        }
        break;
    default:
        break;
    }
}

// The node at `wanted` in tree order becomes current, which draws its panel as a click does; the
// current node's panel is drawn again when it stays.
void SelectNode(TMainForm& form, int wanted) {
    QTreeWidget& tree = *form.TreeViewHlpdsk;
    QTreeWidgetItem* node = tree.topLevelItemCount() ? tree.topLevelItem(0) : nullptr;
    for (int index = 0; node && index < wanted; ++index) {
        node = tree.itemBelow(node);
    }
    if (node && node != tree.currentItem()) {
        tree.setCurrentItem(node);
    } else {
        form.RefreshServiceNode();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The window and the application stay to the end: Qt's own statics may be gone before an exit
    // handler could delete them. The folder goes at exit.
    const std::filesystem::path folder = MakeFuzzTempFolder();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    new QApplication(*argc, *argv);
    gWorld = new World(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderSize) {
        return 0;
    }
    TFrame_HlpDsk& view = *gWorld->Frame;
    const int major = data[1];
    const int minor = data[2];
    const Device device{data[0] % ConfigTypes, major * 100 + minor,
                        QString("V%1.%2").arg(major).arg(minor, 2, 10, QChar('0')), data[3]};
    view.ResetView();
    for (std::size_t at = HeaderSize; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        if (length > 0) {
            Dispatch(view, device, std::span(data + at + 1, length));
        }
        at += 1 + length;
    }
    SelectNode(*gWorld->Form, data[4]);
    view.ShowPathDetails(1);
    view.ShowPathDetails(2);
    view.ButtonIpParaCloseClick();
    for (TFormErrorMsgTxt* window : std::exchange(view.MessageWindows, {})) {
        delete window;
    }
    gWorld->Dialogs.Clear();
    QCoreApplication::sendPostedEvents();
    return 0;
}
