#include "platform/system/sway_ipc.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform::system {

namespace {

// A message: the magic, the payload's length and the message type (both 32-bit, in the host's byte
// order), then the payload.
constexpr char Magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr qsizetype HeaderSize = sizeof(Magic) + 8;
constexpr quint32 RunCommand = 0;
// No answer to a few commands is anywhere near this long.
constexpr quint32 LongestAnswer = 1 << 20;

QByteArray message(quint32 type, const QByteArray& payload) {
    QByteArray out(Magic, sizeof(Magic));
    const quint32 header[] = {quint32(payload.size()), type};
    out.append(reinterpret_cast<const char*>(header), sizeof(header));
    return out + payload;
}

// A plain local socket, closed when it goes: the programs carry no network library for this one
// conversation.
class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Empty once connected; else why not.
    QString connectTo(const QString& path, const QDeadlineTimer& deadline) {
        if (fd_ < 0) return reason(errno);
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.isEmpty() || name.size() >= qsizetype(sizeof(address.sun_path))) return reason(ENAMETOOLONG);
        std::memcpy(address.sun_path, name.constData(), name.size());
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return {};
        // A listener with a full backlog lets the connection wait.
        if (errno != EINPROGRESS && errno != EAGAIN) return reason(errno);
        if (!wait(POLLOUT, deadline)) return reason(ETIMEDOUT);
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return reason(errno);
        return error == 0 ? QString() : reason(error);
    }

    bool sendAll(const QByteArray& bytes, const QDeadlineTimer& deadline) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                if (!wait(POLLOUT, deadline)) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Exactly `size` bytes, or fewer when the peer hangs up or the time is up.
    QByteArray readExactly(qsizetype size, const QDeadlineTimer& deadline) {
        QByteArray out(size, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < size) {
            const ssize_t n = ::recv(fd_, out.data() + got, size_t(size - got), 0);
            if (n > 0) {
                got += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                if (!wait(POLLIN, deadline)) break;
            } else {
                break; // hung up, or failed
            }
        }
        out.truncate(got);
        return out;
    }

private:
    static QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

    // Whether the socket became ready before the deadline.
    bool wait(short events, const QDeadlineTimer& deadline) const {
        for (;;) {
            pollfd p{fd_, events, 0};
            const int n = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
            if (n > 0) return true;
            if (n == 0 || errno != EINTR) return false;
        }
    }

    int fd_;
};

} // namespace

QString swaySocket() {
    return qEnvironmentVariable("SWAYSOCK");
}

QString runSwayCommand(const QString& socketPath, const QString& command, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    Socket socket;
    if (const QString failure = socket.connectTo(socketPath, deadline); !failure.isEmpty())
        return u"sway cannot be reached: "_s + failure;
    if (!socket.sendAll(message(RunCommand, command.toUtf8()), deadline)) return u"sway gave no answer"_s;

    const QByteArray header = socket.readExactly(HeaderSize, deadline);
    quint32 fields[2] = {};
    if (header.size() == HeaderSize) std::memcpy(fields, header.constData() + sizeof(Magic), sizeof(fields));
    if (header.size() < HeaderSize || !header.startsWith(QByteArray(Magic, sizeof(Magic))) ||
        fields[1] != RunCommand || fields[0] > LongestAnswer)
        return u"sway gave no answer"_s;
    const QByteArray payload = socket.readExactly(fields[0], deadline);
    if (payload.size() < qsizetype(fields[0])) return u"sway gave no answer"_s;

    // One object a command, in order: {"success": true} or {"success": false, "error": "..."}.
    const QJsonDocument answer = QJsonDocument::fromJson(payload);
    if (!answer.isArray() || answer.array().isEmpty()) return u"sway gave no answer"_s;
    for (const QJsonValue& result : answer.array())
        if (!result.toObject().value(u"success"_s).toBool()) {
            const QString error = result.toObject().value(u"error"_s).toString();
            return error.isEmpty() ? u"sway refused"_s : u"sway refused: "_s + error;
        }
    return {};
}

} // namespace platform::system
