#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Value.h"

// The launcher's document as a title meets it: a display object that
// answers the launcher's relay methods by name. Each call is recorded as
// the method name followed by its arguments in brackets.
class TestLauncher : public platform::runtime::DynamicSprite {
public:
    std::vector<std::string> calls;
    // Answers of the two relays that return something.
    platform::runtime::Value installedAnswer = true;
    platform::runtime::Value platformAnswer = "desktop";
    // A relay method that throws when called.
    std::string failing;

    // Made with the loader holder and the title's root placed as the
    // launcher places them while the title starts.
    static std::shared_ptr<TestLauncher> make();

    std::shared_ptr<platform::runtime::Sprite> holder;  // the loader
    std::shared_ptr<platform::runtime::Sprite> root;    // the title's root

private:
    TestLauncher();
};
