// korvel-cfg: the configuration codec and the new-configuration build without the GUI.

#include "codec/AnnouncementTable.h"
#include "codec/ConfigFile.h"
#include "codec/ConfigReaders.h"
#include "codec/ConfigurationSave.h"
#include "codec/Dynaspeicherfkt.h"
#include "common/Conversions.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/ImageDefaults.h"
#include "model/NewConfiguration.h"
#include "tools/korvel-cfg/ToolSettings.h"

#include <algorithm>
#include <cstdlib>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ExitRefused is for a file that could not be read or saved; ExitUsage also covers a missing or
// faulty settings file and a missing language file. ReadAnyFormat returns these codes too, so its
// callers can pass them straight on.
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

// The messages the codec has shown on standard error; a refusal does not repeat one of them.
std::vector<std::string> gShownMessages;

// The shipped program files: the language file, the SMS format file.
const fs::path ShippedDirectory = KORVEL_RESOURCE_DIR;

// This text is kept by hand: a change to the Commands table or its options has to be repeated
// here.
constexpr const char* Usage =
    "usage: korvel-cfg new --type N [--subtype S] [--family F] [--ini FILE] [--lang FILE] OUT\n"
    "       korvel-cfg read [--ini FILE] [--lang FILE] IN\n"
    "       korvel-cfg version [--lang FILE] IN\n"
    "       korvel-cfg copy [--image] [--family QXA|QXL|VQX] [--ini FILE] [--lang FILE] IN OUT\n"
    "read and copy take every format the Open command takes; copy writes the current format and needs\n"
    "--family for an imported file without a device family.\n";

// The transparent comparison lets Value look up a string_view without building a string. A flag is
// stored with an empty value, so its presence is what counts.
struct Arguments {
    std::map<std::string, std::string, std::less<>> Values; // option name (without "--") to value
    std::vector<std::string> Files;
};

// What one command works on: the image and options, the settings and texts, and the messages the
// codec has shown.
class Session {
public:
    // The codec works in a private program folder with a copy of the shipped SMS format file, so
    // formats it learns from a file never change the shipped one.
    Session(const ToolSettings& settings, const fs::path& languageFile)
        : Settings(settings), Texts(languageFile), image_(std::make_unique<ConfigImage>()),
          options_(std::make_unique<OptionBlock>()), folder_(MakePrivateFolder()) {}
    ~Session() {
        // The error_code form is used because a failed removal must not throw out of a destructor.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    CodecContext Context() {
        // Each context refers to the session's one image and option block. That is how data read
        // through one context is written through another in Save, and why a context must not
        // outlive its session.
        CodecContext context{.Image = *image_, .Options = *options_, .Settings = Settings.Codec};
        context.Texts = &Texts;
        context.ShowMessage = [](const CodecMessage& message) {
            // The described text is recorded as well as printed, so that Refused can recognise a
            // message already shown.
            gShownMessages.push_back(Describe(message));
            std::cerr << gShownMessages.back() << '\n';
        };
        context.ProgramDirectory = folder_;
        return context;
    }
    ConfigImage& Image() { return *image_; }
    OptionBlock& Options() { return *options_; }

    // The announcement names the configuration uses, numbered as the save command numbers them.
    std::vector<std::string> UsedAnnouncementNames() const {
        AnnouncementTable announcements;
        announcements.CollectNames(*image_, *options_);
        return announcements.Names();
    }

    // The save command's writer.
    bool Save(const fs::path& path, SaveForm form, std::span<const std::string> names,
              std::optional<std::uint32_t> timeStamp) {
        // The names and the time stamp go into a fresh context before the codec is built on it.
        // The names are only a view, so the caller's vector must live until the save is done.
        CodecContext context = Context();
        context.AnnouncementNames = names;
        if (timeStamp) {
            // The stamp is copied into the function, which therefore does not depend on the
            // parameter. Without a stamp the context's own time source stays in place.
            context.TimeStamp = [stamp = *timeStamp] { return stamp; };
        }
        Dyna_Speicher_Fkt codec(context);
        return SaveConfiguration(codec, context, path, form);
    }

    static std::string Describe(const CodecMessage& message) {
        // Gives "Allg.MsgCfgError: text" for a message with a key and the bare text otherwise.
        // Printing and the comparison in Refused both use this form; if they differed, a reason
        // would appear twice.
        return message.Key.empty() ? message.Text : message.Section + "." + message.Key + ": " + message.Text;
    }

