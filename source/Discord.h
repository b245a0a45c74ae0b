#pragma once
// DiscordClient: rich presence for a Discord client on this machine, over the client's local IPC
// socket. One presence thread per process connects, runs the callbacks every 2 seconds and sends
// the latest presence; the main thread only puts presences into a locked slot (the latest wins).
// With no client running the callbacks report "disconnected" and the game goes on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Object.h"

// One presence as sent to the client; timestamps are whole seconds since the epoch, 0 = none.
struct DiscordPresence {
    std::optional<std::string> details;
    std::optional<std::string> state;
    std::optional<std::string> largeImageKey;
    std::optional<std::string> largeImageText;
    std::optional<std::string> smallImageKey;
    int64_t startTimestamp = 0;
    int64_t endTimestamp = 0;
    bool operator==(const DiscordPresence&) const = default;
};

class DiscordClient : public eng::Object {
    ECLASS(DiscordClient, eng::Object)
public:
    // The body of the presence thread: connects and runs the callbacks until shutdown.
    DiscordClient();

    // Main thread: starts the presence thread (an eng::Worker) once per process; later calls do
    // nothing while it runs.
    static void initialize();
    // Main thread: stops the loop, closes the connection and joins the thread; safe to call at any time.
    static void shutdown();
    // Main thread: hands a presence to the client (details, state or none, small image or none,
    // start now, end after `endTimestamp` ms from now).
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false, std::optional<double> endTimestamp = std::nullopt);
    // The client's callbacks, run on the presence thread.
    static void onReady();
    static void onError(int errorCode, const std::string& message);
    static void onDisconnected(int errorCode, const std::string& message);

    // Settings: the presence application id (decimal text; the environment's
    // VELK_DISCORD_APP_ID replaces it when set) and the folder of the client's sockets
    // "discord-ipc-0" to "-9" (empty: $XDG_RUNTIME_DIR, $TMPDIR, $TMP, $TEMP, then /tmp).
    static std::string applicationId;
    static std::string ipcDirectory;
    // Seconds between two runs of the callbacks (2); tests shorten it.
    static std::atomic<double> callbackInterval;
    // Longest frame accepted from the client, in bytes of payload; a longer one drops the connection.
    static constexpr uint32_t MAX_FRAME = 64 * 1024;

    // Tests: called with every presence handed over (changePresence and onReady), on the caller's thread.
    static void setPresenceListener(std::function<void(const DiscordPresence&)> listener);
    // Tests: whether the presence thread is running.
    static bool running();
};
