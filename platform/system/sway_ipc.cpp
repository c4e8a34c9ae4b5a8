#include "platform/system/sway_ipc.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <cstring>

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

// Reads exactly `size` bytes, or fewer when the socket ends or the time is up.
QByteArray readExactly(QLocalSocket& socket, qsizetype size, const QDeadlineTimer& deadline) {
    QByteArray out;
    while (out.size() < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime()))) break;
        out += socket.read(size - out.size());
    }
    return out;
}

} // namespace

QString swaySocket() {
    return qEnvironmentVariable("SWAYSOCK");
}

QString runSwayCommand(const QString& socketPath, const QString& command, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return u"sway cannot be reached: "_s + socket.errorString();
    socket.write(message(RunCommand, command.toUtf8()));

    const QByteArray header = readExactly(socket, HeaderSize, deadline);
    quint32 fields[2] = {};
    if (header.size() == HeaderSize) std::memcpy(fields, header.constData() + sizeof(Magic), sizeof(fields));
    if (header.size() < HeaderSize || !header.startsWith(QByteArray(Magic, sizeof(Magic))) ||
        fields[1] != RunCommand || fields[0] > LongestAnswer)
        return u"sway gave no answer"_s;
    const QByteArray payload = readExactly(socket, fields[0], deadline);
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