    const ToolSettings Settings;
    const LanguageTexts Texts;

private:
    static fs::path MakePrivateFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvel-cfg-XXXXXX").string();
        // mkdtemp replaces the six X in place, so the pattern must be a writable string;
        // afterwards it holds the path of the new folder.
        const fs::path folder = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        std::error_code ec;
        fs::copy_file(ShippedDirectory / "KorvelNG.fmt", folder / "KorvelNG.fmt", ec);
        return folder;
    }

    std::unique_ptr<ConfigImage> image_;
    std::unique_ptr<OptionBlock> options_;
    fs::path folder_;
};

// 0x0610 reads "6.10".
std::string VersionText(int version) {
    std::string text = HexByteToText(static_cast<std::uint32_t>(version));
    // The dot goes before the last two digits, "610" becoming "6.10". The text must have at least
    // two characters, or the position would wrap around and insert would throw.
    text.insert(text.size() - 2, ".");
    return text;
}

// The reason goes to standard error once: not again when the codec has shown it.
int Refused(const std::optional<CodecMessage>& message) {
    // A codec that failed without leaving a message still gives the user a line.
    const std::string reason = message ? Session::Describe(*message) : "refused";
    if (std::ranges::find(gShownMessages, reason) == gShownMessages.end()) {
        std::cerr << reason << '\n';
    }
    return ExitRefused;
}

int UsageError(const std::string& message) {
    std::cerr << "korvel-cfg: " << message << '\n' << Usage;
    return ExitUsage;
}

std::optional<int> Decimal(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "", "+5", " 5", "5x" and an overflowing value give nothing.
    // "-3" is accepted, so callers check the range themselves.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> Value(const Arguments& arguments, std::string_view name) {
    const auto found = arguments.Values.find(name);
    // An option that was not given differs from one with an empty value: only the first gives
    // nothing.
    return found == arguments.Values.end() ? std::nullopt : std::optional(found->second);
}

// The choices the new-configuration dialog collects, taken from the settings, the texts and the options.
std::optional<NewConfigurationChoice> ChoiceOf(const Arguments& arguments, const Session& session,
                                               std::string& error) {
    // A missing --type becomes an empty text, which Decimal rejects, so it gets the same message
    // as a bad one. The range is checked before the type is used for any lookup below.
    const std::optional<int> type = Decimal(Value(arguments, "type").value_or(""));
    if (!type || *type < 0 || *type >= ConfigFile::ConfigTypeCount) {
        error = "--type must be a configuration type 0-11";
        return std::nullopt;
    }
    const std::vector<int> ipTypes = OfferedIpTypes(*type);
    const std::optional<std::string> subtypeText = Value(arguments, "subtype");
    // Without --subtype the first offered IP type is taken, so the list must not be empty even for
    // a type that has no IP type to choose.
    const std::optional<int> subtype = subtypeText ? Decimal(*subtypeText) : ipTypes.front();
    // Tested before the membership check, so that a type without a choice gets this message and
    // not one about the offered values.
    if (subtypeText && !HasIpType(*type)) {
        error = "type " + std::to_string(*type) + " takes no --subtype";
        return std::nullopt;
    }
    if (!subtype || std::find(ipTypes.begin(), ipTypes.end(), *subtype) == ipTypes.end()) {
        error = "--subtype of type " + std::to_string(*type) + " must be one of the offered IP types";
        return std::nullopt;
    }
    const auto families = BoardFamilies(*type);
    const std::optional<std::string> family = Value(arguments, "family");
    if (family && std::find(families.begin(), families.end(), *family) == families.end()) {
        error = "--family " + *family + " is not offered for type " + std::to_string(*type);
        return std::nullopt;
    }

    const ToolSettings& settings = session.Settings;
    NewConfigurationChoice choice;
    choice.ConfigType = *type;
    choice.IpType = *subtype;
    choice.SpecialMode = settings.Codec.SpecialMode;
    choice.AlarmBoxMode = settings.Codec.AlarmBoxMode;
    choice.Defaults = settings.Codec.DefaultSettings();
    // The texts and settings are UTF-8, while the configuration holds Windows-1252, so each string
    // is converted on its way into the choice.
    choice.SystemName = Utf8ToCp1252(session.Texts.Text("FormKndNeu", "KndUnbekannt"));
    choice.Password2 = Utf8ToCp1252(settings.Slot2Password);
    // Outside alarm box mode these fields keep the defaults of NewConfigurationChoice, even if the
    // settings file has other values.
    if (choice.AlarmBoxMode) {
        choice.AlarmBoxPort = settings.AlarmBoxPort;
        choice.AlarmBoxPortText = Utf8ToCp1252(session.Texts.Text("Ports", "StrPortBezAlarmBox"));
        choice.PasswordRetries = settings.PasswordRetries;
        choice.PasswordLockTime = settings.PasswordLockTime;
    }
    return choice;
}

