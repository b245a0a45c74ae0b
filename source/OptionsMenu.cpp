#include "OptionsMenu.h"

#include "core/Reflection.h"

std::weak_ptr<OptionsMenu> OptionsMenu::instance;

void OptionsMenu::create() {
    instance = std::static_pointer_cast<OptionsMenu>(shared_from_this());
    MusicBeatState::create();
}

ECLASS_REGISTER(OptionsMenu,
    .field("acceptInput", &OptionsMenu::acceptInput)
    .staticProperty("instance",
                    [] {
                        auto m = OptionsMenu::instance.lock();
                        return m ? eng::Value(std::static_pointer_cast<eng::Object>(m)) : eng::Value();
                    },
                    [](const eng::Value& v) { OptionsMenu::instance = v.asObjectOf<OptionsMenu>(); }))
