/*
 * Runs downloads on one worker thread around a curl multi handle. Begin, Cancel and Post queue
 * work under the mutex and wake the worker, whose loop in Run takes the queues, starts and drops
 * transfers, runs posted jobs, drives curl and checks the stall clocks. Curl hands headers and
 * body to OnHeader and OnBody; Complete turns the outcome into a DownloadResult, and Report passes
 * it to the mailbox. Callers reach a Transfer through `live`, the worker through `active`, and its
 * writeMutex keeps a write and a Cancel apart. Nothing moves until Attach has started the worker.
 */
#include "platform/net/CurlTransport.h"

#include "platform/net/Crc32.h"
#include "platform/net/NetAddress.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// The longest the worker sleeps between looks at the stall clocks and the queues.
constexpr int kPollMilliseconds = 20;

// One download from Begin to its report. Curl holds raw pointers to this object (private data,
// callback data, error buffer), so it has to outlive its easy handle: Release comes before the
// worker lets go of it.
struct Transfer {
    DownloadId id = 0;
    DownloadRequest request;
    CURL* easy = nullptr;
    int fd = -1;

    // Held by the write callback while it writes and by Cancel while it sets the flag, so that
    // nothing is written once Cancel returns.
    std::mutex writeMutex;
    bool cancelled = false;

    // The rest belongs to the worker (curl calls back on the thread that drives the multi handle).
    std::string body;
    std::int64_t received = 0;
    std::uint32_t crc = 0;
    DownloadError forced = DownloadError::None; // a limit the callbacks or the stall clock enforced
    std::string forcedWhy;
    std::string location; // the last redirect's target, for the message when it is refused
    Clock::time_point lastByte;
    Clock::time_point lastProgress;
    std::int64_t reported = 0; // progress goes out only once bytes have come
    char curlError[CURL_ERROR_SIZE] = {};
};

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const char* text, size_t size, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return size >= n && ::strncasecmp(text, prefix, n) == 0;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) {
        s.pop_back();
    }
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) {
        ++start;
    }
    return s.substr(start);
}

// Called once per header line, for each response in a redirect chain, so `location` ends up as the
// last one. Headers reset the stall clock too. The 9 is the length of "location:", so "Location:
// /a" gives "/a".
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->lastByte = Clock::now();
    if (StartsWithNoCase(data, n, "location:")) {
        t->location = Trimmed(std::string(data + 9, n - 9));
    }
    return n;
}

// Curl takes a return other than the full n as an order to stop, which is how a cancel, a limit
// and a failed write end the transfer. The lock is held through the whole write loop, so Cancel
// may wait on the disk for one piece.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::lock_guard<std::mutex> lock(t->writeMutex);
    if (t->cancelled) {
        return 0;
    }
    t->lastByte = Clock::now();
    const std::int64_t limit = t->request.limits.maxBytes;
    // The piece that would cross the limit is refused whole: with a limit of 100 and 90 received,
    // 10 more bytes pass and 11 are dropped. A limit of 0 or less means none.
    if (limit > 0 && t->received + static_cast<std::int64_t>(n) > limit) {
        t->forced = DownloadError::TooLarge;
        t->forcedWhy = "the body passed the limit of " + std::to_string(limit) + " bytes";
        return 0;
    }
    if (t->fd >= 0) {
        // write may take only part of the piece, or be interrupted before taking any, so the loop
        // goes on from `done`.
        size_t done = 0;
        while (done < n) {
            const ssize_t wrote = ::write(t->fd, data + done, n - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                t->forced = DownloadError::WriteFailed;
                t->forcedWhy = "writing " + t->request.filePath + " failed: " + std::strerror(errno);
                return 0;
            }
            done += static_cast<size_t>(wrote);
        }
    } else {
        t->body.append(data, n);
    }
    t->crc = Crc32Update(t->crc, data, n);
    t->received += static_cast<std::int64_t>(n);
    return n;
}

// Rounds to the nearest millisecond: 1.2346 s gives 1234.6, plus 0.5 is 1235.1, cut to 1235.
long Milliseconds(double seconds) {
    return static_cast<long>(seconds * 1000.0 + 0.5);
}

