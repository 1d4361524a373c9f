#include "net/TlsTestServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {
namespace {

// One key and certificate for the whole test run: making them is the slow part.
struct Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string folder;
    std::string caFile;

    Identity() {
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(::getpid()));
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                                  std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());

        char pattern[] = "/tmp/tideway-net-ca-XXXXXX";
        folder = ::mkdtemp(pattern);
        caFile = folder + "/ca.pem";
        FILE* out = std::fopen(caFile.c_str(), "w");
        PEM_write_X509(out, cert);
        std::fclose(out);
    }
    ~Identity() {
        X509_free(cert);
        EVP_PKEY_free(key);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Identity& TheIdentity() {
    static Identity identity;
    return identity;
}

void SendAll(SSL* ssl, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

std::string Head(int status, const char* reason, long long length, const std::string& extra = "") {
    std::string head =
        "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n" + extra;
    if (length >= 0) {
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    return head + "\r\n";
}

} // namespace

const std::string& TlsTestServer::CaFile() {
    return TheIdentity().caFile;
}

TlsTestServer::TlsTestServer() {
    // A client that hangs up mid-answer (a cancelled or refused download) must not end the tests.
    ::signal(SIGPIPE, SIG_IGN);
    Identity& id = TheIdentity();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, id.cert);
    SSL_CTX_use_PrivateKey(ctx, id.key);
    ctx_ = ctx;

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t size = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("test server: no pipe");
    }
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TlsTestServer::~TlsTestServer() {
    stopping_ = true;
    (void)!::write(stopPipe_[1], "x", 1);
    acceptThread_.join();
    for (std::thread& t : connections_) {
        t.join();
    }
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void TlsTestServer::Set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
}

std::string TlsTestServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int TlsTestServer::Requests(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

int TlsTestServer::TotalRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int total = 0;
    for (const auto& [path, n] : counts_) {
        total += n;
    }
    return total;
}

int TlsTestServer::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

void TlsTestServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            continue;
        }
        if (fds[1].revents != 0 || stopping_) {
            return;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
}

void TlsTestServer::Serve(int fd) {
    timeval timeout{2, 0}; // a client that never finishes its handshake or request
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    std::string request;
    if (SSL_accept(ssl) == 1) {
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<size_t>(n));
        }
    }
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? std::string::npos : request.find(' ', start + 1);
    if (end != std::string::npos) {
        const std::string path = request.substr(start + 1, end - start - 1);
        Answer answer = Answer::WithStatus(404);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_[path];
            if (auto it = answers_.find(path); it != answers_.end()) {
                answer = it->second;
            }
        }
        switch (answer.kind) {
        case Answer::Kind::Body:
            SendAll(ssl,
                    Head(200, "OK", answer.withLength ? static_cast<long long>(answer.body.size()) : -1) +
                        answer.body);
            break;
        case Answer::Kind::Status: {
            const std::string text = "status " + std::to_string(answer.status) + "\n";
            SendAll(ssl, Head(answer.status, "Test", static_cast<long long>(text.size())) + text);
            break;
        }
        case Answer::Kind::Redirect:
            SendAll(ssl, Head(302, "Found", 0, "Location: " + answer.location + "\r\n"));
            break;
        case Answer::Kind::CutOff:
            SendAll(ssl, Head(200, "OK", static_cast<long long>(answer.declared)) + answer.body);
            break;
        case Answer::Kind::Stall: {
            SendAll(ssl, Head(200, "OK", static_cast<long long>(answer.declared)) + answer.body);
            // Hold the connection open, sending nothing, until the client goes or the server stops.
            for (;;) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
                ::poll(fds, 2, 100);
                if (fds[1].revents != 0 || stopping_) {
                    break;
                }
                if (fds[0].revents != 0) {
                    char sink[256];
                    if (SSL_read(ssl, sink, sizeof sink) <= 0) {
                        break;
                    }
                }
            }
            break;
        }
        }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
}

} // namespace nettest
