#pragma once

#include "link/LinkTransport.h"
#include "platform/serial/SerialPort.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class SessionHost;
class SessionOwner;

// The transport of the serial cable way: opens the port at construction and reports a port that
// cannot be opened or set up; a reader thread hands each received block to the owner window on
// the GUI thread, in the order received. Bytes pass unchanged. A line that hangs up is closed and
// reported to the owner as the end of the job.
class SeriellPort : public QObject, public LinkTransport {
    Q_OBJECT

public:
    SeriellPort(SessionOwner& owner, SessionHost& host, const QString& portName, QObject* parent = nullptr);
    ~SeriellPort() override;

    // The count when all bytes were written, else 0.
    int WriteBlock(const std::uint8_t* data, std::size_t count);
    // Stops the reader between two reads and closes the port; blocks still queued are dropped.
    void ClosePort();
    // The reader thread runs (the port was opened and set up).
    bool Running() const { return port_.ReaderRunning(); }

    void SendData(const std::uint8_t* data, std::size_t count) override;
    void Disconnect() override;

private:
    bool OpenPort(const QString& portName);
    void Execute(const std::uint8_t* data, std::size_t count);
    void Deliver(const QByteArray& block);
    void LineHungUp();
    void Post(int code, int wParam, const QByteArray& data = {});

    SessionOwner& owner_;
    SessionHost& host_;
    QString msgKeineCom_;
    QString msgInitComError_;
    SerialPort port_;
    std::atomic<bool> closed_{false};
};
