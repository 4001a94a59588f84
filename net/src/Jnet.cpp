/*
 * Runs the client's TCP connection from two sides: callers queue lines and start connections,
 * while one socket thread carries out connects, reads and writes. AfterUpdate sends at most one
 * queued line and announces received ones; with no connection, a waiting line triggers Connect.
 * Each attempt gets its own NetConnection, and completions first check that theirs is still
 * current, so late ones change nothing. lock_ guards the current socket and changes of state.
 * Events carry 0 for success and 1 for failure, and many of them are raised on the socket thread.
 */
#include "net/Jnet.h"

#include "NetConnection.h"
#include "net/Frame.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <asio.hpp>
#include <exception>
#include <optional>
#include <thread>

// The socket thread: one io context that runs every socket operation and completion of the client.
struct Jnet::Io {
    asio::io_context context;
    // Keeps run() from returning while no operation is pending; stopIo lets it go.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
    std::thread thread;
};

namespace {

// A failure that escapes a completion is logged and the thread goes on with the next one.
void runIo(asio::io_context& context) {
    // After an exception run() can simply be called again; it returns normally only when the
    // context is stopped or out of work.
    for (;;) {
        try {
            context.run();
            return;
        } catch (const std::exception& e) {
            engine::log::error(std::string(e.what()) + " (on the socket thread)");
        } catch (...) {
            engine::log::error("Unknown failure (on the socket thread)");
        }
    }
}

std::string stateText(CONNTYPE type) {
    return std::string(connTypeName(type));
}

} // namespace

std::string_view connTypeName(CONNTYPE type) {
    switch (type) {
    case CONNTYPE::DISCONNECT:
        return "DISCONNECT";
    case CONNTYPE::CONNECTING:
        return "CONNECTING";
    case CONNTYPE::CONNECTED:
        return "CONNECTED";
    case CONNTYPE::ERROR:
        return "ERROR";
    case CONNTYPE::END:
        return "END";
    }
    return "END";
}

Jnet::Jnet() = default;

Jnet::~Jnet() {
    stopIo();
}

void Jnet::OnCreate() {
    engine::log::info("start net");
    const ServerOverride& server = world().local<ServerOverride>();
    // A host given in the world's settings replaces the address set before.
    if (!server.host.empty())
        setServer(server.host, server.port);
}

void Jnet::OnDestroy() {
    stopIo();
}

void Jnet::AfterUpdate() {
    // Nothing here takes lines out of rcvData, so the event comes again on each update for as long
    // as lines remain.
    if (!rcvData.empty())
        rcvEvt.OnEvent(this, args(0));
    Send();
}

// ---- the main thread's side

void Jnet::setServer(std::string host, std::int32_t port) {
    IP = std::move(host);
    PORT = port;
}

void Jnet::Send(Jstring& v) {
    // The text is rebuilt from the fields, so anything put in with Jstring::Add is lost here.
    v.MakeMSG();
    sendData.push(v.getMsg() + "\n");
}

// Queued as it is: the caller supplies the line feed.
void Jnet::Send(std::string v) {
    sendData.push(std::move(v));
}

bool Jnet::Connect(std::string_view i, std::int32_t p) {
    {
        std::lock_guard lock(lock_);
        // With a live connection nothing changes, and the result tells whether the set address is
        // the one asked for. Otherwise the address is replaced even during an attempt, which goes
        // on with the host it was made with.
        if (sock && sock->connected)
            return i == IP && p == PORT;
    }
    IP = std::string(i);
    PORT = p;
    return Connect();
}

