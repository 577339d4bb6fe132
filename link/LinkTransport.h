#pragma once

#include <cstddef>
#include <cstdint>

// What a session writes through, whatever carries the bytes.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    virtual void SendData(const std::uint8_t* data, std::size_t count) = 0;
    // Ends the device's connection without ending the transport.
    virtual void Disconnect() = 0;
};
