// HttpsGet: one bounded HTTPS GET over mbedtls with a non-blocking connect and a deadline.
//
// [SECTION] Addresses and sockets
// [SECTION] TLS
// [SECTION] HTTP helpers
// [SECTION] The request
#include "HttpsGet.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include "core/Worker.h"

// Fetches one https address in a single blocking call and turns every failure it detects into an
// error text instead of an exception. The address is split first, then the TLS objects are
// configured, the socket is connected, the handshake runs, the request is written and the answer
// is read and checked. One deadline is computed at the start and handed to every wait, so a slow
// step leaves less time for the next. The socket never blocks: the TLS callbacks report that they
// would have to wait, and the waiting is done in one place, which also watches for a stop request.
const char* const HttpsGet::SYSTEM_CA_FILE = "/etc/ssl/certs/ca-certificates.crt";

// [SECTION] Addresses and sockets
namespace {
using Clock = std::chrono::steady_clock;
constexpr size_t kMaxHeader = 16 * 1024;

// The parts of an address; the defaults stand for whatever the address leaves out. After a failed
// parse the fields may be partly filled and must not be used.
struct Url {
    std::string host, port = "443", path = "/";
};

// Splits at the first slash, then at the last colon of what precedes it. With "host:8443/x?y"
// behind the scheme, the authority is "host:8443", the port "8443" and the path "/x?y", so a query
// stays part of the path.
bool parseUrl(const std::string& url, Url& out) {
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    std::string rest = url.substr(scheme.size());
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) out.path = rest.substr(slash);
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        out.port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    out.host = authority;
    // Host and path are pasted into the request text later, so a space or line break in them would
    // change the request line or add header lines. The "@" check refuses user names in the
    // address.
    return !out.host.empty() && out.host.find_first_of(" \r\n@") == std::string::npos &&
           out.path.find_first_of(" \r\n") == std::string::npos;
}

// Rounds down to whole milliseconds and never goes negative, because poll takes a negative timeout
// as "wait forever".
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<int64_t>(0, left));
}

// Waits until the socket is ready for `events`; false at the deadline, on a poll error, or when the
// worker running the request is asked to stop (checked every 50 ms, so its owner never waits long).
bool waitFor(int fd, short events, Clock::time_point deadline) {
    constexpr int kSliceMs = 50;
    for (;;) {
        int left = msLeft(deadline);
        if (left <= 0 || eng::Worker::stopRequestedHere()) return false;
        pollfd p{fd, events, 0};
        // With 120 ms left the waits are 50, 50 and 20 ms. A result above 0 can also mean an error
        // or hang-up on the socket; the caller learns which from its next socket call.
        int rc = ::poll(&p, 1, std::min(left, kSliceMs));
        if (rc > 0) return true;
        if (rc < 0 && errno != EINTR) return false;
    }
}

// Non-blocking connect to the first address that answers before the deadline.
int connectTo(const Url& url, Clock::time_point deadline, std::string& error) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* res = nullptr;
    if (int rc = ::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &res); rc != 0) {
        error = std::string("cannot resolve ") + url.host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    error = "cannot connect to " + url.host;
    // All addresses share the one deadline. Once it has passed, a further address whose connect is
    // still pending fails at its first wait. The error text that remains is that of the last
    // attempt that set one.
    for (addrinfo* a = res; a && fd < 0; a = a->ai_next) {
        int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        int rc = ::connect(s, a->ai_addr, a->ai_addrlen);
        // EINPROGRESS is the normal answer of a non-blocking connect, not a failure.
        if (rc != 0 && errno == EINPROGRESS) {
            if (waitFor(s, POLLOUT, deadline)) {
                // Writability only says that the attempt has ended; SO_ERROR says whether it
                // succeeded.
                int err = 0;
                socklen_t len = sizeof(err);
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
                rc = err == 0 ? 0 : -1;
                if (err) error = "cannot connect to " + url.host + ": " + std::strerror(err);
            } else {
                error = "timed out connecting to " + url.host;
            }
        }
        // A connected socket ends the loop and passes to the caller, which must close it; a failed
        // one is closed here, so no descriptor is left behind.
        if (rc == 0)
            fd = s;
        else
            ::close(s);
    }
    ::freeaddrinfo(res);
    return fd;
}

