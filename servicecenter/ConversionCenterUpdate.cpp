#include "common/Cp1252.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"
#include "servicecenter/update/UpdateFile.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

#include <optional>

void TFormConversion_Center::Datei1Click(QObject* sender) {
    const auto* entry = qobject_cast<const QAction*>(sender);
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
    host_.MarkConfigurationModified();
    file->ApplyTo(host_.WorkingConfiguration(), host_.WorkingOptions());
    host_.ReloadActiveFrame();
    return true;
}
