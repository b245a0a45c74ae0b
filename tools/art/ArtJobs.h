// Internal: the art generator is split into job lists, one per area. A job draws and writes one
// or a few files; jobs are independent and run in parallel.
#pragma once

#include "Atlas.h"
#include "Figure.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Job {
    std::string name;
    std::function<void()> run;
};

// Resolves pack files: lib "" is the default library (assets/<file>), otherwise assets/<lib>/<file>.
struct PackPaths {
    std::filesystem::path root;
    std::filesystem::path image(const std::string& lib, const std::string& key) const {
        auto base = root / "assets";
        if (!lib.empty()) base /= lib;
        return base / "images" / (key + ".png");
    }
    std::vector<std::filesystem::path> images(const std::vector<std::string>& libs, const std::string& key) const {
        std::vector<std::filesystem::path> out;
        for (const auto& l : libs) out.push_back(image(l, key));
        return out;
    }
};

void addCharacterJobs(std::vector<Job>& jobs, const PackPaths& paths);
void addUiJobs(std::vector<Job>& jobs, const PackPaths& paths);
void addMenuJobs(std::vector<Job>& jobs, const PackPaths& paths);
void addStageJobs(std::vector<Job>& jobs, const PackPaths& paths);

// Character drawing shared with the menus (title dancer, menu characters) and icons.
enum class Act {
    Idle,
    SingL,
    SingD,
    SingU,
    SingR,
    MissL,
    MissD,
    MissU,
    MissR,
    Hey,
    Hit,
    Dies,
    DeadLoop,
    DeadConfirm,
    Scared,
    Cheer,
    Dance,
    SpookyDance,
    Sad,
    HairBlow,
    HairFall
};
Pose posePick(Act act, int frame, int count, bool facingLeft);

// Ready-made looks of the cast, by character id ("bf", "dad", "gf", ...). Unknown ids give "bf".
Look castLook(const std::string& id);

// Draws a character id's figure(s) in a pose with feet at the origin, in figure units.
// `actor` picks which figure of a duo acts (-1 = all).
void drawCast(cairo_t* cr, const std::string& id, Act act, int frame, int count, int actor = -1);

}  // namespace art