// [SECTION] TLS
int sendCb(void* ctx, const unsigned char* buf, size_t len) {
    int fd = *static_cast<int*>(ctx);
    // MSG_NOSIGNAL keeps a connection closed by the server from raising SIGPIPE, which by default
    // would end the whole process.
    ssize_t n = ::send(fd, buf, len, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    // "Would block" becomes mbedtls's want-write code, which untilDone answers by polling and
    // repeating the step. An interrupted call takes the same way.
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? MBEDTLS_ERR_SSL_WANT_WRITE
                                                                       : MBEDTLS_ERR_NET_SEND_FAILED;
}

// The receiving twin of sendCb. A 0 from recv (the server closed its side) is passed on as it is,
// and mbedtls takes it as the end of the stream.
int recvCb(void* ctx, unsigned char* buf, size_t len) {
    int fd = *static_cast<int*>(ctx);
    ssize_t n = ::recv(fd, buf, len, 0);
    if (n >= 0) return static_cast<int>(n);
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? MBEDTLS_ERR_SSL_WANT_READ
                                                                       : MBEDTLS_ERR_NET_RECV_FAILED;
}

std::string tlsError(const char* what, int rc) {
    char buf[160];
    mbedtls_strerror(rc, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}

// The TLS objects of one request, freed together.
struct Tls {
    // The objects point at each other: the generator at the entropy source, the configuration at
    // the generator and the certificates, the session at the configuration. A Tls must therefore
    // stay where it was built and not be copied.
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_x509_crt ca;
    mbedtls_ssl_config conf;
    mbedtls_ssl_context ssl;
    int fd = -1;
    // Everything is initialised before anything can fail, so the destructor may free all of it
    // after any early return.
    Tls() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_x509_crt_init(&ca);
        mbedtls_ssl_config_init(&conf);
        mbedtls_ssl_init(&ssl);
    }
    ~Tls() {
        // Users are freed before what they point at, in the reverse order of the constructor.
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&conf);
        mbedtls_x509_crt_free(&ca);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
        if (fd >= 0) ::close(fd);
    }
};

// Runs an mbedtls step that may want to read or write until it is done or the deadline passes.
template <class Step>
int untilDone(Tls& t, Clock::time_point deadline, Step step) {
    for (;;) {
        // The step is repeated with the same arguments, as mbedtls demands for an unfinished
        // write. The return code decides what to wait for, since a read may need to write and a
        // write to read.
        int rc = step();
        if (rc == MBEDTLS_ERR_SSL_WANT_READ) {
            // A stop request also ends the wait and so comes out as a timeout here; get() renames
            // it.
            if (!waitFor(t.fd, POLLIN, deadline)) return MBEDTLS_ERR_SSL_TIMEOUT;
        } else if (rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
            if (!waitFor(t.fd, POLLOUT, deadline)) return MBEDTLS_ERR_SSL_TIMEOUT;
        } else {
            return rc;
        }
    }
}

// [SECTION] HTTP helpers
std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 could be as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Chunked transfer coding -> body; false when malformed.
bool dechunk(const std::string& in, std::string& out) {
    size_t pos = 0;
    out.clear();
    for (;;) {
        size_t eol = in.find("\r\n", pos);
        if (eol == std::string::npos) return false;
        // For "5;x=1", CRLF, "hello", CRLF, "0", CRLF the size text is cut to "5", the data starts
        // at 7, and the next size line is looked for at 7 + 5 + 2 = 14, where the 0 ends the body.
        std::string sizeText = in.substr(pos, eol - pos);
        size_t semi = sizeText.find(';');
        if (semi != std::string::npos) sizeText.resize(semi);
        // Checked before the conversion because stoul throws on text without digits and on
        // overflow; eight hex digits fit in 32 bits.
        if (sizeText.empty() || sizeText.size() > 8 ||
            sizeText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        size_t n = std::stoul(sizeText, nullptr, 16);
        pos = eol + 2;
        if (n == 0) return true;
        if (pos + n > in.size()) return false;
        out.append(in, pos, n);
        // Steps over the data and its CRLF. If that passes the end of the input, the next find
        // returns npos, so a body without its final 0 chunk is refused.
        pos += n + 2;
    }
}
}  // namespace

