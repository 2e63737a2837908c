/*
 * Opens one TCP connection to a printer's raw port and writes a job's bytes through it, with every
 * wait bounded by poll. The constructor tries each address the resolver returns on a non-blocking
 * socket: it either leaves an open descriptor in fd_ or throws. send and close then use that
 * descriptor, and send fails once close has run. fail builds the user's message from where(), the
 * step that failed and an errno value, and throws ERawPrinterError.
 */
#include "platform/RawPrinterSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/CodePage.h"

namespace {

// Waits until the socket can do `events`; false when the time is up.
bool waitFor(int fd, short events, int timeoutMs)
{
    // revents starts at 0, and exactly one descriptor is watched.
    pollfd p{fd, events, 0};
    int n;
    // A signal restarts poll with the full timeout again, so the wait is bounded per attempt, not
    // in total.
    do
        n = ::poll(&p, 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    // 0 means the time ran out; POLLERR or POLLHUP also count as ready, so callers still learn the
    // real outcome from SO_ERROR or the next send.
    return n > 0;
}

} // namespace

RawPrinterSocket::RawPrinterSocket(std::string host, int port, int timeoutMs)
    : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port_);
    // Resolver errors are not errno values, so 0 is passed and the message carries no system
    // reason.
    if (::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        fail("找不到主機", 0);
    // Frees the address list on every way out, including a throw from fail inside the loop.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    int error = 0;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS instead of waiting with no bound;
        // close-on-exec keeps child processes from inheriting the descriptor.
        fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd_ < 0) {
            error = errno;
            continue;
        }
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0)
            return;
        error = errno;
        if (error == EINPROGRESS) {
            // A timeout on one address throws at once; later addresses are not tried.
            if (!waitFor(fd_, POLLOUT, timeoutMs_)) {
                ::close(fd_);
                fd_ = -1;
                fail("在時限內沒有回應", ETIMEDOUT);
            }
            socklen_t length = sizeof error;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0)
                return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    // error is the last address's failure, so a host that refuses on every address reports the
    // refusal's text.
    fail("無法連線", error);
}

RawPrinterSocket::~RawPrinterSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RawPrinterSocket::send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (fd_ < 0)
            fail("連線已關閉", 0);
        // MSG_NOSIGNAL turns writing to a dropped connection into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd_, POLLOUT, timeoutMs_))
                fail("在時限內不再接收資料", ETIMEDOUT);
            continue;
        }
        // A return of 0 with bytes still left carries no errno, so the message has no system
        // reason.
        fail("中途中斷連線", n < 0 ? errno : 0);
    }
}

void RawPrinterSocket::close()
{
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_WR);
    ::close(fd_);
    fd_ = -1;
}

std::string RawPrinterSocket::where() const
{
    // Any colon is read as an IPv6 literal: host fe80::1, port 9100 gives "[fe80::1]:9100".
    const bool ipv6 = host_.find(':') != std::string::npos;
    return (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

void RawPrinterSocket::fail(const char* utf8What, int error) const
{
    std::string text = "ZPL 印表機 " + where() + " " + utf8What;
    // The timeout is shown in whole seconds: 10000 ms gives 10, and anything under 1000 ms gives
    // 0.
    if (error == ETIMEDOUT)
        text += " (" + std::to_string(timeoutMs_ / 1000) + " 秒)";
    else if (error != 0)
        text += std::string(" (") + std::strerror(error) + ")";
    // The message is put together in UTF-8 and converted to the active code page only here.
    throw ERawPrinterError(codepage::fromUtf8(text + "."));
}
