// korvel-link: a configuration sent to a device or received from it through the device session.
//   korvel-link send --tcp HOST:PORT [--password P] FILE      job 1: FILE's device image to the device
//   korvel-link receive --tcp HOST:PORT [--password P] FILE   job 0: the device's image into FILE
// Every text the session shows is printed. Exit 0 when the device took the configuration, or when
// the received image is one the codec reads; 1 otherwise; 2 for a usage error.
// KORVEL_TEST_CLOCK=1 runs the session's prescribed waits at once (tests, benchmarks).
// KORVEL_LINK_WATCHDOG_MS shortens the 60 s after which a silent device ends the job (tests).

#include "codec/AnnouncementTable.h"
#include "codec/ConfigurationSave.h"
#include "codec/Dynaspeicherfkt.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/Scrambler.h"
#include "model/FieldText.h"
#include "tools/korvel-cfg/ToolSettings.h"
#include "tools/korvel-link/LinkToolHost.h"
#include "tools/korvel-link/LinkToolOwner.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;
constexpr int JobReceive = 0;
constexpr int JobSend = 1;
constexpr const char* ImageFileName = "Konfig.bin";
constexpr const char* NoStoredSerial = "----";
const fs::path ShippedDirectory = KORVEL_RESOURCE_DIR;

constexpr const char* Usage = "usage: korvel-link send|receive --tcp HOST:PORT [--password P] FILE\n";

struct Arguments {
    std::string Command;
    std::string Address;
    std::string Password;
    std::string File;
};

std::optional<Arguments> Parse(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    Arguments arguments{argv[1], {}, {}, {}};
    std::map<std::string, std::string*> options{{"--tcp", &arguments.Address}, {"--password", &arguments.Password}};
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto option = options.find(argument);
        if (option != options.end() && i + 1 < argc) {
            *option->second = argv[++i];
        } else if (!argument.starts_with("--") && arguments.File.empty()) {
            arguments.File = argument;
        } else {
            return std::nullopt;
        }
    }
    if ((arguments.Command != "send" && arguments.Command != "receive") || arguments.Address.empty() ||
        arguments.File.empty()) {
        return std::nullopt;
    }
    return arguments;
}

// The program folder of one run: the shipped language and format files, the device image.
class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvel-link-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            std::error_code ec;
            fs::copy_file(ShippedDirectory / "KorvelNG.txt", path_ / "KorvelNG.txt", ec);
            fs::copy_file(ShippedDirectory / "KorvelNG.fmt", path_ / "KorvelNG.fmt", ec);
        }
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const fs::path& Path() const { return path_; }
    QString WithSeparator() const { return QString::fromStdString((path_ / "").string()); }

private:
    fs::path path_;
};

// The codec's image and options with their context.
class Configuration {
public:
    Configuration(const fs::path& folder, const LanguageTexts& texts)
        : image_(std::make_unique<ConfigImage>()), options_(std::make_unique<OptionBlock>()), folder_(folder),
          texts_(texts) {}

    CodecContext Context() {
        CodecContext context{.Image = *image_, .Options = *options_, .Settings = ToolSettings{}.Codec};
        context.Texts = &texts_;
        context.ShowMessage = [](const CodecMessage& message) { std::cout << message.Text << '\n'; };
        context.ProgramDirectory = folder_;
        return context;
    }
    bool Read(const fs::path& file) {
        CodecContext context = Context();
        Dyna_Speicher_Fkt codec(context);
        return codec.ReadKonfigBin(file, Dyna_Speicher_Fkt::ModeDecode) != 0;
    }
    // The device image (no announcement names) or the configuration file with them.
    bool Write(const fs::path& file, SaveForm form) {
        AnnouncementTable announcements;
        announcements.CollectNames(*image_, *options_);
        const std::vector<std::string> names = announcements.Names();
        CodecContext context = Context();
        context.AnnouncementNames = names;
        // The image keeps its own time stamp, so a configuration comes back as it was sent.
        context.TimeStamp = [stamp = image_->SystemTypeWords.TimeStamp] { return stamp; };
        Dyna_Speicher_Fkt codec(context);
        const bool written = SaveConfiguration(codec, context, file, form);
        voiceOverGsm_ = codec.Flags().GsmVoiceFlag;
        return written;
    }
    // What the identification check compares, as the main window reports it.
    SessionHost::ConfigurationFacts Facts() const {
        SessionHost::ConfigurationFacts facts;
        facts.ConfigType = image_->SystemTypeWords.ConfigType;
        facts.SubType = image_->SystemTypeWords.ConfigSubType;
        facts.FamilyOption = options_->DeviceFamily;
        facts.UsesPanelInterface = image_->SystemFlagsTail.PanelInterface != 0;
        facts.VoiceOverGsm = voiceOverGsm_;
        const auto& serial = options_->CustomerRecord.SerialNumber;
        const std::string stored(TextOf(std::span<const char>(serial, sizeof serial)));
        facts.StoredSerialNumber = stored.empty() ? NoStoredSerial : QString::fromStdString(Cp1252ToUtf8(stored));
        return facts;
    }

private:
    std::unique_ptr<ConfigImage> image_;
    std::unique_ptr<OptionBlock> options_;
    fs::path folder_;
    const LanguageTexts& texts_;
    bool voiceOverGsm_ = false;
};

