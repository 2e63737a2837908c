#pragma once
// A network printer's raw port (9100 on most label printers): one TCP connection that a job's
// bytes are written to, every wait bounded, so that a printer that does not answer, refuses or
// drops the connection is told from one that prints.
#include <stdexcept>
#include <string>

// The message is meant for the user (active code page) and names host and port.
class ERawPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RawPrinterSocket {
public:
    static constexpr int kDefaultTimeoutMs = 10000;

    // Connects; ERawPrinterError when the host is unknown, refuses, or does not answer in time.
    RawPrinterSocket(std::string host, int port, int timeoutMs = kDefaultTimeoutMs);
    ~RawPrinterSocket();
    RawPrinterSocket(const RawPrinterSocket&) = delete;
    RawPrinterSocket& operator=(const RawPrinterSocket&) = delete;

    // Writes every byte; ERawPrinterError when the printer stops taking them in time or the
    // connection is gone.
    void send(const std::string& bytes);
    // Ends the job: the printer sees the end of the data.
    void close();

    // "HOST:PORT", as messages name the printer ("[HOST]:PORT" for an IPv6 address).
    std::string where() const;

private:
    [[noreturn]] void fail(const char* utf8What, int error) const;

    std::string host_;
    int port_;
    int timeoutMs_;
    int fd_ = -1;
};
