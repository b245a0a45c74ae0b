#pragma once
// The pixel dialogue box of the school songs: a text box with typed lines, a portrait for each of the
// two speakers ("dad" left, "bf" right), and a fade-out that calls finishThing. Lines have the form
// ":speaker:text". Construction already starts the song's dialogue music and sounds. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/FlxGroup.h"
#include "flixel/FlxSpriteGroup.h"

class FlxSprite;
class FlxText;
class FlxTypeText;

class DialogueBox : public FlxSpriteGroup {
    ECLASS(DialogueBox, FlxSprite)
public:
    // The first argument has no effect.
    DialogueBox(bool talkingRight = true, std::vector<std::string> dialogueList = {});
    ~DialogueBox() override;

    std::shared_ptr<FlxSprite> box;
    std::string curCharacter;
    std::vector<std::string> dialogueList;
    std::shared_ptr<FlxTypeText> swagDialogue;
    std::shared_ptr<FlxText> dropText;
    std::function<void()> finishThing;
    std::shared_ptr<FlxSprite> portraitLeft;
    std::shared_ptr<FlxSprite> portraitRight;
    std::shared_ptr<FlxSprite> handSelect;
    std::shared_ptr<FlxSprite> bgFade;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool isEnding = false;

    void update(double elapsed) override;
    void startDialogue();
    void cleanDialog();

private:
    std::string song_;  // the song title, lower-cased
};