Cfg_Daten_Fkt::Arguments JobArguments(const Arguments& arguments, int job) {
    Cfg_Daten_Fkt::Arguments session;
    session.Way = Cfg_Daten_Fkt::WayTcp;
    session.Address = QString::fromStdString(arguments.Address);
    session.JobKind = job;
    // The device keeps passwords scrambled, as the program hands them to a session.
    session.Password = QByteArray::fromStdString(ScrambleBytes(Utf8ToCp1252(arguments.Password)));
    return session;
}

int WatchdogMs() {
    const char* setting = std::getenv("KORVEL_LINK_WATCHDOG_MS");
    const int value = setting ? std::atoi(setting) : 0;
    return value > 0 ? value : LinkToolOwner::WatchdogMs;
}

// Runs the job; false when the device stopped answering.
bool RunJob(LinkToolHost& host, const Arguments& arguments, int job) {
    LinkToolOwner owner(host, std::getenv("KORVEL_TEST_CLOCK") != nullptr, WatchdogMs());
    host.OnClock = [&owner] {
        const QDateTime now = QDateTime::currentDateTime();
        const QString text = now.toString("hh:mm:ss dd.MM.yyyy");
        owner.Session()->SendFrame(Geraetebefehle::Clock(Geraetebefehle::ClockFromText(text.toStdString())));
    };
    const bool answered = owner.Run(JobArguments(arguments, job));
    if (!answered) {
        std::cout << "Gerät antwortet nicht\n";
    }
    return answered;
}

int Send(const Arguments& arguments, const ProgramFolder& folder, const LanguageTexts& texts) {
    Configuration configuration(folder.Path(), texts);
    if (!configuration.Read(arguments.File) ||
        !configuration.Write(folder.Path() / ImageFileName, SaveForm::DeviceImage)) {
        return ExitRefused;
    }
    LinkToolHost host(folder.WithSeparator());
    host.Facts = configuration.Facts();
    RunJob(host, arguments, JobSend);
    const QString accepted = QString::fromStdString(texts.Text("CfgDatenFkt", "MsgKonfigOK"));
    return host.Shown.contains(accepted) ? ExitOk : ExitRefused;
}

int Receive(const Arguments& arguments, const ProgramFolder& folder, const LanguageTexts& texts) {
    LinkToolHost host(folder.WithSeparator());
    const fs::path image = folder.Path() / ImageFileName;
    if (!RunJob(host, arguments, JobReceive) || !fs::exists(image)) {
        return ExitRefused;
    }
    Configuration configuration(folder.Path(), texts);
    if (!configuration.Read(image) || !configuration.Write(arguments.File, SaveForm::ByPath)) {
        return ExitRefused;
    }
    return ExitOk;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::optional<Arguments> arguments = Parse(argc, argv);
    if (!arguments) {
        std::cerr << Usage;
        return ExitUsage;
    }
    const ProgramFolder folder;
    const LanguageTexts texts(folder.Path() / "KorvelNG.txt");
    if (folder.Path().empty() || !texts.Exists()) {
        std::cerr << "korvel-link: no program folder\n";
        return ExitUsage;
    }
    return arguments->Command == "send" ? Send(*arguments, folder, texts) : Receive(*arguments, folder, texts);
}
