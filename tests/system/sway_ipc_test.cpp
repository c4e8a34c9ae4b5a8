// Our side of sway's IPC: the message it sends and what it makes of the answers. A stand-in server on a
// local socket answers as told; the real sway is in the tile's sway session test.

#include "platform/system/sway_ipc.h"

#include <QByteArray>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using platform::system::runSwayCommand;

constexpr int Patience = 30000; // for the stand-in's answer, on a busy machine

// Builds the 14 bytes before a payload: 6 of magic without a terminator, then length and type as 4
// bytes each in the machine's own byte order. `magic` can be changed to make a header that must be
// rejected.
QByteArray header(quint32 length, quint32 type, const char* magic = "i3-ipc") {
    QByteArray out(magic, 6);
    const quint32 fields[] = {length, type};
    out.append(reinterpret_cast<const char*>(fields), sizeof(fields));
    return out;
}
// Type 0 is that of a run-command message, and its answer carries the same type.
QByteArray answer(const QByteArray& json) {
    return header(quint32(json.size()), 0) + json;
}

// Listens on a socket of its own for one client, keeps what it sent (one whole message) and answers
// with the given pieces, written one after the other, then hangs up.
class StandIn {
public:
    // Returns only once the server listens or has failed to, so a test can connect right away. The
    // server and its socket are made and used within the thread, as Qt requires of them.
    explicit StandIn(std::vector<QByteArray> pieces) : path_(dir_.filePath(u"sway-ipc.sock"_s)) {
        thread_.reset(QThread::create([this, pieces = std::move(pieces)] {
            QLocalServer server;
            const bool listening = server.listen(path_);
            listening_.set_value(listening);
            if (!listening || !server.waitForNewConnection(30000)) return;
            QLocalSocket* client = server.nextPendingConnection();
            while (!whole(received_)) {
                // Leaves the loop when nothing comes for 30 s or the client hangs up, so an
                // incomplete message cannot hold the thread for ever.
                if (client->bytesAvailable() == 0 && !client->waitForReadyRead(30000)) break;
                received_ += client->readAll();
            }
            for (const QByteArray& piece : pieces) {
                client->write(piece);
                // Pushes each piece out before the next is written, to give the client a chance to
                // read an answer in parts.
                client->waitForBytesWritten(30000);
            }
            client->disconnectFromServer();
            if (client->state() != QLocalSocket::UnconnectedState) client->waitForDisconnected(30000);
        }));
        thread_->start();
        EXPECT_TRUE(listening_.get_future().get()) << "the stand-in cannot listen";
    }
    // The thread uses the members of this object, so it has to end before they go.
    ~StandIn() { thread_->wait(); }

    QString path() const { return path_; }
    // What the client sent; read once the client is done.
    QByteArray received() {
        // Waiting for the thread first makes the read free of a race, as nothing writes to the
        // bytes afterwards.
        thread_->wait();
        return received_;
    }

private:
    // The length stands after the 6 bytes of magic and counts the payload only: a length of 13
    // needs 14 + 13 = 27 bytes. It is copied out because the bytes need not be aligned for a
    // quint32.
    static bool whole(const QByteArray& m) {
        if (m.size() < 14) return false;
        quint32 length = 0;
        std::memcpy(&length, m.constData() + 6, 4);
        return m.size() >= 14 + qsizetype(length);
    }
    QTemporaryDir dir_;
    QString path_;
    std::promise<bool> listening_;
    QByteArray received_;
    std::unique_ptr<QThread> thread_;
};

// Two commands joined by a comma go out as a single message, and the answer has one result for
// each. An empty string means that all of them succeeded.
TEST(SwayIpc, ACommandGoesAsOneRunCommandMessage) {
    StandIn sway({answer(R"([{"success": true}, {"success": true}])")});
    const QString command = u"[id=4194312 pid=77] move absolute position 300 200, sticky enable"_s;
    EXPECT_EQ(runSwayCommand(sway.path(), command, Patience), QString());
    const QByteArray payload = command.toUtf8();
    EXPECT_EQ(sway.received(), header(quint32(payload.size()), 0) + payload);
}

TEST(SwayIpc, WhatAnAnswerSays) {
    // The first result is a success, so a client that looked only at that one would miss the
    // refusal.
    const QByteArray refusal =
        R"([{"success": true}, {"success": false, "parse_error": false, "error": "No matching node."}])";
    const QByteArray whole = answer(refusal);
    const QByteArray success = answer(R"([{"success": true}])");
    const struct {
        const char* what;
        std::vector<QByteArray> pieces;
        QString result;
    } cases[] = {
        {"a success in pieces", {success.left(3), success.mid(3)}, {}},
        {"the second command refused", {whole}, u"sway refused: No matching node."_s},
        {"a refusal in pieces",
         {whole.left(10), whole.mid(10, 20), whole.mid(30)},
         u"sway refused: No matching node."_s},
        {"a refusal without a reason", {answer(R"([{"success": false}])")}, u"sway refused"_s},
        {"no answer before it hung up", {}, u"sway gave no answer"_s},
        {"half an answer", {whole.left(whole.size() - 1)}, u"sway gave no answer"_s},
        {"not sway's protocol", {header(2, 0, "i4-ipc") + "[]"}, u"sway gave no answer"_s},
        {"the answer to another message", {header(2, 4) + "[]"}, u"sway gave no answer"_s},
        {"an answer of no commands", {answer("[]")}, u"sway gave no answer"_s},
        {"an answer that is no JSON", {answer("success")}, u"sway gave no answer"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandIn sway(c.pieces);
        EXPECT_EQ(runSwayCommand(sway.path(), u"sticky enable"_s, Patience), c.result);
    }
}

TEST(SwayIpc, NoSwayThereIsSaid) {
    QTemporaryDir dir;
    // A socket file left behind by a sway that has gone: nobody listens on it.
    const QString left = dir.filePath(u"left.sock"_s);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray leftName = QFile::encodeName(left);
    std::memcpy(address.sun_path, leftName.constData(), leftName.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd); // bound, never listening

    const QString cases[] = {
        dir.filePath(u"sway-ipc.sock"_s), // no file
        left,                             // a socket nobody listens on
        dir.path(),                       // not a socket
        u"/tmp/"_s + QString(200, u'x'),  // longer than a socket's name can be
        QString(),
    };
    for (const QString& path : cases) {
        const QString result = runSwayCommand(path, u"sticky enable"_s);
        EXPECT_TRUE(result.startsWith(u"sway cannot be reached: "_s))
            << path.toStdString() << ": " << result.toStdString();
    }
}

// A sway that takes the connection and never answers holds the caller only as long as it allows.
TEST(SwayIpc, ASilentSwayIsGivenUpOn) {
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.filePath(u"silent.sock"_s));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 4), 0); // connections wait in the backlog, never accepted
    EXPECT_EQ(runSwayCommand(QFile::decodeName(name), u"sticky enable"_s, 200), u"sway gave no answer"_s);
    ::close(fd);
}

} // namespace
