/*
 * Plays a song's dialogue over a fading backdrop: the constructor picks the box art from the song
 * title, and update() drives what follows. Once the opening animation has finished, update()
 * starts the first line; each accept press then drops the front line and types the next, and a
 * press on the last one starts the fade-out that ends in finishThing and kill(). The line on
 * screen stays at the front of dialogueList, with its speaker prefix already cut off in place. A
 * song without box art gets no portraits or texts, so those pointers stay null and are tested
 * before use.
 */
#include "DialogueBox.h"

#include <algorithm>

#include "Controls.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayerSettings.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTypeText.h"

namespace {
constexpr uint32_t kBackdrop = 0xFFB3DFD8u;
constexpr uint32_t kShadow = 0xFFD89494u;
constexpr uint32_t kTyped = 0xFF3F2021u;
const char* const kFont = "Pixel Arial 11 Bold";

std::string songTitle() {
    // A title that is not a string becomes empty, which matches none of the songs below and so
    // takes the branch without box art.
    const eng::Value s = playSession().SONG.get("song");
    return s.isString() ? eng::text::toLower(s.asString()) : std::string();
}

bool acceptPressed() {
    auto p = PlayerSettings::player1;
    return p && p->controls && p->controls->get_ACCEPT();
}

// A portrait: an "enter" animation scaled up from pixel art, fixed to the screen, hidden.
std::shared_ptr<FlxSprite> makePortrait(double x, const std::string& atlas, const std::string& prefix) {
    auto p = std::make_shared<FlxSprite>(x, 40);
    p->setFrames(Paths::getSparrowAtlas(atlas));
    p->animation.addByPrefix("enter", prefix, 24, false);
    p->setGraphicSize(int(p->width * playSession().daPixelZoom * 0.9));
    // setGraphicSize changes just the scale; this brings width and height in line with it, which
    // screenCenter needs later.
    p->updateHitbox();
    p->scrollFactor.set(0, 0);
    p->visible = false;
    return p;
}
}  // namespace

