#pragma once
// One HTTPS GET, bounded: connect, TLS handshake and response share one deadline, the body has a
// size limit, and the server's certificate is verified against the system certificate store (or a
// given bundle). Blocks the calling thread until the answer or the error; never throws. Run on an
// eng::Worker, it also ends (with the error "cancelled") within 50 ms of a stop request while it
// waits for the network; name resolution itself is not interrupted.
#include <cstddef>
#include <string>

class HttpsGet {
public:
    struct Options {
        double timeoutSeconds = 5.0;  // connect + handshake + response together
        size_t maxBody = 64 * 1024;   // a longer body is an error
        std::string caFile;           // PEM bundle; empty: the system store
    };
    struct Result {
        bool ok = false;  // a 2xx answer with a body within the limit
        int status = 0;   // HTTP status, 0 when none arrived
        std::string body;
        std::string error;  // why it failed (empty on success)
    };

    // The system's trust anchors (Debian's ca-certificates bundle).
    static const char* const SYSTEM_CA_FILE;

    // `url`: "https://host[:port]/path"; anything else fails at once.
    static Result get(const std::string& url, const Options& options);
    // Whether `url` has that form (a request to anything else fails without touching the network).
    static bool isHttpsAddress(const std::string& url);
    static Result get(const std::string& url) { return get(url, Options{}); }

private:
    static Result request(const std::string& url, const Options& options);
};
