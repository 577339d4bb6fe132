#include "report/writer/ReportWriter.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "model/FieldText.h"

namespace {

constexpr const char* ServerNameDefault = "--";

// Settings keys of the server names; entry 1 is the GSM path name instead.
constexpr std::array<const char*, ReportWriter::ServerNameCount> ServerNameKeys{
    "None", nullptr, "ServTxt2", "ServTxt1", "ServTxt3", "ServTxt4", "ServTxt5"};

bool HasPstnPath(std::int32_t configType) { return configType >= 4 && configType <= 6; }

} // namespace

std::string ReportWriter::KeyText(const char* section, std::span<const char* const> keys, std::int64_t value) const {
    if (value < 0 || static_cast<std::size_t>(value) >= keys.size()) {
        return LanguageTexts::Missing;
    }
    return Text(section, keys[static_cast<std::size_t>(value)]);
}

std::string ReportWriter::DottedAddress(const std::uint8_t (&address)[4]) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
           std::to_string(address[3]);
}

void ReportWriter::BuildReportServerNames() {
    const char* section = HasPstnPath(image_->SystemTypeWords.ConfigType) ? "ServerPstn" : "Server";
    for (std::size_t i = 0; i < ServerNameCount; ++i) {
        if (ServerNameKeys[i] == nullptr) {
            reportServerNames_[i] = Text("MainForm", "QXTYP_GSM", ServerNameDefault);
        } else if (input_.Settings != nullptr) {
            reportServerNames_[i] =
                Utf8ToCp1252(input_.Settings->ReadString(section, ServerNameKeys[i], ServerNameDefault));
        } else {
            reportServerNames_[i] = ServerNameDefault;
        }
    }
}
