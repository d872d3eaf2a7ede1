// The entry of the picker module (the module named combopicker).
#include <memory>
#include <string>

#include "combopicker/PickerDocument.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/ModuleEntry.h"

extern const unsigned char qxPickerLayout[];
extern const unsigned long qxPickerLayout_size;

namespace {

std::shared_ptr<platform::runtime::DisplayObject> createDocument() {
    combopicker::PickerDocument::setLayout(
        std::string(reinterpret_cast<const char*>(qxPickerLayout), qxPickerLayout_size));
    return std::make_shared<combopicker::PickerDocument>();
}

// The picker has no classes for the host to call.
std::shared_ptr<platform::runtime::Dynamic> findClass(const std::string&) { return nullptr; }

}  // namespace

QX_MODULE_ENTRY {
    static const platform::runtime::ModuleDescriptor descriptor{
        platform::runtime::kModuleAbiVersion, 60.0, 600, 1024, &createDocument, &findClass};
    return &descriptor;
}
