/*
 * Forwards each CAPI call to one of three backends: the simulator, the library loaded at run time,
 * or none, in which case calls report CapiNotInstalled or give empty values. The choice is made on
 * the first call and held for the life of the process. Each function asks Simulated first and then
 * tests Library for null, as the latter is null for the simulator too. Library results are
 * narrowed to the 16-bit types of this interface, and its raw buffers are turned into structs and
 * strings.
 */
#include "platform/capi/CapiLibrary.h"

#include "common/wav/WavBytes.h"
#include "platform/capi/CapiSimulator.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/time.h>

namespace {

constexpr const char* LibraryName = "libcapi20.so.3";
constexpr std::size_t InfoBufferSize = 64;

// The calls as libcapi20 exports them.
struct CapiCalls {
    unsigned (*IsInstalled)();
    unsigned (*Register)(unsigned maxLogicalConnections, unsigned maxBDataBlocks, unsigned maxBDataLength,
                         unsigned* applId);
    unsigned (*Release)(unsigned applId);
    unsigned (*PutMessage)(unsigned applId, unsigned char* message);
    unsigned (*GetMessage)(unsigned applId, unsigned char** message);
    unsigned (*WaitForMessage)(unsigned applId, timeval* timeout);
    unsigned (*GetProfile)(unsigned controller, unsigned char* buffer);
    unsigned char* (*GetManufacturer)(unsigned controller, unsigned char* buffer);
    unsigned char* (*GetVersion)(unsigned controller, unsigned char* buffer);
    unsigned char* (*GetSerialNumber)(unsigned controller, unsigned char* buffer);
};

// Takes the pointer type from the field it fills, so the field's declaration alone decides the
// signature; dlsym cannot check it.
template <typename Function> bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Null when the library or one of its calls is missing.
const CapiCalls* LoadLibrary() {
    void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    // Static because the returned pointer outlives this function. The && chain stops at the first
    // name not found, and a partly filled table is not handed out.
    static CapiCalls calls{};
    const bool complete = Resolve(library, "capi20_isinstalled", calls.IsInstalled) &&
                          Resolve(library, "capi20_register", calls.Register) &&
                          Resolve(library, "capi20_release", calls.Release) &&
                          Resolve(library, "capi20_put_message", calls.PutMessage) &&
                          Resolve(library, "capi20_get_message", calls.GetMessage) &&
                          Resolve(library, "capi20_waitformessage", calls.WaitForMessage) &&
                          Resolve(library, "capi20_get_profile", calls.GetProfile) &&
                          Resolve(library, "capi20_get_manufacturer", calls.GetManufacturer) &&
                          Resolve(library, "capi20_get_version", calls.GetVersion) &&
                          Resolve(library, "capi20_get_serial_number", calls.GetSerialNumber);
    // The library is closed just on failure; on success it stays open, because the table points
    // into its code.
    if (!complete) {
        ::dlclose(library);
        return nullptr;
    }
    return &calls;
}

enum class Backend { None, Library, Simulator };

// Calls is non-null just when Kind is Backend::Library.
struct Selection {
    Backend Kind = Backend::None;
    const CapiCalls* Calls = nullptr;
};

// The initialiser of a local static runs once, also when several threads arrive together. Later
// changes of WINURDO_CAPI have no effect, and a library that failed to load is not tried again.
const Selection& Selected() {
    static const Selection selection = [] {
        const char* choice = std::getenv("WINURDO_CAPI");
        if (choice != nullptr && std::strcmp(choice, "sim") == 0) {
            return Selection{Backend::Simulator, nullptr};
        }
        const CapiCalls* calls = LoadLibrary();
        return calls != nullptr ? Selection{Backend::Library, calls} : Selection{};
    }();
    return selection;
}

bool Simulated() {
    return Selected().Kind == Backend::Simulator;
}

const CapiCalls* Library() {
    return Selected().Calls;
}

// Bounded by strnlen, so a text that fills all 64 bytes without a terminator is still read within
// the buffer.
std::string Text(const unsigned char* buffer) {
    return std::string(reinterpret_cast<const char*>(buffer), ::strnlen(reinterpret_cast<const char*>(buffer), InfoBufferSize));
}

} // namespace

std::uint16_t CapiIsInstalled() {
    if (Simulated()) {
        return 0;
    }
    return Library() != nullptr ? static_cast<std::uint16_t>(Library()->IsInstalled()) : CapiNotInstalled;
}

