/*
 * Turns a JSON layout into a tree of display objects. The host stores the text with setLayout, and
 * the constructor parses it and hands each top-level node to build, which calls itself for the
 * children of sprites. Each object that gets built then goes through place for its name, position
 * and visibility. The text is shared by all documents and read only in the constructor, so it has
 * to be set before a document is made and a later change does not alter existing ones.
 */
#include "combopicker/PickerDocument.h"

#include <stdexcept>

#include "platform/runtime/Loader.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLRequest.h"

namespace combopicker {

using platform::runtime::DisplayObject;
using platform::runtime::Value;

namespace {

// A function-local static, so the text exists whenever setLayout or a constructor first asks for
// it.
std::string& layoutText() {
    static std::string text;
    return text;
}

platform::runtime::TextFormat::Align alignOf(const std::string& name) {
    using Align = platform::runtime::TextFormat::Align;
    if (name == "center") return Align::Center;
    if (name == "right") return Align::Right;
    // Any other name, a misspelt one included, aligns left.
    return Align::Left;
}

}  // namespace

void PickerDocument::setLayout(std::string layoutJson) { layoutText() = std::move(layoutJson); }

PickerDocument::PickerDocument() {
    setName("combopicker");
    Value layout;
    try {
        layout = Value::parseJson(layoutText());
    } catch (const std::exception& e) {
        platform::runtime::Trace::write(std::string("combopicker: the layout cannot be read: ") + e.what());
        // An unreadable layout leaves a document that has its name but no children; the exception
        // does not reach the host.
        return;
    }
    const Value& children = layout.get("children");
    for (size_t i = 0; i < children.size(); ++i) {
        // A null child, from a node of unknown type, is skipped and its siblings are still added.
        if (auto child = build(children.at(i))) addChild(child);
    }
}

PickerDocument::~PickerDocument() = default;

// Makes the object for the node's type, then places it. Only the sprite branch reads "children";
// on other types they are ignored.
std::shared_ptr<DisplayObject> PickerDocument::build(const Value& node) {
    const std::string type = node.get("type").toText();
    std::shared_ptr<DisplayObject> object;
    if (type == "sprite") {
        auto sprite = std::make_shared<platform::runtime::Sprite>();
        // A sprite that the host may bind a click to shows the hand.
        sprite->setButtonMode(node.get("name").toText().rfind("btn_", 0) == 0);
        const Value& children = node.get("children");
        for (size_t i = 0; i < children.size(); ++i) {
            if (auto child = build(children.at(i))) sprite->addChild(child);
        }
        object = sprite;
    } else if (type == "picture") {
        auto loader = std::make_shared<platform::runtime::Loader>();
        loader->load(platform::runtime::URLRequest(node.get("file").toText()));
        object = loader;
    } else if (type == "text") {
        auto field = std::make_shared<platform::runtime::TextField>();
        platform::runtime::TextFormat format;
        // The values given to these conversions are the fallbacks for fields the node leaves out:
        // size 20, white, a box of 100 by 30.
        format.font = node.get("face").toText("Cooper Black");
        format.size = float(node.get("size").toNumber(20));
        format.color = uint32_t(node.get("color").toInt(0xFFFFFF));
        format.align = alignOf(node.get("align").toText());
        field->setDefaultTextFormat(format);
        field->setEmbedFonts(true);
        field->setBoxSize(float(node.get("w").toNumber(100)), float(node.get("h").toNumber(30)));
        field->setText(node.get("text").toText());
        if (node.get("input").toBool(false)) field->setType(platform::runtime::TextField::Type::Input);
        object = field;
    } else if (type == "rect") {
        auto rect = std::make_shared<platform::runtime::Sprite>();
        rect->graphics().beginFill(uint32_t(node.get("color").toInt(0)), float(node.get("alpha").toNumber(1)));
        // Drawn from the sprite's own origin; place moves the whole sprite to the node's x and y
        // afterwards.
        rect->graphics().drawRect(0, 0, float(node.get("w").toNumber(0)), float(node.get("h").toNumber(0)));
        rect->graphics().endFill();
        object = rect;
    } else {
        platform::runtime::Trace::write("combopicker: a layout node of unknown type \"" + type + "\" is left out");
        // Returns before any children are read, so the whole branch below an unknown node is left
        // out with it.
        return nullptr;
    }
    place(*object, node);
    return object;
}

// Common to all node types and run last. The name matters most, since the host finds the objects
// by it.
void PickerDocument::place(DisplayObject& object, const Value& node) {
    object.setName(node.get("name").toText());
    object.setX(float(node.get("x").toNumber(0)));
    object.setY(float(node.get("y").toNumber(0)));
    object.setVisible(node.get("visible").toBool(true));
}

}  // namespace combopicker