// What a finished transfer's curl code means for the game.
DownloadError Classify(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return DownloadError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return DownloadError::RefusedScheme;
    case CURLE_TOO_MANY_REDIRECTS:
        return DownloadError::TooManyRedirects;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
        return DownloadError::ConnectionFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadError::TimedOut;
    case CURLE_HTTP_RETURNED_ERROR:
        return DownloadError::HttpStatus;
    case CURLE_FILESIZE_EXCEEDED:
        return DownloadError::TooLarge;
    case CURLE_PARTIAL_FILE:
        return DownloadError::CutOff;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return DownloadError::Certificate;
    case CURLE_WRITE_ERROR:
        return DownloadError::WriteFailed;
    default:
        return DownloadError::Failed;
    }
}

} // namespace

struct CurlTransport::Impl {
    DownloadTransportSettings settings;
    DownloadMailbox* mailbox = nullptr;
    CURLM* multi = nullptr;
    std::thread worker;

    std::mutex mutex; // guards the queues and `live`
    bool stopping = false;
    std::vector<std::shared_ptr<Transfer>> begins;
    std::vector<DownloadId> cancels;
    std::vector<std::function<void()>> jobs;
    // Transfers begun and neither reported nor cancelled. Cancel finds the Transfer here, as
    // `active` has no lock.
    std::unordered_map<DownloadId, std::shared_ptr<Transfer>> live;

    std::unordered_map<DownloadId, std::shared_ptr<Transfer>> active; // the worker's own

    void Run();
    void StartTransfer(const std::shared_ptr<Transfer>& t);
    void Complete(std::shared_ptr<Transfer> keep, CURLcode code); // by value: it leaves `active`
    void Release(Transfer& t);
    void Report(Transfer& t, DownloadResult result);
    void Wake() { curl_multi_wakeup(multi); }
};

CurlTransport::CurlTransport(const DownloadTransportSettings& settings) : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->settings = settings;
    impl_->multi = curl_multi_init();
}

// Stops the worker before touching `active` or the multi handle. Transfers still running are
// released without a Finished, and jobs still queued are not run. The worker is joinable only if
// Attach was called.
CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    if (impl_->worker.joinable()) {
        impl_->Wake();
        impl_->worker.join();
    }
    for (auto& [id, t] : impl_->active) {
        impl_->Release(*t);
    }
    curl_multi_cleanup(impl_->multi);
}

// To be called once: assigning to a std::thread that is still joinable terminates the program. The
// mailbox is set before the thread starts, so the worker sees it without a lock.
void CurlTransport::Attach(DownloadMailbox& mailbox) {
    impl_->mailbox = &mailbox;
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

void CurlTransport::Begin(DownloadId id, const DownloadRequest& request) {
    auto t = std::make_shared<Transfer>();
    t->id = id;
    t->request = request;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->begins.push_back(t);
        impl_->live[id] = t;
    }
    impl_->Wake();
}

// An id already reported or cancelled is no longer in `live`, and the call does nothing. The local
// shared_ptr keeps the Transfer alive once the mutex is let go. The two mutexes are taken one
// after the other, never nested, so there is no lock order to keep.
void CurlTransport::Cancel(DownloadId id) {
    std::shared_ptr<Transfer> t;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto it = impl_->live.find(id);
        if (it == impl_->live.end()) {
            return;
        }
        t = it->second;
        impl_->live.erase(it);
        impl_->cancels.push_back(id);
    }
    {
        std::lock_guard<std::mutex> lock(t->writeMutex);
        t->cancelled = true;
    }
    impl_->Wake();
}

void CurlTransport::Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->jobs.push_back(std::move(work));
    }
    impl_->Wake();
}