// True means a connection or an attempt already exists. False means either that an attempt has
// just started or that it could not start; the outcome of a started one comes through connEvt.
bool Jnet::Connect() {
    std::shared_ptr<NetConnection> made;
    std::string failure;
    {
        std::lock_guard lock(lock_);
        if ((sock && sock->connected) || type_ != CONNTYPE::DISCONNECT)
            return true;
        ++tryCount_;
        engine::log::info("conn start/" + stateText(type_) + " / " + std::to_string(tryCount_));
        type_ = CONNTYPE::CONNECTING;
        // Checked before the cast to 16 bits, which would turn 65536 into port 0.
        if (PORT < 0 || PORT > 65535) {
            failure = "invalid port " + std::to_string(PORT);
        } else {
            ensureIo();
            made = std::make_shared<NetConnection>(io_->context, ++generation_, IP,
                                                   static_cast<std::uint16_t>(PORT));
            asio::error_code error;
            made->socket.open(asio::ip::tcp::v4(), error);
            if (error) {
                failure = error.message();
                made.reset();
            }
        }
        if (made) {
            // The old socket may be in use on the socket thread, so it is closed there and not
            // here.
            if (sock)
                closeLater(std::move(sock));
            sock = made;
            beginConnect(made); // under the lock: no close of it is queued while the start runs
        } else {
            type_ = CONNTYPE::DISCONNECT;
        }
    }
    // Reported after the lock is released, so a handler may call back into this object.
    if (!made) {
        connEvt.OnEvent(this, args(1));
        engine::log::error("sock error/" + failure);
        return false;
    }
    return false; // the connect completes on the socket thread
}

void Jnet::Disconnect() {
    release(nullptr);
}

bool Jnet::isConnect() const {
    // An attempt still under way counts as connected here.
    CONNTYPE now = type_;
    return now == CONNTYPE::CONNECTED || now == CONNTYPE::CONNECTING;
}

const NetConnection* Jnet::getSock() const {
    std::lock_guard lock(lock_);
    return sock.get();
}

std::string Jnet::myip() const {
    std::lock_guard lock(lock_);
    return myip_;
}

std::int32_t Jnet::tryCount() const {
    std::lock_guard lock(lock_);
    return tryCount_;
}

void Jnet::Send() {
    if (sendData.empty())
        return;
    if (type_ != CONNTYPE::CONNECTED) {
        Connect(); // the line stays queued; nothing happens while an attempt is under way
        return;
    }
    std::shared_ptr<StateObject> state;
    {
        std::lock_guard lock(lock_);
        if (!sock)
            return;
        // Taken from the queue before it is framed, so a line that is too long is gone and cannot
        // block the ones behind it.
        std::optional<std::string> line = sendData.takeOldest();
        if (!line)
            return;
        std::optional<std::vector<std::uint8_t>> frame = net::makeFrame(*line);
        if (!frame) {
            // Its length would not fit the frame's 16 bits and the server would misread the stream.
            engine::log::error("send drop/frame over 65535 bytes");
            return;
        }
        // The write does not own the bytes it sends; the state held by its handler keeps the frame
        // and the socket alive until SendCB has run.
        state = std::make_shared<StateObject>(sock, 0);
        state->sb = std::move(*line);
        state->buffer = std::move(*frame);
    }
    asio::post(io_->context, [this, state] {
        asio::async_write(
            state->workSocket->socket, asio::buffer(state->buffer),
            [this, state](std::error_code error, std::size_t bytes) { SendCB(state, error, bytes); });
    });
}

// Sends the bytes as given, past the queue and without a frame header. cb runs on the socket
// thread, with not_connected if there was no socket at the time of the call. A failed write is
// told only to cb and does not release the connection.
void Jnet::SendOnly(std::vector<std::uint8_t> b, SendDone cb) {
    std::shared_ptr<NetConnection> current;
    {
        std::lock_guard lock(lock_);
        ensureIo();
        current = sock;
    }
    // Shared, so that the bytes stay at one address while the handlers holding them are moved
    // about.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(b));
    asio::post(io_->context, [current, bytes, cb = std::move(cb)]() mutable {
        if (!current) {
            if (cb)
                cb(asio::error::make_error_code(asio::error::not_connected), 0);
            return;
        }
        asio::async_write(current->socket, asio::buffer(*bytes),
                          [bytes, cb = std::move(cb)](std::error_code error, std::size_t sent) {
                              if (cb)
                                  cb(error, sent);
                          });
    });
}

engine::Routine Jnet::SendSYN(float t) {
    for (;;) {
        co_await engine::waitSeconds(t);
        // When not connected it waits one more frame and then queues the line anyway; a waiting
        // line makes the next update try to connect.
        if (type() != CONNTYPE::CONNECTED)
            co_await engine::nextFrame();
        Send(std::string("CMD=SYN\n"));
    }
}

