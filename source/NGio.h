#pragma once
// Wrapper of the score-board and medal service client. Nothing constructs it in this game, so
// nobody is ever logged in and every guarded use of the service is skipped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Value.h"
#include "flixel/FlxSignal.h"

class NGio : public eng::Object {
    ECLASS(NGio, eng::Object)
public:
    static bool isLoggedIn;
    static bool scoreboardsLoaded;
    static eng::Value scoreboardArray;
    // Created empty at start-up; written by name, they may share a signal or be null.
    static std::shared_ptr<FlxSignal> ngDataLoaded;
    static std::shared_ptr<FlxSignal> ngScoresLoaded;
    static std::string GAME_VER;
    static std::string GAME_VER_NUMS;
    static bool gotOnlineVer;

    NGio() = default;
    NGio(const std::string& api, const std::string& encKey, const std::optional<std::string>& sessionId = std::nullopt);

    void onNGLogin();
    void onNGMedalFetch();
    void onNGBoardsFetch();
    void onNGScoresFetch();

    static void noLogin(const std::string& api);
    static void postScore(int64_t score = 0, const std::string& song = "");
    static void logEvent(const std::string& event);
    static void unlockMedal(int id);

    // The reply handler of the version request (called when the service answers).
    static void onVersionReply(const eng::Value& response);
};