int RunNew(const Arguments& arguments, Session& session) {
    std::string error;
    const std::optional<NewConfigurationChoice> choice = ChoiceOf(arguments, session, error);
    if (!choice) {
        return UsageError(error);
    }
    BuildNewConfiguration(session.Image(), session.Options(), *choice);
    // The names are collected from the image, so this must come after the build and before the
    // save.
    const std::vector<std::string> names = session.UsedAnnouncementNames();
    // Files[0] exists because Parse has checked the number of files. No time stamp is passed, so
    // the save takes the context's own.
    return session.Save(arguments.Files[0], SaveForm::ByPath, names, std::nullopt) ? ExitOk : ExitRefused;
}

CodecMessage FormatError(const CodecContext& context) {
    // Built like a codec message, so Refused describes it in the same form and can drop a
    // repetition.
    return {.Section = "Allg", .Key = "MsgCfgError", .Text = context.Texts->Text("Allg", "MsgCfgError")};
}

// Reads a file by the reader of its format version, as the Open command does; ExitOk when it was taken.
// `imported` tells whether an importer of an older format took it.
int ReadAnyFormat(const fs::path& file, CodecContext& context, bool& imported) {
    // The first pass only finds the version, where 0 means failure; a second object, chosen by
    // that version, then decodes the file into the context's image.
    Dyna_Speicher_Fkt probe(context);
    const int version = probe.ReadKonfigBin(file, Dyna_Speicher_Fkt::ModeVersion);
    if (version == 0) {
        // The codec's own reason is preferred; the general format error stands in when it left
        // none.
        return Refused(probe.LastMessage() ? probe.LastMessage() : FormatError(context));
    }
    const ConfigReaderRow& row = ConfigReaderOf(static_cast<std::uint16_t>(version));
    // Set before the reader runs, so the flag means something only when the result is ExitOk.
    imported = row.Kind == ConfigReaderKind::Importer;
    if (row.Kind == ConfigReaderKind::Current) {
        Dyna_Speicher_Fkt reader(context);
        return reader.ReadKonfigBin(file, Dyna_Speicher_Fkt::ModeDecode) != 0 ? ExitOk
                                                                             : Refused(reader.LastMessage());
    }
    // The version has a row but no importer to create, so the file is refused as a format error.
    if (row.Make == nullptr) {
        return Refused(FormatError(context));
    }
    const std::unique_ptr<ConfigImporter> importer = row.Make(context);
    // Importers report failure with 0 as the current reader does, and their last message gives the
    // reason.
    return importer->ReadFile(file, ConfigImporter::ModeDecode) != 0 ? ExitOk
                                                                    : Refused(importer->LastMessage());
}

int RunRead(const Arguments& arguments, Session& session) {
    CodecContext context = session.Context();
    bool imported = false;
    if (const int refused = ReadAnyFormat(arguments.Files[0], context, imported); refused != ExitOk) {
        return refused;
    }
    // The version printed is the one in the image after decoding, not the one the probe found.
    std::cout << VersionText(session.Image().ImageHeader.Version) << " ok\n";
    return ExitOk;
}

// The answer to the device-family question the Open command asks after an import.
std::optional<std::int32_t> FamilyCode(std::string_view name) {
    for (const DeviceFamilyChoice& family : DeviceFamilyChoices) {
        // The names must match exactly, including upper case.
        if (name == family.Name) {
            return family.Code;
        }
    }
    return std::nullopt;
}

int RunVersion(const Arguments& arguments, Session& session) {
    CodecContext context = session.Context();
    Dyna_Speicher_Fkt codec(context);
    // Only the version is read, so success here does not mean that the rest of the file can be
    // decoded.
    const int version = codec.ReadKonfigBin(arguments.Files[0], Dyna_Speicher_Fkt::ModeVersion);
    if (version == 0) {
        return Refused(codec.LastMessage());
    }
    std::cout << VersionText(version) << '\n';
    return ExitOk;
}

