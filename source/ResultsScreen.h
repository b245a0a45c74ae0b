#pragma once
// The results overlay opened over the play screen at the end of a song: judgement counts, score,
// accuracy, timing statistics of the replay record and the hit graph. ACCEPT continues to the
// menu, F1 plays the saved replay back, F2 plays the song again.
#include <memory>
#include <string>

#include "flixel/FlxSubState.h"

class FlxSprite;
class FlxText;
class FlxSound;
class HitGraph;
class OFLSprite;

class ResultsScreen : public FlxSubState {
    ECLASS(ResultsScreen, FlxSubState)
public:
    ResultsScreen();

    std::shared_ptr<FlxSprite> background;
    std::shared_ptr<FlxText> text;
    std::shared_ptr<FlxSprite> anotherBackground;
    std::shared_ptr<HitGraph> graph;
    std::shared_ptr<OFLSprite> graphSprite;
    std::shared_ptr<FlxText> comboText;
    std::shared_ptr<FlxText> contText;
    std::shared_ptr<FlxText> settingsText;
    std::shared_ptr<FlxSound> music;
    // Length of the song's music in ms when this screen was built (the song's end); 0 when unknown.
    double songLength = 0;

    void create() override;
    void update(double elapsed) override;

    // sicks / goods (or goods / bads) to one decimal; 0 when the divisor is 0.
    static double ratio(int dividend, int divisor);
    // The chart name of a song title: blanks to "-", the two folder aliases.
    static std::string chartKey(const std::string& song, bool lowerAliases);

private:
    void saveBest();
    void startMusic(const std::string& key, bool looped, double volume);
};
