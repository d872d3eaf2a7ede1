/*
 * Builds the whole button in the constructor: two text fields with the same text are made and
 * measured, a gradient background is drawn at 1.2 times that size, and the fields are added above
 * it. The text is read from the command once, so a later change of its label does not show. A
 * click reaches the command through the stored listener until dispose removes it.
 */
#include "ui/SimpleButton.h"

#include <cmath>

#include "platform/runtime/MouseEvent.h"

namespace ui {

using namespace platform::runtime;

namespace {
std::shared_ptr<TextField> label(const std::string& text, uint32_t color) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.font = "Arial";
    f.size = 20;
    f.color = color;
    t->setDefaultTextFormat(f);
    t->setAutoSize(TextField::AutoSize::Left);
    t->setSelectable(false);
    t->setMouseEnabled(false);
    t->setText(text);
    return t;
}
}  // namespace

SimpleButton::SimpleButton(std::shared_ptr<wintermoss::core::ICommand> command) : command_(std::move(command)) {
    // Without a command the label is empty and a click does nothing.
    const std::string text = command_ ? command_->getLabel() : "";
    shadow_ = label(text, 0x2D2D2D);
    front_ = label(text, 0xFFFFFF);
    const float w = labelWidth(), h = labelHeight();

    Graphics& g = graphics();
    g.lineStyle(2, 0x1C501B, 1);
    Graphics::Gradient gradient;
    gradient.colors = {0x3DA745, 0xC6E8C4, 0xB4E1B3, 0x40913C, 0x276128};
    gradient.alphas = {1, 1, 1, 1, 1};
    gradient.ratios = {0, 15, 130, 135, 255};
    gradient.width = 1.2f * w;
    gradient.height = 1.2f * h;
    gradient.rotation = float(M_PI / 2);
    g.beginGradientFill(gradient);
    // A label 100 wide and 20 high gives a background of 120 by 24 with a corner value of 8.
    g.drawRoundRect(0, 0, 1.2f * w, 1.2f * h, 0.4f * h);
    g.endFill();

    front_->setX(0.1f * w);
    front_->setY(0.1f * h);
    shadow_->setX(front_->x() - 2);
    shadow_->setY(front_->y() + 2);
    // The shadow goes in first so that the front label is drawn over it.
    addChild(shadow_);
    addChild(front_);

    setButtonMode(true);
    onClick_ = EventListener([this](Event&) {
        if (command_) command_->execute();
    });
    addEventListener(MouseEvent::kClick, onClick_);
}

float SimpleButton::labelWidth() const { return front_->boxWidth(); }
float SimpleButton::labelHeight() const { return front_->boxHeight(); }

void SimpleButton::dispose() { removeEventListener(MouseEvent::kClick, onClick_); }

}  // namespace ui
