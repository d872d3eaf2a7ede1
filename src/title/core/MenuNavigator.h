#pragma once

#include <string>

namespace fenlow::screen {
class Screen;
}

namespace title {

// The main menu as the window steps reach it: its greeting, the level its
// column shows and the started flags.
class MenuNavigator {
public:
    virtual ~MenuNavigator() = default;

    // The screen to fade to or start.
    virtual fenlow::screen::Screen* screen() = 0;
    // Marks the current mode (or the arcade) as started or ended.
    virtual void setStarted(bool started) = 0;
    // False until the column has been built once.
    virtual bool menuBuilt() const = 0;
    // The column shows its main level (not the extras' modes).
    virtual bool showsMainLevel() const = 0;
    // The column's second row is shown.
    virtual bool showsSecondRow() const = 0;
    virtual void setGreeting(const std::string& text) = 0;
    virtual void setChangePlayerText(const std::string& text) = 0;
    virtual void tweenMenuOut() = 0;
    virtual void tweenMenuIn() = 0;
};

}  // namespace title
