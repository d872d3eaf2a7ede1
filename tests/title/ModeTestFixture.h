#pragma once

#include "SceneTestFixture.h"

#include <numeric>
#include <set>

#include "title/modes/HOClassClassic.h"
#include "title/modes/HOClassDebug.h"
#include "title/modes/HOClassExpress.h"
#include "title/modes/HOClassMemory.h"
#include "title/modes/HOClassMemoryFlash.h"
#include "title/modes/HOClassItemHunt.h"
#include "title/modes/HOClassSurvival.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/windows/TWindowState.h"

// A level of one play mode on a made-up scene of `findable` items laid out
// on a grid, none overlapping, then `covers` covers beside them.
class ModeFixture : public SceneFixture {
protected:
    static std::vector<SceneItem> gridScene(int findable, int covers = 0, const std::string& prefix = "thing") {
        // The running title's tags of a findable item and of a cover.
        std::string findTag, coverTag;
        for (const auto& test : title::TitleProfile::current().itemTagTests) {
            if (test.type == 1 && findTag.empty()) findTag = test.contains;
            if (test.type == 2 && coverTag.empty()) coverTag = test.contains;
        }
        std::vector<SceneItem> items;
        for (int k = 0; k < findable + covers; ++k) {
            const bool cover = k >= findable;
            SceneItem it;
            it.name = prefix + " " + std::to_string(k) + "," + (cover ? coverTag : findTag);
            it.x = 10 + (k % 12) * 48;
            it.y = 10 + (k / 12) * 48;
            items.push_back(it);
        }
        return items;
    }

    template <class Mode>
    Mode& start(const std::vector<SceneItem>& items, int32_t count) {
        auto mode = std::make_shared<Mode>();
        startLevel(items, count, mode);
        return *mode;
    }

    std::vector<int32_t> listed() const { return *mode_->listedItemAr; }

    // Scene items of the entries on show and not found, in list order.
    std::vector<int32_t> onShow() const {
        std::vector<int32_t> out;
        const bool names = title::TGlobalClass::HOMode == title::ConstClass::WORD_MODE ||
                           title::TGlobalClass::HOMode == title::ConstClass::WORDANAGRAM_MODE;
        for (size_t k = 0; k < mode_->listedItemAr->size(); ++k) {
            const bool shown = names ? mode_->itemTextUIAr[k]->aktif && !mode_->itemTextUIAr[k]->itemIsFound
                                     : mode_->itemUIAr[k]->displayed && !mode_->itemUIAr[k]->itemIsFound;
            if (shown) out.push_back((*mode_->listedItemAr)[k]);
        }
        return out;
    }

    // Finds the first item on show and lets its flight end; false when
    // nothing is on show.
    bool findOne() {
        const std::vector<int32_t> shown = onShow();
        if (shown.empty()) return false;
        tapItem(shown.front());
        seconds(3);
        return true;
    }

    int findAll(int limit = 100) {
        int n = 0;
        while (mode_->totalItems > 0 && n < limit && findOne()) ++n;
        return n;
    }
};
