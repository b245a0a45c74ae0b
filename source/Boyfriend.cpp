/*
 * Applies the player's animation rules first and then runs Character::update, which happens in
 * debug mode too.
 */
#include "Boyfriend.h"

#include "core/Reflection.h"

Boyfriend::Boyfriend(EmptyTag t) : Character(t) {}

Boyfriend::Boyfriend(double x, double y, const std::string& character) : Character(x, y, character, true) {}

void Boyfriend::update(double elapsed) {
    // Without a current animation (an id outside the table) there is nothing to time or finish.
    if (!debugMode && animation.curAnim()) {
        // A copy of the name from before any switch; the death check below asks for the name
        // again, since playAnim may have changed it.
        const std::string name = animation.name();
        // A name such as "singLEFTmiss" passes both this test and the miss test, so a miss also
        // adds to holdTimer until it finishes.
        if (name.starts_with("sing"))
            holdTimer += elapsed;
        else
            holdTimer = 0;
        if (name.ends_with("miss") && animation.finished() && !debugMode) playAnim("idle", true, false, 10);
        if (animation.name() == "firstDeath" && animation.finished()) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

ECLASS_REGISTER(Boyfriend, .field("stunned", &Boyfriend::stunned)
                               .method("update", &Boyfriend::update)
                               .constructor<double, double, std::string>({eng::Value("bf")})
                               .empty([] { return std::make_shared<Boyfriend>(Character::EmptyTag{}); }))