// [SECTION] The request
bool HttpsGet::isHttpsAddress(const std::string& url) {
    Url u;
    return parseUrl(url, u);
}

HttpsGet::Result HttpsGet::get(const std::string& url, const Options& options) {
    Result r = request(url, options);
    // Whatever text the failed step left is replaced when a stop was requested, because an
    // interrupted wait looks like a timeout. A request that finished keeps its result.
    if (!r.ok && eng::Worker::stopRequestedHere()) r.error = "cancelled";
    return r;
}

HttpsGet::Result HttpsGet::request(const std::string& url, const Options& options) {
    Result r;
    Url u;
    if (!parseUrl(url, u)) {
        r.error = "not an https address: " + url;
        return r;
    }
    // The clock starts before the certificates are read and the name is resolved, so both use up
    // part of the time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.timeoutSeconds * 1000));

    Tls t;
    const std::string caFile = options.caFile.empty() ? SYSTEM_CA_FILE : options.caFile;
    int rc = mbedtls_x509_crt_parse_file(&t.ca, caFile.c_str());
    // A positive code counts certificates in the bundle that could not be parsed, and the others
    // still serve, so only a negative one is an error. Version 0 means that the chain holds no
    // certificate at all.
    if (rc < 0 || t.ca.version == 0) {
        r.error =
            rc < 0 ? tlsError(("cannot read certificates " + caFile).c_str(), rc) : "no certificates in " + caFile;
        return r;
    }
    const char* pers = "vsquorvex-https";
    if ((rc = mbedtls_ctr_drbg_seed(&t.drbg, mbedtls_entropy_func, &t.entropy,
                                    reinterpret_cast<const unsigned char*>(pers), std::strlen(pers))) != 0) {
        r.error = tlsError("random generator", rc);
        return r;
    }
    if ((rc = mbedtls_ssl_config_defaults(&t.conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                          MBEDTLS_SSL_PRESET_DEFAULT)) != 0) {
        r.error = tlsError("tls set-up", rc);
        return r;
    }
    // Makes the handshake itself fail when the certificate does not verify, so no request is sent
    // to such a server.
    mbedtls_ssl_conf_authmode(&t.conf, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&t.conf, &t.ca, nullptr);
    mbedtls_ssl_conf_rng(&t.conf, mbedtls_ctr_drbg_random, &t.drbg);
    // The host name is sent to the server and is also what the certificate is matched against; the
    // chain check alone would not tie the certificate to this host.
    if ((rc = mbedtls_ssl_setup(&t.ssl, &t.conf)) != 0 ||
        (rc = mbedtls_ssl_set_hostname(&t.ssl, u.host.c_str())) != 0) {
        r.error = tlsError("tls set-up", rc);
        return r;
    }

    t.fd = connectTo(u, deadline, r.error);
    if (t.fd < 0) return r;
    // mbedtls keeps the pointer to t.fd for the callbacks. No timeout callback is given, as
    // untilDone does the waiting.
    mbedtls_ssl_set_bio(&t.ssl, &t.fd, sendCb, recvCb, nullptr);

    rc = untilDone(t, deadline, [&] { return mbedtls_ssl_handshake(&t.ssl); });
    if (rc != 0) {
        uint32_t flags = mbedtls_ssl_get_verify_result(&t.ssl);
        if (rc == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED && flags != 0) {
            char buf[256];
            mbedtls_x509_crt_verify_info(buf, sizeof buf, "", flags);
            r.error = std::string("certificate not trusted: ") + buf;
            while (!r.error.empty() && r.error.back() == '\n') r.error.pop_back();
        } else {
            r.error =
                rc == MBEDTLS_ERR_SSL_TIMEOUT ? "timed out during the tls handshake" : tlsError("tls handshake", rc);
        }
        return r;
    }

    // "Connection: close" lets the end of the connection mark the end of a body that declares no
    // length.
    const std::string request = "GET " + u.path + " HTTP/1.1\r\nHost: " + u.host +
                                "\r\nUser-Agent: vsquorvex\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
        rc = untilDone(t, deadline, [&] {
            return mbedtls_ssl_write(&t.ssl, reinterpret_cast<const unsigned char*>(request.data()) + sent,
                                     request.size() - sent);
        });
        // A write may take only part of the request, hence the loop. Zero counts as a failure too,
        // since it would make no progress.
        if (rc <= 0) {
            r.error = rc == MBEDTLS_ERR_SSL_TIMEOUT ? "timed out sending the request" : tlsError("sending", rc);
            return r;
        }
        sent += static_cast<size_t>(rc);
    }

    // Read until the server closes, the declared length is in, or a limit is passed.
    std::string raw;
    // npos doubles as the mark that the header is not complete yet.
    size_t headerEnd = std::string::npos;
    std::optional<size_t> contentLength;
    const size_t limit = kMaxHeader + options.maxBody;
    unsigned char buf[4096];
    for (;;) {
        rc = untilDone(t, deadline, [&] { return mbedtls_ssl_read(&t.ssl, buf, sizeof buf); });
        if (rc == 0 || rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) break;
        if (rc < 0) {
            if (rc == MBEDTLS_ERR_NET_CONN_RESET && headerEnd != std::string::npos && !contentLength) break;
            r.error = rc == MBEDTLS_ERR_SSL_TIMEOUT ? "timed out reading the answer" : tlsError("reading", rc);
            return r;
        }
        raw.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(rc));
        if (headerEnd == std::string::npos) {
            // Searched from the start after each read, because the blank line may be split between
            // two reads.
            headerEnd = raw.find("\r\n\r\n");
            if (headerEnd == std::string::npos && raw.size() > kMaxHeader) {
                r.error = "answer header too large";
                return r;
            }
            if (headerEnd != std::string::npos) {
                std::string head = lower(raw.substr(0, headerEnd));
                // The leading line break keeps the match at the start of a header line. The 17
                // below is the length of the searched text, so the number is read right behind the
                // colon.
                size_t cl = head.find("\r\ncontent-length:");
                if (cl != std::string::npos) {
                    char* end = nullptr;
                    unsigned long long n = std::strtoull(head.c_str() + cl + 17, &end, 10);
                    // A declared length over the limit is refused without reading the rest.
                    if (n > options.maxBody) {
                        r.error = "answer too large";
                        return r;
                    }
                    contentLength = static_cast<size_t>(n);
                }
            }
        }
        // The received body, chunk sizes included, may pass maxBody by 64 bytes here: with 65536
        // the error comes from 65601 on. The decoded body is held to the exact limit further down.
        if (raw.size() > limit ||
            (headerEnd != std::string::npos && raw.size() - headerEnd - 4 > options.maxBody + 64)) {
            r.error = "answer too large";
            return r;
        }
        // With the header ending at 100 and a length of 20, reading stops once 124 bytes are in,
        // without waiting for the server to close.
        if (contentLength && headerEnd != std::string::npos && raw.size() - headerEnd - 4 >= *contentLength) break;
    }
    if (headerEnd == std::string::npos) {
        r.error = "no answer header";
        return r;
    }

    std::string head = raw.substr(0, headerEnd);
    // Twelve characters are the length of "HTTP/1.1 200", the shortest start that holds a status.
    if (head.compare(0, 5, "HTTP/") != 0 || head.size() < 12) {
        r.error = "not an http answer";
        return r;
    }
    r.status = std::atoi(head.c_str() + head.find(' ') + 1);
    std::string body = raw.substr(headerEnd + 4);
    if (contentLength) {
        // A connection that ended early is caught here; bytes beyond the declared length are
        // dropped below.
        if (body.size() < *contentLength) {
            r.error = "answer cut short";
            return r;
        }
        body.resize(*contentLength);
    } else if (lower(head).find("\r\ntransfer-encoding: chunked") != std::string::npos) {
        std::string plain;
        if (!dechunk(body, plain)) {
            r.error = "malformed chunked answer";
            return r;
        }
        body = std::move(plain);
    }
    if (body.size() > options.maxBody) {
        r.error = "answer too large";
        return r;
    }
    // Redirects land here as well and are not followed. The status stays in the result while the
    // body is left empty.
    if (r.status < 200 || r.status > 299) {
        r.error = "Http Error #" + std::to_string(r.status);
        return r;
    }
    r.body = std::move(body);
    r.ok = true;
    return r;
}