// ---- the socket thread

void Jnet::ensureIo() {
    if (io_)
        return;
    io_ = std::make_unique<Io>();
    io_->thread = std::thread([context = &io_->context] { runIo(*context); });
}

// Must not run on the socket thread, because it waits for that thread to end. A second call is
// harmless: it finds io_ empty and returns.
void Jnet::stopIo() {
    std::shared_ptr<NetConnection> last;
    {
        std::lock_guard lock(lock_);
        // Cleared first, so completions that still run find their socket no longer current. The
        // lock is given up before the join, since those completions need it.
        last = std::move(sock);
        type_ = CONNTYPE::DISCONNECT;
    }
    if (!io_)
        return;
    // Closes the socket, then stops; completions still queued are dropped with the context.
    asio::post(io_->context, [last = std::move(last), context = &io_->context] {
        if (last)
            last->close();
        context->stop();
    });
    io_->work.reset();
    if (io_->thread.joinable())
        io_->thread.join();
    // The context may go only now that the thread using it has ended.
    io_.reset();
}

bool Jnet::isCurrent(const NetConnection& socket) const {
    std::lock_guard lock(lock_);
    return currentLocked(socket);
}

// Caller holds lock_. Generations are not reused, so a replaced socket never becomes current
// again.
bool Jnet::currentLocked(const NetConnection& socket) const {
    return sock && sock->generation == socket.generation;
}

void Jnet::closeLater(std::shared_ptr<NetConnection> socket) {
    if (io_)
        asio::post(io_->context, [socket = std::move(socket)] { socket->close(); });
}

// With null it releases whatever socket is current; with a socket, only that one. The state goes
// back to DISCONNECT, so a line still queued leads to a new attempt. Received lines stay in
// rcvData.
void Jnet::release(const NetConnection* only) {
    std::shared_ptr<NetConnection> old;
    {
        std::lock_guard lock(lock_);
        if (only && !currentLocked(*only))
            return; // a late completion of a socket already released or replaced
        engine::log::info("DisConnect");
        old = std::move(sock);
        jst.Clear();
        type_ = CONNTYPE::DISCONNECT;
    }
    if (old)
        closeLater(std::move(old));
}

void Jnet::beginConnect(const std::shared_ptr<NetConnection>& socket) {
    asio::error_code notAddress;
    // A numeric IPv4 address connects directly; any other text is looked up as a host name. Both
    // calls return before their handlers run, so ConnectCB does not take lock_ while the caller
    // still holds it.
    asio::ip::address_v4 address = asio::ip::make_address_v4(socket->host, notAddress);
    if (!notAddress) {
        socket->socket.async_connect({address, socket->port},
                                     [this, socket](std::error_code error) { ConnectCB(socket, error); });
        return;
    }
    socket->resolver.async_resolve(
        asio::ip::tcp::v4(), socket->host, std::to_string(socket->port),
        [this, socket](std::error_code error, const asio::ip::tcp::resolver::results_type& found) {
            // If the socket was replaced during the lookup, error may be empty, but ConnectCB then
            // stops at its own check and reports no connection.
            if (error || !isCurrent(*socket)) {
                ConnectCB(socket, error);
                return;
            }
            asio::async_connect(
                socket->socket, found,
                [this, socket](std::error_code e, const asio::ip::tcp::endpoint&) { ConnectCB(socket, e); });
        });
}

