#pragma once
// Base of every screen: turns the song clock's time into a current step and beat once per frame and
// calls stepHit on each new step (beatHit on every fourth), applies the player's frame-rate cap and
// drives the rainbow colouring of the FPS counter.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flixel/FlxUIState.h"

class Controls;
class TransitionData;

class MusicBeatState : public FlxUIState {
    ECLASS(MusicBeatState, FlxUIState)
public:
    // Colours of the rainbow FPS counter (ARGB), in cycling order.
    static const std::vector<uint32_t> rainbow;
    // Index of the next rainbow colour; shared by every screen, kept across switches.
    static int currentColor;

    explicit MusicBeatState(std::shared_ptr<TransitionData> transIn = nullptr,
                            std::shared_ptr<TransitionData> transOut = nullptr);

    double lastBeat = 0;  // the current step number, set by updateBeat
    double lastStep = 0;  // never changed
    int curStep = 0;
    int curBeat = 0;
    std::vector<uint32_t> array;
    int skippedFrames = 0;

    // The first player's game actions (read at each call; null before the players exist).
    std::shared_ptr<Controls> controls() const;

    void create() override;
    void update(double elapsed) override;
    // Hooks: a new step began / a new beat began. The base stepHit calls beatHit on multiples of 4.
    virtual void stepHit();
    virtual void beatHit();

    // curStep from the song clock and its tempo map (a change at exactly the song time counts).
    void updateCurStep();
    // lastBeat = curStep, curBeat = floor(curStep / 4).
    void updateBeat();
    // Opens a web address in the browser, with "http://" in front unless it starts with
    // "http://" or "https://".
    void fancyOpenURL(const std::string& schmancy);
    // The address fancyOpenURL opens.
    static std::string fancyURL(const std::string& schmancy);
};
