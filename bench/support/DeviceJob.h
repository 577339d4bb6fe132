#pragma once

// One job of the session, run as korvel-link runs it (every question answered, the clock set when
// the session asks), against a simulated device that waits on a loopback port; the program folder
// and the configuration image the jobs use.

#include "link/Cfgdatenfkt.h"
#include "link/proto/Geraetebefehle.h"
#include "server/ServerSockets.h"
#include "tools/devsim/SimulatedDevice.h"
#include "tools/korvel-link/LinkToolHost.h"
#include "tools/korvel-link/LinkToolOwner.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

constexpr std::size_t ImageSize = 34612;

// A configuration image whose first two bytes hold the block sum of the rest.
inline std::vector<std::uint8_t> Image() {
    std::vector<std::uint8_t> image(ImageSize);
    unsigned sum = 0;
    for (std::size_t i = 2; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 13 + 1);
        sum += image[i];
    }
    image[0] = static_cast<std::uint8_t>(sum);
    image[1] = static_cast<std::uint8_t>(sum >> 8);
    return image;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A program folder with the shipped language file, for the whole run.
class Folder {
public:
    Folder() : path_(MakeFolder()) {
        std::filesystem::copy_file(std::filesystem::path(KORVEL_BENCH_RESOURCES) / "KorvelNG.txt", path_ / "KorvelNG.txt");
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // The folder as the session takes it, with a closing separator.
    QString Text() const { return QString::fromStdString((path_ / "").string()); }

private:
    std::filesystem::path path_;
};

struct JobResult {
    double Seconds = 0;
    std::size_t Frames = 0; // frames the device got and sent
    bool Done = false;      // left to the caller
};

// `arguments` get the device's address; the job runs until it ends.
inline JobResult RunDeviceJob(devsim::SimulatedDevice& device, const QString& programFolder,
                              Cfg_Daten_Fkt::Arguments arguments) {
    std::uint16_t port = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(0x7F000001, 0, 1, port, error, step);
    std::thread peer([&] {
        if (WaitReadable(listener, 5000)) {
            device.Run(::accept(listener, nullptr, nullptr));
        }
    });
    LinkToolHost host(programFolder);
    host.Echo = false;
    host.Answer = true;
    host.Facts.ConfigType = 1;
    host.Facts.StoredSerialNumber = "----";
    arguments.Address = "127.0.0.1:" + QString::number(port);
    JobResult result;
    const auto start = std::chrono::steady_clock::now();
    {
        LinkToolOwner owner(host, true);
        host.OnClock = [&owner] { owner.Session()->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
        owner.Run(arguments);
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    device.Stop();
    peer.join();
    ::close(listener);
    result.Frames = device.Received().size() + static_cast<std::size_t>(device.SentFrames());
    return result;
}
