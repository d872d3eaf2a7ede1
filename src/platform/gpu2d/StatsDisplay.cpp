/*
 * Builds a two-line meter over a translucent background and refreshes its text from update. Frames
 * and time add up between refreshes, then start again from zero.
 */
#include "platform/gpu2d/StatsDisplay.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"

namespace platform::gpu2d {

StatsDisplay::StatsDisplay() {
    auto bg = std::make_shared<Quad>(64, 26, 0x000000);
    bg->setAlpha(0.75f);
    addChild(bg);
    text_ = std::make_shared<TextField>(62, 26, "FPS: -\nMEM: -", "_sans", 9, 0xffffff);
    text_->setX(2);
    text_->setHAlign(HAlign::left);
    addChild(text_);
    // Sprite::hitTest then returns null, so touches reach what lies beneath.
    setTouchable(false);
    memMb_ = residentMemoryMb();
}

double StatsDisplay::residentMemoryMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of statm is the resident size in pages; an unreadable file gives 0.
    if (!(in >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void StatsDisplay::update(double passedTime) {
    elapsed_ += passedTime;
    ++frames_;
    if (elapsed_ < 0.5) return;
    // An average over the whole interval: 30 frames in 0.5 seconds show as 60.0.
    fps_ = frames_ / elapsed_;
    memMb_ = residentMemoryMb();
    elapsed_ = 0;
    frames_ = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "FPS: %.1f\nMEM: %.1f", fps_, memMb_);
    text_->setText(buf);
}

}  // namespace platform::gpu2d