// The queues are swapped out under the lock so that transfers start and jobs run without it, and a
// job may itself call Post. Jobs run on this thread, so transfers stand still while one runs.
void CurlTransport::Impl::Run() {
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> newTransfers;
        std::vector<DownloadId> cancelled;
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) {
                return;
            }
            newTransfers.swap(begins);
            cancelled.swap(cancels);
            work.swap(jobs);
        }
        for (auto& t : newTransfers) {
            StartTransfer(t);
        }
        // After the starts, because a Begin and its Cancel can arrive in one batch; the other way
        // round the id would not be in `active` yet and the cancel would find nothing to release.
        for (DownloadId id : cancelled) {
            auto it = active.find(id);
            if (it != active.end()) {
                Release(*it->second);
                active.erase(it);
            }
        }
        for (auto& job : work) {
            job();
        }

        int running = 0;
        // Before the stall check, so that bytes which piled up in the socket during a long job
        // refresh lastByte first.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
            // Copied out first: curl's message is no longer valid once Complete removes the
            // handle.
            const CURLcode code = message->data.result;
            if (raw != nullptr && active.count(raw->id)) {
                Complete(active[raw->id], code);
            }
        }

        const auto now = Clock::now();
        // Gathered here and completed after the loop, since Complete erases from `active`, which
        // the loop is walking.
        std::vector<std::shared_ptr<Transfer>> stalled;
        for (auto& [id, t] : active) {
            const double stall = t->request.limits.stallSeconds;
            if (stall > 0 && now - t->lastByte > std::chrono::duration<double>(stall)) {
                stalled.push_back(t);
                continue;
            }
            // The last bytes may get no report here: a finished transfer has already left
            // `active`, and its byte count comes with Finished. The total is -1 when the server
            // announced no size.
            if (t->received != t->reported && now - t->lastProgress >= kProgressInterval) {
                curl_off_t total = -1;
                curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
                mailbox->Progress(id, DownloadProgress{t->received, total});
                t->reported = t->received;
                t->lastProgress = now;
            }
        }
        for (auto& t : stalled) {
            t->forced = DownloadError::Stalled;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", t->request.limits.stallSeconds);
            t->forcedWhy = std::string("no data arrived for ") + seconds + " s";
            Complete(t, CURLE_OK);
        }

        // Returns early on socket activity or a Wake; a Wake that came before the call counts too,
        // so work queued during this turn does not sit out the full wait.
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

// Sets up one easy handle and puts the transfer in `active`. If the file cannot be opened, the
// failure is reported at once and the transfer enters neither curl nor `active`.
void CurlTransport::Impl::StartTransfer(const std::shared_ptr<Transfer>& t) {
    {
        std::lock_guard<std::mutex> lock(t->writeMutex);
        if (t->cancelled) {
            return;
        }
    }
    if (!t->request.filePath.empty()) {
        t->fd = ::open(t->request.filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (t->fd < 0) {
            DownloadResult result;
            result.error = DownloadError::WriteFailed;
            result.message = "download of " + RedactedAddress(t->request.address) + " failed: cannot open " +
                             t->request.filePath + ": " + std::strerror(errno);
            Report(*t, std::move(result));
            return;
        }
    }
    CURL* easy = curl_easy_init();
    t->easy = easy;
    const DownloadLimits& limits = t->request.limits;
    curl_easy_setopt(easy, CURLOPT_URL, t->request.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.extraCaFile.empty()) {
        // CAINFO replaces the system bundle; the system's hashed folder stays trusted beside it.
        char* systemFolder = nullptr;
        curl_easy_getinfo(easy, CURLINFO_CAPATH, &systemFolder);
        if (systemFolder != nullptr) {
            curl_easy_setopt(easy, CURLOPT_CAPATH, systemFolder);
        }
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings.extraCaFile.c_str());
    }
    // Turns statuses of 400 and up into CURLE_HTTP_RETURNED_ERROR, so an error page is not stored
    // as the download.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tideway");
    if (limits.connectSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectSeconds));
    }
    if (limits.totalSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalSeconds));
    }
    if (limits.maxBytes > 0) {
        // Stops early when the server announces its size; a body of unannounced length is caught
        // in OnBody.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->curlError);
    // The stall clock starts now, so it covers connecting as well. Setting lastProgress one
    // interval back lets the first bytes be reported without a wait.
    t->lastByte = Clock::now();
    t->lastProgress = t->lastByte - kProgressInterval;
    curl_multi_add_handle(multi, easy);
    active[t->id] = t;
}