// A file of the current format keeps its own time stamp and announcement table, so a file the writer
// wrote comes out byte for byte. An imported file is given its device family as the Open command asks
// for it, its targets' link options as the Open command derives them, and the time of the copy.
int RunCopy(const Arguments& arguments, Session& session) {
    const std::optional<std::string> familyName = Value(arguments, "family");
    const std::optional<std::int32_t> family = familyName ? FamilyCode(*familyName) : std::nullopt;
    // Checked before the file is opened: a misspelt family is a usage error, whatever the input
    // file holds.
    if (familyName && !family) {
        return UsageError("--family must be QXA, QXL or VQX");
    }
    std::vector<std::string> names;
    CodecContext context = session.Context();
    // The context keeps a pointer to this local vector, which is passed on to Save after reading.
    // It must therefore be set before the read and outlive both steps.
    context.DeviceAnnouncementNames = &names;
    bool imported = false;
    if (const int refused = ReadAnyFormat(arguments.Files[0], context, imported); refused != ExitOk) {
        return refused;
    }
    // Taken from the image just read, so a copy of a current file keeps its stamp.
    std::optional<std::uint32_t> timeStamp = session.Image().SystemTypeWords.TimeStamp;
    if (imported) {
        OptionBlock& options = session.Options();
        // 0 stands for an unknown family. A family found in the file wins, and --family is used
        // only to fill the gap.
        if (options.DeviceFamily == 0) {
            if (!family) {
                return Refused(CodecMessage{.Section = "Allg", .Key = "MsgGeraeteFamilieFehlt",
                                            .Text = session.Texts.Text("Allg", "MsgGeraeteFamilieFehlt")});
            }
            options.DeviceFamily = *family;
        }
        DeriveNslTargetFlags(session.Image(), options);
        // Dropping the old stamp makes Save use the context's time source.
        timeStamp.reset();
    }
    // A flag has an empty value, so it is tested by presence.
    const SaveForm form = arguments.Values.contains("image") ? SaveForm::DeviceImage : SaveForm::ByPath;
    return session.Save(arguments.Files[1], form, names, timeStamp) ? ExitOk : ExitRefused;
}

// Parse enforces both the option names, written without "--", and the exact number of files. A Run
// function may therefore index Files up to FileCount - 1 without a check.
struct Command {
    std::string_view Name;
    std::size_t FileCount;
    std::vector<std::string_view> Options;
    int (*Run)(const Arguments&, Session&);
};

const Command Commands[] = {
    {"new", 1, {"type", "subtype", "family", "ini", "lang"}, RunNew},
    {"read", 1, {"ini", "lang"}, RunRead},
    {"version", 1, {"lang"}, RunVersion},
    {"copy", 2, {"image", "family", "ini", "lang"}, RunCopy},
};

// Options that stand alone; every other option takes the next argument as its value.
bool IsFlag(std::string_view option) {
    // A new option without a value must be added here as well as to its command; otherwise Parse
    // would take the next argument as its value.
    return option == "image";
}

std::optional<Arguments> Parse(const Command& command, int argc, char** argv, std::string& error) {
    Arguments arguments;
    // Starts after the program and command names. Files and options may be mixed in any order, and
    // the files keep their order, which copy needs to tell input from output.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            arguments.Files.emplace_back(argument);
            continue;
        }
        const std::string_view name = argument.substr(2);
        // Options are checked per command, so "version --ini x" is refused although read accepts
        // --ini.
        if (std::find(command.Options.begin(), command.Options.end(), name) == command.Options.end()) {
            error = std::string(command.Name) + " takes no option " + std::string(argument);
            return std::nullopt;
        }
        if (IsFlag(name)) {
            arguments.Values[std::string(name)] = "";
        } else if (i + 1 < argc) {
            // The next argument is taken as it stands, even if it begins with "--". A repeated
            // option keeps its last value.
            arguments.Values[std::string(name)] = argv[++i];
        } else {
            error = std::string(argument) + " needs a value";
            return std::nullopt;
        }
    }
    if (arguments.Files.size() != command.FileCount) {
        error = std::string(command.Name) + " takes " + std::to_string(command.FileCount) + " file(s)";
        return std::nullopt;
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view name = argc > 1 ? argv[1] : "";
    const auto command = std::find_if(std::begin(Commands), std::end(Commands),
                                      [name](const Command& c) { return c.Name == name; });
    if (command == std::end(Commands)) {
        return UsageError(name.empty() ? "no command" : "unknown command " + std::string(name));
    }
    std::string error;
    const std::optional<Arguments> arguments = Parse(*command, argc, argv, error);
    if (!arguments) {
        return UsageError(error);
    }
    ToolSettings settings;
    // Without --ini the defaults in ToolSettings stand. The file is read before the session is
    // made, since the session keeps its own constant copy of the settings.
    if (const auto ini = Value(*arguments, "ini")) {
        error = ReadToolSettings(*ini, settings);
        if (!error.empty()) {
            return UsageError(error);
        }
    }
    const fs::path languageFile =
        Value(*arguments, "lang").value_or((ShippedDirectory / "KorvelNG.txt").string());
    Session session(settings, languageFile);
    // Checked before any command runs, because messages and new configurations take their texts
    // from this file. Returning from here also destroys the session and with it the private
    // folder.
    if (!session.Texts.Exists()) {
        return UsageError("language file missing: " + languageFile.string());
    }
    // The command's result is the exit code; the session is destroyed after it has been computed.
    return command->Run(*arguments, session);
}
