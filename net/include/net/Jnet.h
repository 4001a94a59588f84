// Jnet.h — the game's one TCP client to the ranking server, a component on the application object.
//
// Outgoing: screens queue message lines on the main thread (Send); after each frame's updates the client
// connects when a line waits and it is not connected, and otherwise sends at most one line per frame in a
// frame of Frame.h. Incoming: the server's bytes are cut into whole lines (LineSplitter.h) and queued in
// rcvData; the screens read it on the main thread, oldest first, and call Disconnect after the reply they
// waited for. Empty lines carry no message and are skipped. rcvData is bounded (kMaxReceivedLines,
// kMaxReceivedBytes): a server that sends more than the screens take is dropped with a log line and
// rcvEvt state 1; the lines already queued stay. Both queues keep their contents across Disconnect: a waiting
// line makes the next frame connect again, and failed attempts are retried every frame without limit while a
// line waits.
//
// Threads: connect, send and receive complete on the client's socket thread (one io context, started
// with the first connect, stopped when the client is destroyed). Shared with it are only the two queues
// (each under its own lock), the connection state (atomic) and the current socket, myip and tryCount
// (under the client's lock). Every socket carries a generation: a completion of a socket that Disconnect
// has released, or a new socket has replaced, touches neither the new connection nor the queues.
// connEvt, sendEvt and rcvEvt state 1 are raised on the socket thread; rcvEvt state 0 on the main thread.
//
// Settings: IP and PORT name the server; they are read when an attempt starts. A world may name a server
// for all its clients (the program's --server option): ServerOverride, applied when a client is created.
#pragma once

#include "net/JEvent.h"
#include "net/Jstring.h"
#include "net/LineQueue.h"
#include "net/StateObject.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The client's state. Only the first three are entered; the others exist as names.
enum class CONNTYPE : std::int32_t { DISCONNECT = 0, CONNECTING = 1, CONNECTED = 2, ERROR = 3, END = 4 };
// "DISCONNECT", "CONNECTING", …, as the log lines print them.
std::string_view connTypeName(CONNTYPE type);

class Jnet : public engine::Component {
public:
    static constexpr const char* kDefaultHost = "127.0.0.1"; // the local server the run command starts
    static constexpr std::int32_t kDefaultPort = 47800;
    // The server every client made in a world afterwards connects to, whatever its own settings say
    // (World::local<Jnet::ServerOverride>()); an empty host overrides nothing.
    struct ServerOverride {
        std::string host;
        std::int32_t port = kDefaultPort;
    };
    // Far above what any reply needs: the screens take one line a frame and a request gets a few.
    static constexpr std::size_t kMaxReceivedLines = 256;
    static constexpr std::size_t kMaxReceivedBytes = 256 * 1024;
    // A raw send's completion, on the socket thread: the error (none on success) and the bytes sent.
    using SendDone = std::function<void(std::error_code error, std::size_t bytes)>;

    Jnet();
    ~Jnet() override;

    std::string txt;                    // setting; nothing reads it
    std::vector<std::uint8_t> buf_send; // nothing reads it
    std::string IP = kDefaultHost;      // server host name or IPv4 address (setting)
    std::int32_t PORT = kDefaultPort;   // server port (setting)
    net::LineQueue sendData;            // lines waiting to be framed and sent, each with its line feed
    net::LineQueue rcvData{kMaxReceivedLines, kMaxReceivedBytes}; // received lines without their line
                                                                  // feed, oldest first
    std::string msgRc;                                            // nothing reads it
    JEvent sendEvt;                                               // a send completed (state 0) or failed (1)
    JEvent rcvEvt;             // lines wait (state 0, once per frame) or a receive failed (1)
    JEvent connEvt;            // a connect completed (state 0) or failed (1)
    std::int64_t sendtime = 0; // nothing reads it

    // Sets IP and PORT; takes effect at the next attempt.
    void setServer(std::string host, std::int32_t port);

    // Makes v's text (v.MakeMSG()) and queues it with a line feed. Nothing is sent yet.
    void Send(Jstring& v);
    // Queues `v` as it is; the caller supplies the line feed.
    void Send(std::string v);

    // Starts an attempt when there is no connection and none under way; true when one exists or is under
    // way already, else whether the new socket is connected at once (it never is: false). A socket that
    // cannot be made or an invalid PORT: connEvt state 1, "sock error/…", false.
    bool Connect();
    // While connected: whether (i, p) is the current server, and nothing changes. Otherwise sets IP and
    // PORT and returns Connect().
    bool Connect(std::string_view i, std::int32_t p);
    // Closes the connection (an attempt under way is abandoned), clears jst, state DISCONNECT. Any thread.
    void Disconnect();
    bool isConnect() const; // CONNECTED or CONNECTING

    // The current socket, for identity only; none when disconnected. Valid while it stays current.
    const NetConnection* getSock() const;
    // Sends `b` unframed on the current socket; `cb` runs on the socket thread (with not_connected when
    // there is no socket).
    void SendOnly(std::vector<std::uint8_t> b, SendDone cb);
    // Keep-alive, for this client's own routines (startRoutine(SendSYN(t))): every t seconds of game time
    // (one frame later when not connected then) queues "CMD=SYN\n".
    engine::Routine SendSYN(float t);

    CONNTYPE type() const { return type_.load(); }
    std::string myip() const;      // the local end point of the last successful connection
    std::int32_t tryCount() const; // attempts since the last successful connection

protected:
    void OnCreate() override;
    void AfterUpdate() override; // rcvEvt while lines wait, then one send
    void OnDestroy() override;

private:
    struct Io;

    void Send(); // one queued line, or an attempt when not connected
    void ensureIo();
    void stopIo();
    // Whether `socket` is still the current one (its generation is the current socket's).
    bool isCurrent(const NetConnection& socket) const;
    bool currentLocked(const NetConnection& socket) const; // the same, under lock_
    // Starts the asynchronous connect (or the lookup before it) of a socket nobody else uses yet; under
    // lock_. Completions never run inside it.
    void beginConnect(const std::shared_ptr<NetConnection>& socket);
    void ConnectCB(const std::shared_ptr<NetConnection>& socket, std::error_code error);
    void connectFailed(const std::shared_ptr<NetConnection>& socket, const std::string& text);
    void Recieve(const std::shared_ptr<NetConnection>& socket);
    void readSome(const std::shared_ptr<StateObject>& state);
    void RcvCB(const std::shared_ptr<StateObject>& state, std::error_code error, std::size_t bytes);
    void SendCB(const std::shared_ptr<StateObject>& state, std::error_code error, std::size_t bytes);
    // Disconnect for `only` (none: whatever is current); a socket no longer current changes nothing.
    void release(const NetConnection* only);
    void closeLater(std::shared_ptr<NetConnection> socket);
    NetEventArgs args(std::int32_t state) { return NetEventArgs{this, state}; }

    mutable std::mutex lock_;            // the client's lock
    std::shared_ptr<NetConnection> sock; // current connection; none when disconnected (lock_)
    Jstring jst;                         // owned message; cleared at every disconnect (lock_)
    std::atomic<CONNTYPE> type_{CONNTYPE::DISCONNECT};
    std::string myip_;             // lock_
    std::int32_t tryCount_ = 0;    // lock_
    std::uint64_t generation_ = 0; // of the newest socket made (lock_)
    std::unique_ptr<Io> io_;       // the socket thread; made once under lock_
};
