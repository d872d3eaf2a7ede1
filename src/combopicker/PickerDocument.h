#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Sprite.h"
#include "platform/runtime/Value.h"

namespace combopicker {

// The picker's document: a display tree built from its layout, a data
// file of pages, buttons, text fields, places and pictures. It carries no
// behaviour; the host gives its children their meaning by name.
//
// Layout nodes are objects with "type" ("sprite", "picture", "text",
// "rect"), "name", "x", "y", "visible" and "children"; a picture names its
// "file" (loaded from the application folder), a text its "text", "w",
// "h", "size", "color", "align" and whether it takes "input", a rect its "w", "h", "color" and "alpha".
class PickerDocument : public platform::runtime::Sprite {
public:
    // The layout text, read when the document is made.
    static void setLayout(std::string layoutJson);

    PickerDocument();
    ~PickerDocument() override;

    // Builds a node and its children; a node of an unknown type is left out with one trace line.
    static std::shared_ptr<platform::runtime::DisplayObject> build(const platform::runtime::Value& node);

private:
    static void place(platform::runtime::DisplayObject& object, const platform::runtime::Value& node);
};

}  // namespace combopicker
