// The entry of the launcher module (the module named game).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "launcher/Main.h"
#include "launcher/NetUtils.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/ModuleEntry.h"
#include "qxgameapi/QXGameAPI.h"

extern const unsigned char qxLauncherSettings[];
extern const unsigned long qxLauncherSettings_size;
// Declares the byte array and its length for one embedded picture. Both names are pasted together
// from the argument, so orrick gives qxLauncherPicture_orrick and qxLauncherPicture_orrick_size.
#define QX_PICTURE(name)                                    \
    extern const unsigned char qxLauncherPicture_##name[]; \
    extern const unsigned long qxLauncherPicture_##name##_size;
QX_PICTURE(orrick)
QX_PICTURE(caldrin)
QX_PICTURE(selvane)
QX_PICTURE(moregames)
QX_PICTURE(quit)
#undef QX_PICTURE

namespace {

// Copies an embedded array into a vector. The length comes separately because an array declared
// without bounds does not carry its size.
std::vector<uint8_t> bytes(const unsigned char* data, unsigned long size) { return {data, data + size}; }

// Hands over the keys and then the pictures before it makes the document, so both are already set
// when the constructor of Main runs.
std::shared_ptr<platform::runtime::DisplayObject> createDocument() {
    launcher::NetUtils::setKeys(launcher::NetUtils::readKeys(
        std::string(reinterpret_cast<const char*>(qxLauncherSettings), qxLauncherSettings_size)));
    // The list has no names in it, so a picture is known by its position alone; a new or moved
    // entry shifts those after it.
    launcher::Main::setPictureFiles({
        bytes(qxLauncherPicture_orrick, qxLauncherPicture_orrick_size),
        bytes(qxLauncherPicture_caldrin, qxLauncherPicture_caldrin_size),
        bytes(qxLauncherPicture_selvane, qxLauncherPicture_selvane_size),
        bytes(qxLauncherPicture_moregames, qxLauncherPicture_moregames_size),
        bytes(qxLauncherPicture_quit, qxLauncherPicture_quit_size),
    });
    return std::make_shared<launcher::Main>();
}

// The launcher's own game API class, which the host looks up by name.
std::shared_ptr<platform::runtime::Dynamic> findClass(const std::string& qualifiedName) {
    if (qualifiedName == qxgameapi::QXGameAPI::kQualifiedName) return qxgameapi::QXGameAPI::classObject();
    return nullptr;
}

}  // namespace

// The descriptor is static because the host receives its address and reads it after this function
// has returned.
QX_MODULE_ENTRY {
    static const platform::runtime::ModuleDescriptor descriptor{
        platform::runtime::kModuleAbiVersion, 60.0, 600, 1024, &createDocument, &findClass};
    return &descriptor;
}
