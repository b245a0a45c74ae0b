/*
 * Turns each service request into a Call and, on sending, appends a snapshot to one process-wide
 * list. Medals, score boards and the request methods send at once, while the two builders return
 * an unsent Call so that the caller can attach handlers first. Handlers run only when reply() is
 * called.
 */
#include "services/NG.h"

namespace ng {

std::shared_ptr<NG> NG::core;

// Built on first use, so it does not depend on static initialisation order across source files.
std::vector<std::shared_ptr<const Call>>& NG::sentCalls() {
    static std::vector<std::shared_ptr<const Call>> calls;
    return calls;
}

// The list lives outside the client, so dropping the client alone would keep its calls.
void NG::resetForTests() {
    core.reset();
    sentCalls().clear();
}

Call::Call(std::string component, eng::Value params) : component_(std::move(component)), params_(std::move(params)) {}

Call& Call::addDataHandler(std::function<void(const eng::Value&)> handler) {
    handlers_.push_back(std::move(handler));
    return *this;
}

// Records a copy, which lets temporaries be sent; handlers added afterwards are missing from it,
// and sending twice records two entries.
void Call::send() { NG::sentCalls().push_back(std::make_shared<Call>(*this)); }

void Call::reply(const eng::Value& response) const {
    for (const auto& h : handlers_) h(response);
}

void Medal::sendUnlock() { Call("Medal.unlock", eng::rec({{"id", id}})).send(); }

void ScoreBoard::postScore(int64_t value, const std::string& tag) {
    Call("ScoreBoard.postScore", eng::rec({{"id", id}, {"value", value}, {"tag", tag}})).send();
}

// An absent or empty session id leaves attemptingLogin false.
void NG::createAndCheckSession(const std::string& appId, const std::optional<std::string>& sessionId) {
    core = std::make_shared<NG>();
    core->appId = appId;
    core->sessionId = sessionId;
    // A session id handed over by the portal would mean a login is under way.
    core->attemptingLogin = sessionId.has_value() && !sessionId->empty();
}

void NG::create(const std::string& appId) {
    core = std::make_shared<NG>();
    core->appId = appId;
}

void NG::initEncryption(const std::string& key) { encrypted_ = !key.empty(); }

// No network: the requests are recorded and never answered.
void NG::requestLogin(std::function<void()>) { Call("App.startSession", eng::Value::record()).send(); }
void NG::requestMedals(std::function<void()>) { Call("Medal.getList", eng::Value::record()).send(); }
void NG::requestScoreBoards(std::function<void()>) { Call("ScoreBoard.getBoards", eng::Value::record()).send(); }

std::shared_ptr<Call> NG::appGetCurrentVersion(const std::string& version) {
    return std::make_shared<Call>("App.getCurrentVersion", eng::rec({{"version", version}}));
}

std::shared_ptr<Call> NG::eventLogEvent(const std::string& eventName) {
    return std::make_shared<Call>("Event.logEvent", eng::rec({{"event_name", eventName}}));
}

}  // namespace ng