DialogueBox::DialogueBox(bool, std::vector<std::string> list) : FlxSpriteGroup() {
    song_ = songTitle();

    if (song_ == "senpai" || song_ == "thorns") {
        // Starts at volume 0 because the fade on the next line raises it to 0.8 over one second.
        FlxG::sound->playMusic(Paths::music(song_ == "senpai" ? "Lunchbox" : "LunchboxScary"), 0);
        FlxG::sound->music->fadeIn(1, 0, 0.8);
    }

    bgFade = std::make_shared<FlxSprite>(-200, -200);
    bgFade->makeGraphic(int(FlxG::width * 1.3), int(FlxG::height * 1.3), FlxColor(kBackdrop));
    bgFade->scrollFactor.set(0, 0);
    bgFade->alpha = 0;
    add(bgFade);
    // The backdrop fades in from construction on, in five steps.
    std::weak_ptr<FlxSprite> fade = bgFade;
    auto fadeIn = std::make_shared<FlxTimer>();
    fadeIn->start(
        0.83,
        [fade](FlxTimer&) {
            // Each tick adds 0.14, so alpha runs 0.14, 0.28 and so on to 0.7 after about 4.15
            // seconds, and min() keeps rounding from passing that cap. A tick that comes after the
            // sprite is gone does nothing.
            if (auto f = fade.lock()) f->alpha = std::min(0.7, f->alpha + 1.0 / 5 * 0.7);
        },
        5);

    box = std::make_shared<FlxSprite>(-20, 45);
    std::string atlas, prefix;
    // Index, within the frames of the same prefix, of the still picture shown once the opening
    // animation is over.
    int normalFrame = 4;
    if (song_ == "senpai") {
        atlas = "weeb/pixelUI/dialogueBox-pixel";
        prefix = "Text Box Appear";
    } else if (song_ == "roses") {
        FlxG::sound->play(Paths::sound("ANGRY_TEXT_BOX"));
        atlas = "weeb/pixelUI/dialogueBox-senpaiMad";
        prefix = "SENPAI ANGRY IMPACT SPEECH";
    } else if (song_ == "thorns") {
        atlas = "weeb/pixelUI/dialogueBox-evil";
        prefix = "Spirit Textbox spawn";
        normalFrame = 11;
        auto face = std::make_shared<FlxSprite>(320, 170);
        face->loadGraphic(Paths::image("weeb/spiritFaceForward"));
        face->setGraphicSize(int(face->width * 6));
        add(face);
    } else {
        // No box for any other song: it is built but never used.
        dialogueList = std::move(list);
        return;
    }
    box->setFrames(Paths::getSparrowAtlas(atlas));
    box->animation.addByPrefix("normalOpen", prefix, 24, false);
    box->animation.addByIndices("normal", prefix, {normalFrame}, "", 24);

    dialogueList = std::move(list);

    portraitLeft = makePortrait(-20, "weeb/senpaiPortrait", "Senpai Portrait Enter");
    add(portraitLeft);
    portraitRight = makePortrait(0, "weeb/bfPortrait", "Boyfriend portrait enter");
    add(portraitRight);

    box->animation.play("normalOpen");
    box->setGraphicSize(int(box->width * playSession().daPixelZoom * 0.9));
    box->updateHitbox();
    // A group draws its members in the order they were added, so the portraits lie behind the box,
    // and the hand and both texts in front of it.
    add(box);
    box->screenCenter(FlxAxes::X);
    // Replaces the x of -20 given at creation; portraitRight keeps its x of 0.
    portraitLeft->screenCenter(FlxAxes::X);

    handSelect = std::make_shared<FlxSprite>(FlxG::width * 0.9, FlxG::height * 0.9);
    handSelect->loadGraphic(Paths::image("weeb/pixelUI/hand_textbox"));
    add(handSelect);

    // The shadow: two pixels right of and below the typed text, and added before it so that it is
    // drawn underneath.
    dropText = std::make_shared<FlxText>(242, 502, int(FlxG::width * 0.6), "", 32);
    dropText->setFont(kFont);
    dropText->color = FlxColor(kShadow);
    add(dropText);

    swagDialogue = std::make_shared<FlxTypeText>(240, 500, int(FlxG::width * 0.6), "", 32);
    swagDialogue->setFont(kFont);
    swagDialogue->color = FlxColor(kTyped);
    swagDialogue->sounds = {FlxG::sound->load(Paths::sound("pixelText"), 0.6)};
    add(swagDialogue);
}

DialogueBox::~DialogueBox() = default;

void DialogueBox::update(double elapsed) {
    // startDialogue() makes this portrait visible for a "dad" line, so the hiding has to be
    // repeated on each update.
    if (song_ == "roses" && portraitLeft) portraitLeft->visible = false;
    // The constructor creates both texts on the same path as this portrait, so one test covers all
    // three.
    if (song_ == "thorns" && portraitLeft) {
        portraitLeft->color = FlxColor(0xFF000000u);
        swagDialogue->color = FlxColor(0xFFFFFFFFu);
        dropText->color = FlxColor(0xFF000000u);
    }

    // The shadow takes the letters typed so far. The group update at the end of this method types
    // further ones, so the shadow trails by one update.
    if (dropText && swagDialogue) dropText->setText(swagDialogue->text());

    // The name test makes this happen once, as "normal" is playing from then on. Without box art
    // there is no current animation, so the dialogue does not open.
    if (box->animation.curAnim() && box->animation.name() == "normalOpen" && box->animation.finished()) {
        box->animation.play("normal");
        dialogueOpened = true;
    }

    if (dialogueOpened && !dialogueStarted) {
        startDialogue();
        dialogueStarted = true;
    }

    if (acceptPressed() && dialogueStarted) {
        FlxG::sound->play(Paths::sound("clickText"), 0.8);
        // Holds with exactly one line left, the one on screen. isEnding keeps further presses from
        // starting a second fade-out; they still play the click.
        if (dialogueList.size() < 2 && !dialogueList.empty()) {
            if (!isEnding) {
                isEnding = true;
                if ((song_ == "senpai" || song_ == "thorns") && FlxG::sound->music) FlxG::sound->music->fadeOut(2.2, 0);

                // The timers may outlive the box, so they hold a weak pointer. shared_from_this()
                // needs the box to be owned by a shared_ptr.
                std::weak_ptr<DialogueBox> self = std::static_pointer_cast<DialogueBox>(shared_from_this());
                auto fadeOut = std::make_shared<FlxTimer>();
                fadeOut->start(
                    0.2,
                    [self](FlxTimer&) {
                        auto b = self.lock();
                        if (!b) return;
                        // Five ticks 0.2 seconds apart take the box from 1 to 0 and a full
                        // backdrop from 0.7 to 0 within one second, before the 1.2 second timer
                        // below fires.
                        b->box->alpha -= 1.0 / 5;
                        b->bgFade->alpha -= 1.0 / 5 * 0.7;
                        b->portraitLeft->visible = false;
                        b->portraitRight->visible = false;
                        b->swagDialogue->alpha -= 1.0 / 5;
                        b->dropText->alpha = b->swagDialogue->alpha;
                    },
                    5);
                auto finish = std::make_shared<FlxTimer>();
                finish->start(1.2, [self](FlxTimer&) {
                    auto b = self.lock();
                    if (!b) return;
                    // The local strong pointer keeps the box alive through kill(), even if
                    // finishThing drops the owner's reference.
                    if (b->finishThing) b->finishThing();
                    b->kill();
                });
            }
        } else if (!dialogueList.empty()) {
            dialogueList.erase(dialogueList.begin());
            startDialogue();
        }
    }

    FlxSpriteGroup::update(elapsed);
}