std::uint16_t CapiRegister(std::uint32_t messageBufferSize, std::uint32_t maxLogicalConnections,
                           std::uint32_t maxBDataBlocks, std::uint32_t maxBDataLength, std::uint16_t& applId) {
    applId = 0;
    if (Simulated()) {
        return gCapiSimulator.Register(messageBufferSize, applId);
    }
    if (Library() == nullptr) {
        return CapiNotInstalled;
    }
    // The library writes a full unsigned through the pointer, which would overrun the two bytes of
    // applId; a local takes the id before it is narrowed.
    unsigned id = 0;
    const unsigned info = Library()->Register(maxLogicalConnections, maxBDataBlocks, maxBDataLength, &id);
    applId = static_cast<std::uint16_t>(id);
    return static_cast<std::uint16_t>(info);
}

std::uint16_t CapiRelease(std::uint16_t applId) {
    if (Simulated()) {
        return gCapiSimulator.Release(applId);
    }
    return Library() != nullptr ? static_cast<std::uint16_t>(Library()->Release(applId)) : CapiNotInstalled;
}

std::uint16_t CapiPutMessage(std::uint16_t applId, const std::vector<std::uint8_t>& message) {
    if (Simulated()) {
        return gCapiSimulator.PutMessage(applId, message);
    }
    if (Library() == nullptr) {
        return CapiNotInstalled;
    }
    std::vector<std::uint8_t> copy = message; // libcapi20 takes a mutable buffer
    return static_cast<std::uint16_t>(Library()->PutMessage(applId, copy.data()));
}

std::uint16_t CapiGetMessage(std::uint16_t applId, const std::uint8_t*& message) {
    // Cleared first, so that the caller finds null unless the backend supplies a message.
    message = nullptr;
    if (Simulated()) {
        return gCapiSimulator.GetMessage(applId, message);
    }
    if (Library() == nullptr) {
        return CapiNotInstalled;
    }
    unsigned char* received = nullptr;
    const unsigned info = Library()->GetMessage(applId, &received);
    message = received;
    return static_cast<std::uint16_t>(info);
}

std::uint16_t CapiWaitForSignal(std::uint16_t applId, int milliseconds) {
    if (Simulated()) {
        return gCapiSimulator.WaitForMessage(applId, milliseconds);
    }
    if (Library() == nullptr) {
        return CapiNotInstalled;
    }
    // timeval takes whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return static_cast<std::uint16_t>(Library()->WaitForMessage(applId, &timeout));
}

std::uint16_t CapiGetProfile(std::uint32_t controller, CapiProfile& profile) {
    profile = CapiProfile{};
    if (Simulated()) {
        return gCapiSimulator.GetProfile(controller, profile);
    }
    if (Library() == nullptr) {
        return CapiNotInstalled;
    }
    // Zeroed, so the two counts read as 0 if the library writes nothing. They are little-endian
    // words at offsets 0 and 2; the rest of the buffer is not used.
    unsigned char buffer[InfoBufferSize] = {};
    const unsigned info = Library()->GetProfile(controller, buffer);
    profile.Controllers = GetLe16(buffer);
    profile.BChannels = GetLe16(buffer + 2);
    return static_cast<std::uint16_t>(info);
}

std::string CapiGetManufacturer(std::uint32_t controller) {
    if (Simulated()) {
        return CapiSimulator::Manufacturer;
    }
    // One byte longer than Text looks at, and zeroed, so a text of 64 characters still has a
    // terminator behind it.
    unsigned char buffer[InfoBufferSize + 1] = {};
    return Library() != nullptr && Library()->GetManufacturer(controller, buffer) != nullptr ? Text(buffer) : "";
}

CapiVersion CapiGetVersion(std::uint32_t controller) {
    if (Simulated()) {
        return CapiSimulator::Version;
    }
    unsigned char buffer[InfoBufferSize] = {};
    if (Library() == nullptr || Library()->GetVersion(controller, buffer) == nullptr) {
        return {};
    }
    // Four little-endian 32-bit values in a row, in the order of the CapiVersion members.
    return {GetLe32(buffer), GetLe32(buffer + 4), GetLe32(buffer + 8), GetLe32(buffer + 12)};
}

std::string CapiGetSerialNumber(std::uint32_t controller) {
    if (Simulated()) {
        return CapiSimulator::SerialNumber;
    }
    unsigned char buffer[InfoBufferSize + 1] = {};
    return Library() != nullptr && Library()->GetSerialNumber(controller, buffer) != nullptr ? Text(buffer) : "";
}