// Builds the result, closes the file, frees the handle and reports, in that order, as the
// curl_easy_getinfo calls still need the handle. `keep` holds the Transfer while it is erased from
// `active`, where the argument may have come from. A cancelled transfer is dropped with no report.
void CurlTransport::Impl::Complete(std::shared_ptr<Transfer> keep, CURLcode code) {
    Transfer& t = *keep;
    {
        std::lock_guard<std::mutex> lock(t.writeMutex);
        if (t.cancelled) {
            Release(t);
            active.erase(t.id);
            return;
        }
    }
    DownloadResult result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = static_cast<int>(status);
    result.bytes = t.received;
    result.crc32 = t.crc;
    // A callback that stops curl shows up here as CURLE_WRITE_ERROR, so the reason it left in
    // `forced` comes first: a body over the limit reads TooLarge, not WriteFailed.
    result.error = t.forced != DownloadError::None ? t.forced : Classify(code);

    std::string why = t.forcedWhy;
    if (why.empty()) {
        switch (result.error) {
        case DownloadError::None:
            break;
        case DownloadError::HttpStatus:
            why = "the server answered " + std::to_string(status);
            break;
        case DownloadError::RefusedScheme:
            why = t.location.empty() ? std::string("a redirect left https")
                                     : "the redirect to " + RedactedAddress(t.location) +
                                           " was refused: only https addresses are allowed";
            break;
        case DownloadError::TooManyRedirects:
            why = "more than 5 redirects";
            break;
        case DownloadError::ConnectionFailed:
            why = "could not reach the server";
            break;
        case DownloadError::TimedOut:
            why = "it took too long";
            break;
        case DownloadError::TooLarge:
            why = "the server announced more than the limit of " + std::to_string(t.request.limits.maxBytes) +
                  " bytes";
            break;
        case DownloadError::CutOff: {
            curl_off_t total = -1;
            curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            why = "the connection closed after " + std::to_string(t.received) + " of " +
                  std::to_string(total) + " bytes";
            break;
        }
        case DownloadError::Certificate:
            why = "the server's certificate could not be verified";
            break;
        default:
            why = "the transfer failed";
            break;
        }
        if (result.error != DownloadError::None && t.curlError[0] != '\0' &&
            result.error != DownloadError::HttpStatus) {
            why += std::string(" (") + t.curlError + ")";
        }
    }
    if (t.fd >= 0) {
        // A failed fsync or close turns a good download into WriteFailed, so Ok means the file was
        // flushed and closed without an error.
        if (result.Ok() && ::fsync(t.fd) != 0) {
            result.error = DownloadError::WriteFailed;
            why = "syncing " + t.request.filePath + " failed: " + std::strerror(errno);
        }
        if (::close(t.fd) != 0 && result.Ok()) {
            result.error = DownloadError::WriteFailed;
            why = "closing " + t.request.filePath + " failed: " + std::strerror(errno);
        }
        t.fd = -1;
    }
    if (result.Ok()) {
        result.body = std::move(t.body);
    } else {
        result.message = "download of " + RedactedAddress(t.request.address) + " failed: " + why;
    }
    Release(t);
    active.erase(t.id);
    Report(t, std::move(result));
}

// Calling it again does nothing, as both fields are reset. The easy handle must leave the multi
// handle before curl_easy_cleanup.
void CurlTransport::Impl::Release(Transfer& t) {
    if (t.easy != nullptr) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.fd >= 0) {
        ::close(t.fd);
        t.fd = -1;
    }
}

// Leaves `live` first, so a later Cancel of this id finds nothing. The mutex is let go before the
// mailbox is called, so a Begin or Cancel made from there would not deadlock on it.
void CurlTransport::Impl::Report(Transfer& t, DownloadResult result) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        live.erase(t.id);
    }
    mailbox->Finished(t.id, std::move(result));
}

} // namespace platform