// Splits the speaker off the front line and rewrites that line in place, so it must run once per
// line. ":dad:Hello there" gives the speaker "dad" and a cut of 3 + 2 = 5 characters, leaving
// "Hello there". Cutting by length keeps later colons in the text.
void DialogueBox::cleanDialog() {
    if (dialogueList.empty()) return;
    std::string& line = dialogueList[0];
    const std::vector<std::string> pieces = eng::text::split(line, ":");
    curCharacter = pieces.size() > 1 ? pieces[1] : std::string();
    // A line shorter than its speaker prefix leaves an empty text.
    const std::size_t cut = std::min(line.size(), curCharacter.size() + 2);
    line = eng::text::trim(std::string_view(line).substr(cut));
}

// Types the front line, so the caller removes the finished one first. A speaker other than "dad"
// or "bf" leaves the portraits as they are.
void DialogueBox::startDialogue() {
    cleanDialog();
    if (!swagDialogue) return;
    swagDialogue->resetText(dialogueList.empty() ? std::string() : dialogueList[0]);
    swagDialogue->start(0.04, true);
    if (!portraitLeft || !portraitRight) return;

    if (curCharacter == "dad") {
        portraitRight->visible = false;
        // Visibility doubles as the mark for who spoke last: a second line in a row by the same
        // speaker does not replay the entrance.
        if (!portraitLeft->visible) {
            portraitLeft->visible = true;
            portraitLeft->animation.play("enter");
        }
    } else if (curCharacter == "bf") {
        portraitLeft->visible = false;
        if (!portraitRight->visible) {
            portraitRight->visible = true;
            portraitRight->animation.play("enter");
        }
    }
}

ECLASS_REGISTER(DialogueBox, .field("box", &DialogueBox::box)
                                 .field("curCharacter", &DialogueBox::curCharacter)
                                 .field("dialogueList", &DialogueBox::dialogueList)
                                 .field("swagDialogue", &DialogueBox::swagDialogue)
                                 .field("dropText", &DialogueBox::dropText)
                                 .field("portraitLeft", &DialogueBox::portraitLeft)
                                 .field("portraitRight", &DialogueBox::portraitRight)
                                 .field("handSelect", &DialogueBox::handSelect)
                                 .field("bgFade", &DialogueBox::bgFade)
                                 .field("dialogueOpened", &DialogueBox::dialogueOpened)
                                 .field("dialogueStarted", &DialogueBox::dialogueStarted)
                                 .field("isEnding", &DialogueBox::isEnding)
                                 .method("startDialogue", &DialogueBox::startDialogue)
                                 .method("cleanDialog", &DialogueBox::cleanDialog))
