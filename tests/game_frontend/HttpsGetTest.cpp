// The bounded HTTPS GET against a local TLS server whose certificate is made by the test: a good
// answer, an untrusted certificate, a server that never answers, a body over the limit, an HTTP
// error status, a chunked body, and addresses that are refused before any connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include "HttpsGet.h"
#include "core/Worker.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A self-signed certificate for "localhost", made once per test program.
struct TestCert {
    fs::path cert, key;
    bool ok = false;
};

// Callers share one result by reference, so the server's certificate and the client's CA file are
// the same pair of files. The lambda runs on the first call only; C++ guards the initialisation of
// a function's static against concurrent callers.
const TestCert& testCert() {
    static TestCert c = [] {
        TestCert t;
        fs::path dir = testing_support::tempDir("tls-cert");
        t.cert = dir / "cert.pem";
        t.key = dir / "key.pem";
        // The certificate names the host only as DNS:localhost, which is why url() is built with
        // that name and not with the loopback address. -nodes leaves the key unencrypted, so it
        // can be loaded without a password.
        std::string cmd =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout '" +
            t.key.string() + "' -out '" + t.cert.string() + "' >/dev/null 2>&1";
        t.ok = std::system(cmd.c_str()) == 0 && fs::exists(t.cert);
        return t;
    }();
    return c;
}

// A TLS server on a free local port; each connection is answered as `mode` says.
class TlsServer {
public:
    enum class Mode { Text, Silent, Huge, NotFound, Chunked };

    // When the constructor returns the socket is bound and listening, so a client may connect
    // straight away: the kernel queues the connection until the thread accepts it.
    explicit TlsServer(Mode mode) : mode_(mode) {
        mbedtls_entropy_init(&entropy_);
        mbedtls_ctr_drbg_init(&drbg_);
        mbedtls_x509_crt_init(&cert_);
        mbedtls_pk_init(&key_);
        mbedtls_ssl_config_init(&conf_);
        mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_, nullptr, 0);
        EXPECT_EQ(mbedtls_x509_crt_parse_file(&cert_, testCert().cert.c_str()), 0);
        EXPECT_EQ(mbedtls_pk_parse_keyfile(&key_, testCert().key.c_str(), nullptr), 0);
        mbedtls_ssl_config_defaults(&conf_, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                    MBEDTLS_SSL_PRESET_DEFAULT);
        // The configuration keeps pointers to the generator, the certificate and the key, not
        // copies, so these members must live as long as conf_ is in use.
        mbedtls_ssl_conf_rng(&conf_, mbedtls_ctr_drbg_random, &drbg_);
        mbedtls_ssl_conf_own_cert(&conf_, &cert_, &key_);

        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero from the initialisation, which lets the kernel pick a free one;
        // getsockname then reads it back for url().
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 4);
        // Started last, because serve() uses the socket and the TLS configuration at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~TlsServer() {
        // The flag goes up before the join, since the thread leaves its loops only by seeing it or
        // by a failed accept. The socket and the TLS objects are released after the join, when the
        // thread can no longer touch them.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
        mbedtls_ssl_config_free(&conf_);
        mbedtls_pk_free(&key_);
        mbedtls_x509_crt_free(&cert_);
        mbedtls_ctr_drbg_free(&drbg_);
        mbedtls_entropy_free(&entropy_);
    }
    std::string url(const std::string& path = "/version.txt") const {
        return "https://localhost:" + std::to_string(port_) + path;
    }
    std::string lastRequest() const { return request_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit bounds how long an idle server takes to notice stop_. A timeout and
            // a poll error both lead back to that check.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            // The TCP connection is accepted but no TLS byte is sent, so the client gets past
            // connecting and then waits in its handshake. The socket is held open until the server
            // is stopped.
            if (mode_ == Mode::Silent) {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::close(c);
                return;
            }
            answer(c);
            ::close(c);
        }
    }
    // Serves one connection: handshake, one read, one reply, close notify. When the handshake
    // fails, for instance because the client rejects the certificate, nothing is recorded or sent
    // and serve() goes on to the next connection.
    void answer(int c) {
        mbedtls_ssl_context ssl;
        mbedtls_ssl_init(&ssl);
        mbedtls_ssl_setup(&ssl, &conf_);
        int fd = c;
        mbedtls_ssl_set_bio(
            &ssl, &fd,
            [](void* ctx, const unsigned char* b, size_t n) -> int {
                // Without MSG_NOSIGNAL, writing to a client that has already hung up would raise
                // SIGPIPE and end the whole test program.
                ssize_t r = ::send(*static_cast<int*>(ctx), b, n, MSG_NOSIGNAL);
                return r < 0 ? -1 : int(r);
            },
            [](void* ctx, unsigned char* b, size_t n) -> int {
                ssize_t r = ::recv(*static_cast<int*>(ctx), b, n, 0);
                return r < 0 ? -1 : int(r);
            },
            nullptr);
        if (mbedtls_ssl_handshake(&ssl) == 0) {
            unsigned char buf[2048];
            // A single read is enough here: the tests look only at the start of the request.
            int n = mbedtls_ssl_read(&ssl, buf, sizeof buf);
            if (n > 0) request_.assign(reinterpret_cast<char*>(buf), size_t(n));
            std::string reply;
            switch (mode_) {
                case Mode::Text: reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n1.5.4"; break;
                case Mode::NotFound: reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"; break;
                case Mode::Chunked:
                    // Two chunks of 3 and 2 bytes, "1.5" and ".4", join to "1.5.4"; the chunk of
                    // size 0 ends the body.
                    reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n1.5\r\n2\r\n.4\r\n0\r\n\r\n";
                    break;
                // No length is announced, so the client can find out that the body is too large
                // only by counting the 204800 bytes as they arrive.
                case Mode::Huge: reply = "HTTP/1.1 200 OK\r\n\r\n" + std::string(200 * 1024, 'x'); break;
                default: break;
            }
            size_t sent = 0;
            while (sent < reply.size()) {
                // One call may take less than it is given, as a TLS record carries at most 16384
                // bytes; the huge reply therefore needs at least 13 rounds.
                int w = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(reply.data()) + sent,
                                          reply.size() - sent);
                if (w <= 0) break;
                sent += size_t(w);
            }
            mbedtls_ssl_close_notify(&ssl);
        }
        mbedtls_ssl_free(&ssl);
    }

    Mode mode_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::string request_;
    mbedtls_entropy_context entropy_;
    mbedtls_ctr_drbg_context drbg_;
    mbedtls_x509_crt cert_;
    mbedtls_pk_context key_;
    mbedtls_ssl_config conf_;
};

