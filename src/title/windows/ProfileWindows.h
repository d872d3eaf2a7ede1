#pragma once

#include <cstdint>
#include <string>

namespace title {

class TWindowDisplay;

// The profile windows: the profile list, the name window, the delete
// question and the used-name warning.
class ProfileWindows {
public:
    explicit ProfileWindows(TWindowDisplay& windows) : w_(windows) {}

    bool show(uint32_t id);
    bool act(uint32_t buttonId);
    // A tap on slot `slot` of the profile list.
    void chooseSlot(int32_t slot);

    // The slot the list highlights, or -1.
    int32_t highlighted() const;
    // The used-name test: the name as typed against the stored names.
    static bool nameInUse(const std::string& name);

private:
    void layOutList();
    void placeRows();
    void showNameWindow();
    void highlight(int32_t slot);
    void clearHighlight();
    void select();
    void closeList();
    void closeListAndGreet();
    void createProfileNamed(const std::string& typed);
    void greetNoPlayer();
    void rebuildMenu();
    void setCentre(bool select);
    static bool anySlotUsed();

    TWindowDisplay& w_;
};

}  // namespace title
