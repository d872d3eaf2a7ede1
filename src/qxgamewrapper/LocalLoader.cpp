#include "qxgamewrapper/LocalLoader.h"

#include "platform/runtime/MainLoop.h"
#include "platform/runtime/URLLoader.h"

namespace qxgamewrapper {

using namespace platform::runtime;

LocalLoader::LocalLoader() = default;

LocalLoader::~LocalLoader() { dropByteLoader(); }

void LocalLoader::unloadAndStop(bool gc) {
    ++generation_;
    dropByteLoader();
    Loader::unloadAndStop(gc);
}

void LocalLoader::load(const URLRequest& request, const LoaderContext& context) {
    unloadAndStop();
    const uint64_t gen = generation_;
    _context = context;
    _context.allowCodeImport = true;
    _context.allowLoadBytesCodeExecution = true;
    // A module file of the application folder is opened where it lies, in a
    // code domain of its own, as its bytes would be: reading tens of
    // megabytes only to copy them into memory again made a title's start
    // wait on the disk twice. Anything else is fetched as bytes.
    if (isFolderModule(request.url)) {
        Loader::load(request, _context);
        return;
    }
    _byteLoader = std::make_shared<URLLoader>();
    const std::string address = request.url;
    auto onDone = [this, address](Event& e) {
        std::vector<uint8_t> bytes = _byteLoader->takeBytes();
        dropByteLoader();
        if (e.type() == events::kComplete) {
            loadBytes(std::move(bytes), _context, address);
        } else {
            Event own(e.type(), false, false, e.data);
            dispatchEvent(own);
        }
    };
    for (const char* type : {events::kComplete, events::kIoError, events::kSecurityError})
        _byteLoader->addEventListener(type, EventListener(onDone));
    if (!URLLoader::isFolderAddress(address)) {
        dropByteLoader();
        // Reported from the loop, as a failed fetch is.
        MainLoop::current()->post([this, alive = std::weak_ptr<bool>(alive_), gen, address] {
            if (!alive.lock() || gen != generation_) return;
            Value d = Value::object();
            d["status"] = Value(0);
            d["text"] = Value("\"" + address + "\" is not a module file of the application folder");
            Event refused(events::kSecurityError, false, false, d);
            dispatchEvent(refused);
        });
        return;
    }
    _byteLoader->load(request);
}

void LocalLoader::dropByteLoader() {
    if (!_byteLoader) return;
    _byteLoader->close();
    _byteLoader->removeEventListeners();
    // It may be dispatching the event that led here: destroyed after it.
    if (MainLoop* loop = MainLoop::current()) loop->post([old = std::move(_byteLoader)] {});
    _byteLoader.reset();
}

}  // namespace qxgamewrapper
