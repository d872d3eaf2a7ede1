#include "qxgamewrapper/TestHarness.h"

#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "ui/ButtonLayout.h"

namespace qxgamewrapper {

using namespace platform::runtime;

namespace {
constexpr float kConsoleX = 10, kConsoleY = 10, kConsoleSize = 570;
constexpr int kWindowWidth = 600, kWindowHeight = 800;
constexpr float kBarWidth = 1024, kBarHeight = 120, kSpacing = 4;

TextFormat format(float size, bool bold, uint32_t color) {
    TextFormat f;
    f.font = "Arial";
    f.size = size;
    f.bold = bold;
    f.color = color;
    return f;
}
const TextFormat kConsoleFormat = format(10, false, 0x000000);
const TextFormat kInfoFormat = format(16, true, 0x000000);
const TextFormat kErrorFormat = format(16, true, 0xFF0000);
}  // namespace

TestHarness::TestHarness() {
    console_ = std::make_shared<Sprite>();
    console_->setName("console");
    console_->setX(kConsoleX);
    console_->setY(kConsoleY);
    console_->graphics().lineStyle(1, 0x000000);
    console_->graphics().beginFill(0xFFFFFF);
    console_->graphics().drawRect(0, 0, kConsoleSize, kConsoleSize);
    console_->graphics().endFill();
    lines_ = std::make_shared<Sprite>();
    console_->addChild(lines_);
    text_ = kFirstText;
    addLine(kFirstText, false);
}

TestHarness::~TestHarness() = default;

void TestHarness::createConsole(const std::vector<std::shared_ptr<wintermoss::core::ICommand>>& commands) {
    if (!NativeWindow::isSupported()) return;
    std::string error;
    window_ = NativeWindow::open({kWindowTitle, kWindowWidth, kWindowHeight, false, true}, &error);
    if (!window_) {
        Trace::write("the test console stays hidden: " + error);
        return;
    }
    auto bar = std::make_shared<Sprite>();
    bar->setName("buttonBar");
    status_ = std::make_shared<TextField>();
    status_->setDefaultTextFormat(kInfoFormat);
    status_->setSelectable(false);
    status_->setText("Ready");
    status_->setBoxSize(kBarWidth, status_->textHeight() + 2 * TextField::kInset);
    bar->addChild(status_);

    const float statusHeight = status_->boxHeight();
    ui::ButtonLayout layout(SDL_FRect{0, statusHeight, kBarWidth, kBarHeight - statusHeight}, kSpacing);
    for (const auto& command : commands) {
        auto button = std::make_shared<ui::SimpleButton>(command);
        buttons_.push_back(button);
        layout.addButton(button);
    }
    layout.attach(bar);
    layout.layout();
    bar->setY(console_->y() + kConsoleSize);

    window_->stage().addChild(bar);
    window_->stage().addChild(console_);
    window_->activate();
}

void TestHarness::log(const std::string& message, int level) {
    const size_t begin = text_.size();
    text_ += "\n" + message;
    if (level != 0) errorRuns_.push_back(Run{begin, text_.size()});
    addLine(message, level != 0);
}

bool TestHarness::errorAt(size_t index) const {
    for (const Run& r : errorRuns_) {
        if (index >= r.begin && index < r.end) return true;
    }
    return false;
}

void TestHarness::addLine(const std::string& text, bool error) {
    auto line = std::make_shared<TextField>();
    line->setDefaultTextFormat(error ? kErrorFormat : kConsoleFormat);
    line->setMultiline(true);
    line->setWordWrap(true);
    line->setSelectable(false);
    line->setMouseEnabled(false);
    line->setBoxSize(kConsoleSize - 4, 100);
    line->setText(text);
    line->setBoxSize(kConsoleSize - 4, line->textHeight() + 2 * TextField::kInset);
    lines_->addChild(line);
    fitLines();
}

void TestHarness::fitLines() {
    // The newest lines stay in view: the oldest leave the box once it is full.
    float total = 0;
    for (const auto& child : lines_->children()) total += static_cast<TextField&>(*child).boxHeight();
    while (lines_->numChildren() > 1 && total > kConsoleSize - 4) {
        total -= static_cast<TextField&>(*lines_->getChildAt(0)).boxHeight();
        lines_->removeChildAt(0);
    }
    float y = 2;
    for (const auto& child : lines_->children()) {
        child->setX(2);
        child->setY(y);
        y += static_cast<TextField&>(*child).boxHeight();
    }
}

}  // namespace qxgamewrapper
