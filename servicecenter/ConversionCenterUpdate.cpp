/*
 * Applies a chosen update file to the host's working configuration and options. A menu pick writes
 * the file name into the update column of the cursor row; the button reads it back from there,
 * asks the user and passes it to ApplyUpdateFile. That method changes the working data in place
 * and compares it with copies taken beforehand, to find newly named targets and to see whether
 * anything changed. Names are held in the table as Windows-1252, so they are converted on the way
 * in and out.
 */
#include "common/Cp1252.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"
#include "servicecenter/update/UpdateFile.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t UpdateTargetCount = 4;

// The path entry and kind the targets page gives a target while it has no name; a target that an
// update file names takes them, as one named on the page does.
void TakeNewTargetChoices(NslTargetEntry& target, std::size_t index, const ConfigImage& image, bool alarmBox,
                          bool gof) {
    const int type = image.SystemTypeWords.ConfigType;
    const int subType = image.SystemTypeWords.ConfigSubType;
    // With subtype 3 the first two targets get opposite entries: index 0 takes 1 and index 1 takes
    // 0. Later targets use the general rule below, where type 3 with subtype 5 and no alarm box
    // gives 2.
    if (subType == 3 && index <= 1) {
        target.PathSelect = index == 0 ? 1 : 0;
        return; // the kinds of these two follow the path lists of the page
    }
    target.PathSelect = type == 3 && !alarmBox ? (subType == 5 ? 2 : 1) : 0;
    if (!gof) {
        target.TargetKind = type >= 4 && type <= 6 ? NslKindWopan : NslKindVds;
    }
}

} // namespace

void TFormConversion_Center::Datei1Click(QObject* sender) {
    const auto* entry = qobject_cast<const QAction*>(sender);
    // Only an action of this menu is accepted, so a null or foreign sender leaves the row
    // untouched.
    if (!entry || !PopupMenuUpdate->actions().contains(entry)) {
        return;
    }
    TableConVer.Edit();
    TableConVer.SetValue(ColUpdate, Utf8ToCp1252(entry->text().toStdString()));
    ShowCursorRow();
}

void TFormConversion_Center::ButtonUpdateClick() {
    if (RefuseDuplicatePaths()) {
        return;
    }
    const QString name = QString::fromStdString(Cp1252ToUtf8(TableConVer.Value(ColUpdate)));
    if (name.isEmpty()) {
        Dialogs::Message(this, Text("MsgNoFileUpdate"), windowTitle(), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    // A cancelled question ends quietly: the && reaches the warning only when a confirmed update
    // could not be applied.
    if (Confirm(Text("MsgCfgUpdate")) && !ApplyUpdateFile(name)) {
        Dialogs::Message(this, NoUpdateFileText(name), windowTitle(), MsgButtons::Ok, MsgIcon::Warning);
    }
}

QString TFormConversion_Center::NoUpdateFileText(const QString& name) const {
    return Text("MsgNoFileUpdate") + ": " + name;
}

bool TFormConversion_Center::ApplyUpdateFile(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    const std::optional<UpdateFile> file =
        UpdateFile::Open(host_.ProgramFolder().toStdString(), name.toStdString());
    if (!file) {
        return false;
    }
    Trace("ConvTool Update laden: " + name);
    ConfigImage& image = host_.WorkingConfiguration();
    OptionBlock& options = host_.WorkingOptions();
    // Both copies must be taken before ApplyTo, because image and options refer to the host's live
    // data and are overwritten there.
    const auto imageBefore = std::make_unique<ConfigImage>(image);
    const auto optionsBefore = std::make_unique<OptionBlock>(options);
    file->ApplyTo(image, options);
    for (std::size_t t = 0; t < UpdateTargetCount; ++t) {
        NslTargetEntry& target = image.NslTargetTable[t];
        // A target that already had a name keeps all that the file set. Only one that was unnamed
        // before is either put back or given the choices of a new target.
        if (!TextOf(imageBefore->NslTargetTable[t].Name).empty()) {
            continue;
        }
        if (TextOf(target.Name).empty()) {
            // Not a target of the configuration: what the file set for it does not count.
            target = imageBefore->NslTargetTable[t];
        } else {
            TakeNewTargetChoices(target, t, image, host_.AlarmBoxMode(), host_.GofDeviceFlag());
        }
    }
    ReportUnappliedKeys(file->KeysOfUnnamedTargets(image));
    // The comparison is by bytes, so a file that sets only values already present leaves the
    // configuration unmarked. The frame is reloaded either way.
    if (std::memcmp(&image, imageBefore.get(), sizeof image) != 0 ||
        std::memcmp(&options, optionsBefore.get(), sizeof options) != 0) {
        host_.MarkConfigurationModified();
    }
    host_.ReloadActiveFrame();
    return true;
}

void TFormConversion_Center::ReportUnappliedKeys(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return;
    }
    QStringList names;
    for (const std::string& key : keys) {
        names << QString::fromStdString(key);
    }
    const QString text = Text("MsgUpdateNotApplied") + " " + names.join(", ");
    Trace(text);
    ShowInfo(text);
    // Outside a batch the user is told at once.
    if (!ReadMode() && !linkInUse_) {
        ShowBox(text);
    }
}
