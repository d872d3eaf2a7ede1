#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu2d/Sprite.h"

namespace platform::gpu2d {
class Image;
class Texture;
}  // namespace platform::gpu2d

namespace title {

class ExtendTextField;

// The one button of the window layer: a picture with a centred label, a
// button id and an enabled switch; no pressed or hover look. The window
// layer gives each shown button the id of its job in the window it draws.
class TNonStateButton : public platform::gpu2d::Sprite {
public:
    static constexpr uint32_t YES_BUTTON = 1;
    static constexpr uint32_t NO_BUTTON = 2;
    static constexpr uint32_t MOREGAMES_BUTTON = 3;
    static constexpr uint32_t MAINMENU_BUTTON = 4;
    static constexpr uint32_t PLAY_BUTTON = 5;
    static constexpr uint32_t CONTINUE_BUTTON = 6;
    static constexpr uint32_t NEWGAME_BUTTON = 7;
    static constexpr uint32_t CANCEL_BUTTON = 8;
    static constexpr uint32_t CONFIRMEXIT_BUTTON = 9;
    static constexpr uint32_t CANCELEXIT_BUTTON = 10;
    static constexpr uint32_t CONFIRM_ARCADE_NEWGAME_BUTTON = 11;
    static constexpr uint32_t CONTINUE_ARCADE_FAILED = 12;
    static constexpr uint32_t OK_BUTTON = 13;
    static constexpr uint32_t DELETE_PLAYER_BUTTON = 14;
    static constexpr uint32_t CREATE_PLAYER_BUTTON = 15;
    static constexpr uint32_t RESUME_BUTTON = 16;
    static constexpr uint32_t NEXT_LEVEL = 17;
    static constexpr uint32_t BONUS_LEVEL = 18;
    static constexpr uint32_t SOUND_BUTTON = 19;
    static constexpr uint32_t START_BUTTON = 20;
    static constexpr uint32_t SELECT_PLAYER = 21;
    static constexpr uint32_t NEXT_PAGE = 22;
    static constexpr uint32_t PREV_PAGE = 23;
    static constexpr uint32_t SKIP_BUTTON = 24;
    static constexpr uint32_t RELAX_BUTTON = 25;
    static constexpr uint32_t LEADERBOARD_BUTTON = 26;
    static constexpr uint32_t SUBMIT_SCORE_BUTTON = 27;

    // Opacity of a disabled button.
    static constexpr float kDisabledAlpha = 0.3f;

    TNonStateButton(std::shared_ptr<platform::gpu2d::Texture> texture, const std::string& label,
                    const std::string& fontName, uint32_t fontSize, uint32_t color = 0);

    std::shared_ptr<platform::gpu2d::Image> _image;
    std::shared_ptr<ExtendTextField> _text;
    // The button id; 0 until a window gives it one.
    uint32_t idx = 0;

    bool enabled() const { return _enabled; }
    // False: 30 % opaque and not touchable, so a touch goes to whatever
    // lies beneath; true: fully opaque and touchable.
    void enabled(bool value);

private:
    bool _enabled = true;
};

}  // namespace title