void Jnet::ConnectCB(const std::shared_ptr<NetConnection>& socket, std::error_code error) {
    if (!isCurrent(*socket))
        return;
    if (error) {
        connectFailed(socket, error.message());
        return;
    }
    try {
        // Receiving starts before the success event. Its completion cannot overtake this method,
        // as both run on the socket thread.
        Recieve(socket);
    } catch (const std::exception& e) {
        connectFailed(socket, e.what());
        return;
    }
    // Raised while the state is still CONNECTING; CONNECTED is set further down.
    connEvt.OnEvent(this, args(0));
    bool connected = false;
    std::string ip;
    {
        std::lock_guard lock(lock_);
        // Checked again because a handler or another thread may have disconnected in the meantime.
        if (!currentLocked(*socket))
            return;
        asio::error_code notConnected, noLocal;
        // Called only for its error, which tells whether the peer is still there.
        socket->socket.remote_endpoint(notConnected);
        asio::ip::tcp::endpoint local = socket->socket.local_endpoint(noLocal);
        connected = !notConnected && !noLocal;
        socket->connected = connected;
        if (connected) {
            myip_ = local.address().to_string() + ":" + std::to_string(local.port());
            ip = myip_;
            tryCount_ = 0;
            type_ = CONNTYPE::CONNECTED;
        } else {
            type_ = CONNTYPE::DISCONNECT;
            sock.reset();
        }
    }
    if (connected)
        engine::log::info("MYIP =" + ip);
    else
        socket->close();
    engine::log::info("conn done/" + stateText(connected ? CONNTYPE::CONNECTED : CONNTYPE::DISCONNECT));
}

void Jnet::connectFailed(const std::shared_ptr<NetConnection>& socket, const std::string& text) {
    {
        std::lock_guard lock(lock_);
        if (!currentLocked(*socket))
            return;
        // The state is reset before the event, so a handler can call Connect and get a new
        // attempt.
        type_ = CONNTYPE::DISCONNECT;
        sock.reset();
    }
    connEvt.OnEvent(this, args(1));
    socket->close();
    engine::log::warning(socket->host + "conn error/" + text);
}

// One state serves all receives of a connection, so the part of a line left by one read is there
// for the next.
void Jnet::Recieve(const std::shared_ptr<NetConnection>& socket) {
    readSome(std::make_shared<StateObject>(socket, StateObject::BufferSize));
}

void Jnet::readSome(const std::shared_ptr<StateObject>& state) {
    state->workSocket->socket.async_read_some(
        asio::buffer(state->buffer),
        [this, state](std::error_code error, std::size_t bytes) { RcvCB(state, error, bytes); });
}

void Jnet::RcvCB(const std::shared_ptr<StateObject>& state, std::error_code error, std::size_t bytes) {
    const std::shared_ptr<NetConnection>& socket = state->workSocket;
    if (!isCurrent(*socket))
        return;
    if (error == asio::error::eof || (!error && bytes == 0)) {
        socket->close(); // the server closed the connection: no event, no further receive
        release(socket.get());
        return;
    }
    try {
        // Sends a read error down the same path as any other failure: event 1, then release.
        if (error)
            throw std::system_error(error);
        std::string_view got(reinterpret_cast<const char*>(state->buffer.data()), bytes);
        if (state->lines.feed(got, state->received) > 0)
            engine::log::warning("rcv drop/line over 65536 bytes");
        bool flooded = false;
        {
            std::lock_guard lock(lock_);
            // Check and pushes share one lock, so a release comes either before all of these lines
            // or after them.
            if (!currentLocked(*socket))
                return; // released meanwhile: its lines go nowhere
            for (std::string& line : state->received)
                if (!line.empty() && !rcvData.push(std::move(line))) {
                    flooded = true;
                    break;
                }
        }
        state->received.clear();
        if (flooded) {
            engine::log::warning("rcv flood/more lines waiting than " + std::to_string(kMaxReceivedLines) +
                                 " or " + std::to_string(kMaxReceivedBytes) + " bytes: disconnect");
            rcvEvt.OnEvent(this, args(1));
            release(socket.get());
            return;
        }
        // The next read starts only once all lines of this one are queued, so there is one read at
        // a time.
        readSome(state);
    } catch (const std::exception&) {
        rcvEvt.OnEvent(this, args(1));
        release(socket.get());
    }
}

void Jnet::SendCB(const std::shared_ptr<StateObject>& state, std::error_code error, std::size_t bytes) {
    const std::shared_ptr<NetConnection>& socket = state->workSocket;
    if (!isCurrent(*socket))
        return;
    if (error) {
        if (state->level > 0) {
            std::lock_guard lock(lock_);
            if (currentLocked(*socket))
                sendData.push(state->sb);
        }
        sendEvt.OnEvent(this, args(1));
        release(socket.get());
        return;
    }
    if (bytes > 0)
        sendEvt.OnEvent(this, args(0));
}
