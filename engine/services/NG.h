#pragma once
// A score-board and medal service client with no network behind it. It keeps the session state,
// the medal and score-board tables and every call that was sent, so callers can be exercised
// and checked; no reply ever arrives, so nobody is ever logged in.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Value.h"

namespace ng {

// One request to the service. send() only records it.
class Call {
public:
    Call(std::string component, eng::Value params);
    const std::string& component() const { return component_; }
    const eng::Value& params() const { return params_; }
    Call& addDataHandler(std::function<void(const eng::Value& response)> handler);
    void send();
    // Delivers a reply to the data handlers (tests stand in for the service with it).
    void reply(const eng::Value& response) const;

private:
    std::string component_;
    eng::Value params_;
    std::vector<std::function<void(const eng::Value&)>> handlers_;
};

struct Medal {
    int id = 0;
    std::string name;
    bool unlocked = false;
    void sendUnlock();
};

struct ScoreBoard {
    int id = 0;
    std::string name;
    void postScore(int64_t value, const std::string& tag);
};

class NG {
public:
    // The one client, once created.
    static std::shared_ptr<NG> core;
    static void createAndCheckSession(const std::string& appId, const std::optional<std::string>& sessionId);
    static void create(const std::string& appId);

    std::string appId;
    std::optional<std::string> sessionId;
    bool verbose = false;
    bool attemptingLogin = false;
    std::string userName;
    std::map<int, Medal> medals;
    std::map<int, ScoreBoard> scoreBoards;
    std::vector<std::function<void()>> onLogin;

    void initEncryption(const std::string& key);
    void requestLogin(std::function<void()> onSuccess);
    void requestMedals(std::function<void()> onSuccess);
    void requestScoreBoards(std::function<void()> onSuccess);

    // Builders of the two calls the game makes.
    std::shared_ptr<Call> appGetCurrentVersion(const std::string& version);
    std::shared_ptr<Call> eventLogEvent(const std::string& eventName);

    // Every call that was sent, in order (the client never reaches a network).
    static std::vector<std::shared_ptr<const Call>>& sentCalls();
    static void resetForTests();

private:
    bool encrypted_ = false;
};

}  // namespace ng
