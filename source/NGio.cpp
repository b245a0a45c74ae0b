/*
 * Connects to the Newgrounds client, keeps the login and version results in static fields and
 * passes scores, events and medals on. There are two ways in: the constructor starts a session and
 * a login, while noLogin only creates the client and asks for the current version two seconds
 * later. A finished login sets the flag that postScore and unlockMedal require; logEvent needs
 * only the client. The state is static, so the temporary instances made in the callbacks work on
 * the same data.
 */
#include "NGio.h"

#include <memory>

#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxSignalHandle.h"
#include "flixel/FlxTimer.h"
#include "gfx/Window.h"
#include "services/NG.h"

bool NGio::isLoggedIn = false;
bool NGio::scoreboardsLoaded = false;
eng::Value NGio::scoreboardArray = eng::Value::list();
std::shared_ptr<FlxSignal> NGio::ngDataLoaded = std::make_shared<FlxSignal>();
std::shared_ptr<FlxSignal> NGio::ngScoresLoaded = std::make_shared<FlxSignal>();
std::string NGio::GAME_VER;
std::string NGio::GAME_VER_NUMS;
bool NGio::gotOnlineVer = false;

NGio::NGio(const std::string& api, const std::string& encKey, const std::optional<std::string>& sessionId) {
    TRACE("connecting to newgrounds");
    // Has to come first: the shared client must exist before the next line dereferences it.
    ng::NG::createAndCheckSession(api, sessionId);
    ng::NG& client = *ng::NG::core;
    client.verbose = true;
    client.initEncryption(encKey);
    TRACE(client.attemptingLogin ? "true" : "false");
    // The handlers outlive this call only through the client; they reach no instance state.
    if (client.attemptingLogin) {
        TRACE("attempting login");
        // A login is already under way here, so its end is awaited and no second one is requested.
        client.onLogin.push_back([] { NGio().onNGLogin(); });
    } else {
        client.requestLogin([] { NGio().onNGLogin(); });
    }
}

void NGio::onNGLogin() {
    ng::NG* client = ng::NG::core.get();
    TRACE("logged in! user:" + (client ? client->userName : std::string()));
    isLoggedIn = true;
    // Without a client the login still counts and the signal still goes out; only the medal and
    // board requests are left out. The dispatch does not check for their replies, so a listener
    // must not count on that data.
    if (client) {
        client->requestMedals([] { NGio().onNGMedalFetch(); });
        client->requestScoreBoards([] { NGio().onNGBoardsFetch(); });
    }
    if (ngDataLoaded) ngDataLoaded->dispatch();
}

void NGio::onNGMedalFetch() {}

void NGio::onNGBoardsFetch() { TRACE("shoulda got score by NOW!"); }

void NGio::onNGScoresFetch() {
    // Set before the signal goes out, so a listener that reads the flag finds it true.
    scoreboardsLoaded = true;
    if (ngScoresLoaded) ngScoresLoaded->dispatch();
}

void NGio::noLogin(const std::string& api) {
    TRACE("INIT NOLOGIN");
    std::string version = lime::Application::current().meta("version");
    // Set before the check of api, so the local version is available even when no client is
    // created. An empty version gives "vnull".
    GAME_VER = "v" + (version.empty() ? std::string("null") : version);
    if (api.empty()) return;
    ng::NG::create(api);
    auto timer = std::make_shared<FlxTimer>();
    timer->start(2, [](FlxTimer&) {
        // The client is looked up again when the timer fires, since it may be gone two seconds
        // later.
        if (!ng::NG::core) return;
        auto call = ng::NG::core->appGetCurrentVersion(GAME_VER);
        call->addDataHandler(&NGio::onVersionReply);
        call->send();
    });
}

void NGio::onVersionReply(const eng::Value& response) {
    GAME_VER = response.get("result").get("data").get("current_version").asString();
    // Keeps what stands before the first space: "v12 beta" gives "v12". With no space, find
    // returns npos and substr takes the whole string.
    GAME_VER_NUMS = eng::text::trim(GAME_VER.substr(0, GAME_VER.find(' ')));
    TRACE("CURRENT NG VERSION: " + GAME_VER);
    TRACE("CURRENT NG VERSION: " + GAME_VER_NUMS);
    // Set last, so code that sees it true finds both version strings filled in.
    gotOnlineVer = true;
}

void NGio::postScore(int64_t score, const std::string& song) {
    if (!isLoggedIn || !ng::NG::core) return;
    // The loop does not stop at a match: if two boards share the name, both get the score. A name
    // no board has posts nothing.
    for (auto& [id, board] : ng::NG::core->scoreBoards)
        if (board.name == song) board.postScore(score, "Uhh meow?");
}

void NGio::logEvent(const std::string& event) {
    if (ng::NG::core) ng::NG::core->eventLogEvent(event)->send();
    TRACE("should have logged: " + event);
}

void NGio::unlockMedal(int id) {
    if (!isLoggedIn || !ng::NG::core) return;
    auto it = ng::NG::core->medals.find(id);
    // An unknown id is ignored, and a medal already unlocked is not sent again.
    if (it != ng::NG::core->medals.end() && !it->second.unlocked) it->second.sendUnlock();
}

ECLASS_REGISTER(NGio, .construct([](std::vector<eng::Value>& a) {
                          // Arguments left out read as null values, so a call by name may pass
                          // fewer than three. A null third argument means no session id, which is
                          // kept apart from an empty one.
                          auto arg = [&](size_t i) { return i < a.size() ? a[i] : eng::Value(); };
                          std::optional<std::string> session;
                          if (!arg(2).isNull()) session = arg(2).asString();
                          return std::make_shared<NGio>(arg(0).asString(), arg(1).asString(), session);
                      })
                          .method("onNGLogin", &NGio::onNGLogin)
                          .method("onNGMedalFetch", &NGio::onNGMedalFetch)
                          .method("onNGBoardsFetch", &NGio::onNGBoardsFetch)
                          .method("onNGScoresFetch", &NGio::onNGScoresFetch)
                          .staticField("isLoggedIn", &NGio::isLoggedIn)
                          .staticField("scoreboardsLoaded", &NGio::scoreboardsLoaded)
                          .staticField("scoreboardArray", &NGio::scoreboardArray)
                          .staticProperty(
                              "ngDataLoaded", [] { return FlxSignalHandle::value(NGio::ngDataLoaded); },
                              [](const eng::Value& v) { NGio::ngDataLoaded = FlxSignalHandle::signalFrom<>(v); })
                          .staticProperty(
                              "ngScoresLoaded", [] { return FlxSignalHandle::value(NGio::ngScoresLoaded); },
                              [](const eng::Value& v) { NGio::ngScoresLoaded = FlxSignalHandle::signalFrom<>(v); })
                          .staticField("GAME_VER", &NGio::GAME_VER)
                          .staticField("GAME_VER_NUMS", &NGio::GAME_VER_NUMS)
                          .staticField("gotOnlineVer", &NGio::gotOnlineVer)
                          .staticMethod("noLogin", &NGio::noLogin)
                          .staticMethod("postScore", &NGio::postScore, {eng::Value(0), eng::Value("")})
                          .staticMethod("logEvent", &NGio::logEvent)
                          .staticMethod("unlockMedal", &NGio::unlockMedal))
