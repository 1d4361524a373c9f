// A loopback https server for the download tests: 127.0.0.1 on a free port, TLS with a
// self-signed certificate made when the first server starts (trusted by the client through
// DownloadTransportSettings::extraCaFile). Each path can be told how to answer; the server
// counts the requests it gets.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct Answer {
    enum class Kind {
        Body,     // 200 with `body`, with or without a Content-Length
        Status,   // `status` with a short text body
        Stall,    // headers announcing `declared` bytes, then `body` (may be empty), then nothing
        CutOff,   // headers announcing `declared` bytes, then `body`, then the connection closes
        Redirect, // 302 to `location`
    } kind = Kind::Body;
    std::string body;
    bool withLength = true;
    int status = 200;
    std::size_t declared = 0;
    std::string location;

    static Answer Ok(std::string body, bool withLength = true) {
        Answer a;
        a.body = std::move(body);
        a.withLength = withLength;
        return a;
    }
    static Answer WithStatus(int status) {
        Answer a;
        a.kind = Kind::Status;
        a.status = status;
        return a;
    }
    static Answer Stalling(std::string firstPart, std::size_t declared) {
        Answer a;
        a.kind = Kind::Stall;
        a.body = std::move(firstPart);
        a.declared = declared;
        return a;
    }
    static Answer Cut(std::string sent, std::size_t declared) {
        Answer a;
        a.kind = Kind::CutOff;
        a.body = std::move(sent);
        a.declared = declared;
        return a;
    }
    static Answer RedirectTo(std::string location) {
        Answer a;
        a.kind = Kind::Redirect;
        a.location = std::move(location);
        return a;
    }
};

class TlsTestServer {
public:
    TlsTestServer();
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    // Paths with no answer get 404.
    void Set(const std::string& path, Answer answer);
    std::string Url(const std::string& path) const;
    int port() const { return port_; }
    // The PEM file of the server's certificate, for the client to trust.
    static const std::string& CaFile();

    int Requests(const std::string& path) const;
    int TotalRequests() const;

    // A loopback port with nothing listening on it.
    static int ClosedPort();

private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    void* ctx_ = nullptr; // SSL_CTX
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> counts_;
    std::vector<std::thread> connections_;
};

} // namespace nettest
