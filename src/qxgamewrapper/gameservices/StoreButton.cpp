/*
 * Draws a round-cornered badge with a label and a count as one sprite, which the caller puts on a
 * stage or takes off again. The constructor builds the whole tree and hooks the click. Showing and
 * hiding keep no flag: the sprite's parent is the state, compared with the stage passed in. The
 * destructor takes back both the listener and the place on the stage, because the sprite is shared
 * and may outlive this object.
 */
#include "qxgamewrapper/gameservices/StoreButton.h"

#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/HostFont.h"

namespace qxgamewrapper::gameservices {

using platform::runtime::DisplayObjectContainer;
using platform::runtime::Event;
using platform::runtime::MouseEvent;
using platform::runtime::Shape;
using platform::runtime::Sprite;
using platform::runtime::TextField;
using platform::runtime::TextFormat;

namespace {

constexpr float kCountBadge = 36;

std::shared_ptr<TextField> hostText(float size, uint32_t color) {
    HostFont::ensureRegistered();
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.font = HostFont::FACE;
    format.size = size;
    format.color = color;
    format.align = TextFormat::Align::Center;
    field->setEmbedFonts(true);
    field->setDefaultTextFormat(format);
    field->setSelectable(false);
    // The whole button takes the click.
    field->setMouseEnabled(false);
    return field;
}

}  // namespace

StoreButton::StoreButton(const Look& look, std::function<void()> onClick) : view_(std::make_shared<Sprite>()) {
    view_->setName(look.name);
    view_->setButtonMode(true);
    // The picture: a rounded badge with the service's word, and a round
    // plate in its top-right corner for the count.
    auto picture = std::make_shared<Shape>();
    picture->setName(look.name + "_picture");
    auto& g = picture->graphics();
    g.lineStyle(3, 0xFFFFFF);
    g.beginFill(look.color);
    g.drawRoundRect(0, 0, kSize, kSize, 24, 24);
    g.endFill();
    g.beginFill(0xD02020);
    // With kSize 96 and kCountBadge 36 the centre is (78, 18) and the radius 18, so the plate just
    // touches the badge's top and right edges.
    g.drawCircle(kSize - kCountBadge / 2, kCountBadge / 2, kCountBadge / 2);
    g.endFill();
    view_->addChild(picture);

    auto label = hostText(17, 0xFFFFFF);
    label->setBoxSize(kSize, 28);
    label->setY(kSize - 36);
    label->setText(look.label);
    view_->addChild(label);

    countField_ = hostText(kCountSize, 0xFFFFFF);
    countField_->setName("count");
    countField_->setBoxSize(kCountBadge, kCountBadge - 8);
    // The box covers the plate: x starts at 96 - 36 = 60, and 28 units of height from y = 4 end at
    // 32, inside the plate's 36.
    countField_->setX(kSize - kCountBadge);
    countField_->setY(4);
    view_->addChild(countField_);

    // Held as a member because the destructor has to name the same listener to remove it. An empty
    // onClick is allowed and makes the click do nothing.
    clickListener_ = platform::runtime::EventListener([onClick = std::move(onClick)](Event&) {
        if (onClick) onClick();
    });
    view_->addEventListener(MouseEvent::kClick, clickListener_);
}

StoreButton::~StoreButton() {
    view_->removeEventListener(MouseEvent::kClick, clickListener_);
    // Looks at the sprite's actual parent, so it also leaves a container that someone else put it
    // in through view().
    if (auto* parent = view_->parent()) parent->removeChild(view_);
}

void StoreButton::setCount(const std::string& text) { countField_->setText(text); }

const std::string& StoreButton::count() const { return countField_->text(); }

void StoreButton::show(DisplayObjectContainer* stage) {
    if (!stage) return;
    // Added again, it moves to the top and stays there once.
    stage->addChild(view_);
}

void StoreButton::hide(DisplayObjectContainer* stage) {
    if (stage && view_->parent() == stage) stage->removeChild(view_);
}

bool StoreButton::shown(const DisplayObjectContainer* stage) const { return stage && view_->parent() == stage; }

}  // namespace qxgamewrapper::gameservices
