// Every row the options menu and the replay list can show ends inside the window, even in the
// furthest-right visible slot (two rows below the selected one, x 130).
#include <fstream>
#include <set>
#include <string>

#include "Alphabet.h"
#include "OptionsSupport.h"
#include "Replay.h"
#include "support/Footprint.h"

using namespace options_test;

namespace {

class MenuRowsFit : public OptionsTest {};

// "X ON" gives "X OFF" and the other way round: the other state of a toggle.
std::string otherState(const std::string& s) {
    if (s.size() > 3 && s.compare(s.size() - 3, 3, " ON") == 0) return s.substr(0, s.size() - 3) + " OFF";
    if (s.size() > 4 && s.compare(s.size() - 4, 4, " OFF") == 0) return s.substr(0, s.size() - 4) + " ON";
    return s;
}

TEST_F(MenuRowsFit, EveryOptionAndReplayRowEndsInsideTheWindow) {
    auto menu = openOptions();
    std::set<std::string> rows;
    for (const auto& cat : menu->categories()) {
        rows.insert(cat->getName());
        for (const auto& opt : cat->getOptions()) {
            rows.insert(opt->getDisplay());
            rows.insert(otherState(opt->getDisplay()));
        }
    }
    // The replay list: "replay-<title>-" and the difficulty, for every song of the pack.
    std::ifstream list(testing_support::packDir() / "assets" / "data" / "freeplaySonglist.txt");
    std::string line;
    int songs = 0;
    while (std::getline(list, line)) {
        const std::string title = line.substr(0, line.find(':'));
        if (title.empty()) continue;
        ++songs;
        for (const char* diff : {"EASY", "NORMAL", "HARD"})
            rows.insert("replay-" + Replay::fileTitle(title) + "- " + diff);
    }
    ASSERT_GT(songs, 20);
    menu->grpControls->visible = false;
    frames(1);
    int checked = 0;
    for (const std::string& text : rows) {
        // Built at the origin and then moved, as the menus' rows are (they ease to their slot).
        auto row = std::make_shared<Alphabet>(0, 300, text, true, false);
        row->x = 130;
        menu->add(row);
        const testing_support::Footprint f = testing_support::footprint(*game_, *row);
        menu->remove(row);
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        ASSERT_FALSE(f.empty()) << text;
        EXPECT_LT(f.right, FlxG::width - 1) << "\"" << text << "\" runs to x " << f.right;
        ++checked;
    }
    EXPECT_GT(checked, 60);
}

}  // namespace