// A self-signed certificate is its own issuer, so naming it as the CA file is enough for the
// client to accept the server.
HttpsGet::Options trusting() {
    HttpsGet::Options o;
    o.caFile = testCert().cert.string();
    return o;
}

class HttpsGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testCert().ok) SKIP_OR_FAIL_UNDER_CI() << "openssl could not make a test certificate";
    }
};

TEST_F(HttpsGetTest, TrustedServerAnswersWithTheText) {
    TlsServer server(TlsServer::Mode::Text);
    HttpsGet::Result r = HttpsGet::get(server.url(), trusting());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "1.5.4");
    // rfind with position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(server.lastRequest().rfind("GET /version.txt HTTP/1.1\r\nHost: localhost\r\n", 0), 0u)
        << server.lastRequest();

    TlsServer chunked(TlsServer::Mode::Chunked);
    r = HttpsGet::get(chunked.url(), trusting());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "1.5.4");
}

TEST_F(HttpsGetTest, FailuresAreErrors) {
    {
        // The system store does not know the test certificate.
        TlsServer server(TlsServer::Mode::Text);
        HttpsGet::Result r = HttpsGet::get(server.url());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.empty());
    }
    {
        TlsServer server(TlsServer::Mode::NotFound);
        HttpsGet::Result r = HttpsGet::get(server.url(), trusting());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(r.error, "Http Error #404");
    }
    {
        TlsServer server(TlsServer::Mode::Huge);
        HttpsGet::Result r = HttpsGet::get(server.url(), trusting());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "answer too large");
    }
    {
        // The name in the address must match the certificate.
        TlsServer server(TlsServer::Mode::Text);
        std::string byAddress = server.url();
        // The address still reaches the same server and the CA is still accepted, so the name is
        // the only thing left to fail on. 9 is the length of "localhost".
        byAddress.replace(byAddress.find("localhost"), 9, "127.0.0.1");
        HttpsGet::Result r = HttpsGet::get(byAddress, trusting());
        EXPECT_FALSE(r.ok);
    }
    // In order: nothing at all, plain http, no host, a port that is no number, and another scheme.
    for (const char* bad : {"", "http://localhost/x", "https://", "https://host:port/", "ftp://a"}) {
        HttpsGet::Result r = HttpsGet::get(bad, trusting());
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_NE(r.error.find("not an https address"), std::string::npos) << bad;
    }
}

TEST_F(HttpsGetTest, SilentServerEndsAtTheDeadline) {
    TlsServer server(TlsServer::Mode::Silent);
    HttpsGet::Options o = trusting();
    o.timeoutSeconds = 0.5;
    const auto t0 = Clock::now();
    HttpsGet::Result r = HttpsGet::get(server.url(), o);
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "timed out during the tls handshake");
    // The lower bound shows that the request really waited, with 0.05 s of slack for timing; the
    // upper one leaves room for a slow machine.
    EXPECT_GE(took, 0.45);
    EXPECT_LT(took, 3.0);

    // A port nobody listens on fails at once.
    r = HttpsGet::get("https://localhost:1/", o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot connect"), std::string::npos) << r.error;
}

// On a worker the request ends soon after its owner asks it to stop, not at the deadline, so a
// screen that is left while its request waits is never held up by it.
TEST_F(HttpsGetTest, StopRequestEndsAWaitingRequestOnAWorker) {
    TlsServer server(TlsServer::Mode::Silent);
    HttpsGet::Options o = trusting();
    // Far longer than the 30 s the loop below waits at most, so an end within that time cannot
    // come from the deadline.
    o.timeoutSeconds = 600;
    std::atomic<bool> started{false};
    HttpsGet::Result r;
    eng::Worker w([&] {
        started = true;
        r = HttpsGet::get(server.url(), o);
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the handshake's wait
    // Still running here means that no earlier failure ended the request, so its end can be put
    // down to the stop.
    EXPECT_FALSE(w.finished());
    w.requestStop();
    // Generous: the request polls for the stop every 50 ms.
    for (int i = 0; i < 3000 && !w.finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(w.finished()) << "the request ignored the stop";
    // The worker writes r, so it is read only after the join.
    w.join();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cancelled");
}

}  // namespace
