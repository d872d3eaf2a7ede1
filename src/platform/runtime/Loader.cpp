/*
 * Turns an address or a byte buffer into one child on the display list, a bitmap or a module's
 * document, and reports through the events of info_. load() hands a module of the application
 * folder straight to ModuleLoader; anything else is fetched and passed to loadBytes(), which sorts
 * it by its first bytes. A new load or an unload raises generation_, and fetch handlers and posted
 * tasks that captured an earlier number give up, so a late answer cannot replace newer content.
 * Posted tasks also hold a weak copy of alive_, because they can outlive the loader.
 */
#include "platform/runtime/Loader.h"

#include <cstring>
#include <fstream>

#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/URLLoader.h"

namespace platform::runtime {

namespace {

// The size test comes first so that memcmp cannot read past a short buffer. The literal is in two
// pieces because E is a hex digit: written as one, the escape would swallow it.
bool isModuleFile(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7f" "ELF", 4) == 0;
}

// Reads four bytes, so a large module is recognised without loading it. A missing file, or one
// shorter than four bytes, fails the read and gives false.
bool isModuleFileAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> head(4);
    return in.read(reinterpret_cast<char*>(head.data()), 4) && isModuleFile(head);
}

}  // namespace

std::shared_ptr<DisplayObject> LoaderInfo::content() const { return owner_.content(); }

double LoaderInfo::frameRate() const { return owner_.modules_ ? owner_.modules_->frameRate() : 0.0; }

// The picture is asked first because modules_ stays allocated after an unload: a loader that
// showed a module earlier and a picture now must answer with the picture's size.
int LoaderInfo::width() const {
    if (owner_.picture_ && owner_.picture_->picture()) return owner_.picture_->picture()->width;
    return owner_.modules_ ? owner_.modules_->width() : 0;
}

int LoaderInfo::height() const {
    if (owner_.picture_ && owner_.picture_->picture()) return owner_.picture_->picture()->height;
    return owner_.modules_ ? owner_.modules_->height() : 0;
}

std::shared_ptr<Dynamic> LoaderInfo::getDefinition(const std::string& qualifiedName) const {
    return owner_.modules_ ? owner_.modules_->getDefinition(qualifiedName) : nullptr;
}

bool Loader::isFolderModule(const std::string& url) {
    if (!URLLoader::isFolderAddress(url)) return false;
    const std::string path = URLLoader::folderPath(url);
    return !path.empty() && isModuleFileAt(path);
}

Loader::Loader() : info_(*this) {}

Loader::~Loader() {
    // Posted tasks test this token before they touch the loader, so it goes first. From a
    // destructor the call below runs Loader's own unloadAndStop(), not an override in a derived
    // class.
    alive_.reset();
    unloadAndStop();
}

// Made on first use and then kept for later loads, so the listeners are attached once and an event
// is not reported twice.
ModuleLoader& Loader::modules() {
    if (modules_) return *modules_;
    modules_ = std::make_unique<ModuleLoader>();
    modules_->addEventListener(events::kProgress, EventListener([this](Event& e) {
        progress(uint64_t(e.data.get("bytesLoaded").toInt()), uint64_t(e.data.get("bytesTotal").toInt()));
    }));
    modules_->addEventListener(events::kComplete, EventListener([this](Event&) { moduleLoaded(); }));
    modules_->addEventListener(events::kIoError, EventListener([this](Event& e) {
        fail(e.data.get("text").toText());
    }));
    modules_->addEventListener(events::kUncaughtError, EventListener([this](Event& e) {
        // Listeners of uncaught_ get a copy of the event, so their preventDefault() has to be
        // carried back to the original for the module loader to see it.
        Event copy(events::kUncaughtError, false, true, e.data);
        uncaught_.dispatchEvent(copy);
        if (copy.isDefaultPrevented()) e.preventDefault();
    }));
    return *modules_;
}

void Loader::begin(const std::string& url) {
    unloadAndStop();
    info_.url_ = url;
    info_.bytesLoaded_ = info_.bytesTotal_ = 0;
}

void Loader::load(const URLRequest& request, const LoaderContext& context) {
    begin(request.url);
    // Taken after begin(), which raises the number. Taken before it, the fetch's own answer would
    // look outdated and be dropped.
    const uint64_t gen = generation_;
    const bool fromNetwork = !URLLoader::isFolderAddress(request.url);
    // A module of the application folder is mapped where it lies: module
    // files are tens of megabytes, and reading one whole only to copy it
    // into memory again doubles the start of a title.
    if (!fromNetwork && context.codeAllowed() && isFolderModule(request.url)) {
        // No fetch_ is made on this path: progress, completion and errors arrive through the
        // listeners set up in modules().
        modules().load(URLLoader::folderPath(request.url), context.domain);
        return;
    }
    fetch_ = std::make_unique<URLLoader>();
    auto done = [this, gen, context, fromNetwork](Event& e) {
        if (gen != generation_) return;
        if (e.type() != events::kComplete) {
            fail(e.data.get("text").toText());
            return;
        }
        // fetch_ stays in place after its bytes are taken. loadBytes() needs it, together with the
        // matching address, to see that this is the same load going on.
        std::vector<uint8_t> bytes = fetch_->takeBytes();
        // This test has to come before loadBytes(), which is not told where its bytes came from.
        if (fromNetwork && isModuleFile(bytes)) {
            fail(info_.url_ + " is code from the network, which is never run");
            return;
        }
        loadBytes(std::move(bytes), context, info_.url_);
    };
    fetch_->addEventListener(events::kComplete, EventListener(done));
    fetch_->addEventListener(events::kIoError, EventListener(done));
    fetch_->addEventListener(events::kSecurityError, EventListener(done));
    // From the network only a picture is ever shown (code is refused).
    URLRequest limited = request;
    if (fromNetwork) limited.maxBytes = URLRequest::kPictureBytes;
    fetch_->load(limited);
}

void Loader::loadBytes(std::vector<uint8_t> bytes, const LoaderContext& context, const std::string& name) {
    // A load from bytes that a fetch of this loader started keeps its address.
    const bool fetched = fetch_ && info_.url_ == name;
    // A continued load was already cleared by begin() in load(), so it only needs a new number and
    // the end of its fetch. Other bytes start over with begin().
    if (fetched) {
        ++generation_;
        dropFetch();
    } else {
        begin(name);
    }
    const uint64_t gen = generation_;
    if (isModuleFile(bytes)) {
        if (!context.codeAllowed()) {
            // Posted so that the error arrives after loadBytes() has returned and the caller has
            // had time to add listeners. The token is tested before generation_, which must not be
            // read from a destroyed loader.
            MainLoop::current()->post([this, alive = std::weak_ptr<bool>(alive_), gen, name] {
                if (alive.lock() && gen == generation_) fail("cannot load " + name + ": code import is not allowed");
            });
            return;
        }
        modules().loadBytes(std::move(bytes), context.domain, name);
        return;
    }
    // std::function copies its captures when it is copied; a shared pointer keeps that from
    // duplicating the whole buffer.
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    MainLoop::current()->post([this, alive = std::weak_ptr<bool>(alive_), gen, name, shared] {
        if (!alive.lock() || gen != generation_) return;
        progress(shared->size(), shared->size());
        // A progress listener may have started another load or destroyed this loader, so both
        // tests are repeated before going on.
        if (!alive.lock() || gen != generation_) return;
        if (codec::PictureDecoder::detect(shared->data(), shared->size()) == codec::PictureDecoder::Format::Unknown) {
            fail(name + " is neither a picture nor a module");
            return;
        }
        std::string why;
        auto bitmap = Bitmap::fromBytes(*shared, &why);
        if (!bitmap) {
            fail("cannot show the picture " + name + ": " + why);
            return;
        }
        showPicture(std::move(bitmap));
    });
}

void Loader::progress(uint64_t loaded, uint64_t total) {
    // The counters are set before the event goes out, so a listener reads the same numbers from
    // the info object as from the event data.
    info_.bytesLoaded_ = loaded;
    info_.bytesTotal_ = total;
    Value d = Value::object();
    d["bytesLoaded"] = Value(int64_t(loaded));
    d["bytesTotal"] = Value(int64_t(total));
    info_.dispatchEvent(events::kProgress, d);
}

void Loader::fail(const std::string& text) {
    Value d = Value::object();
    d["text"] = Value(text);
    info_.dispatchEvent(events::kIoError, d);
}

void Loader::showPicture(std::shared_ptr<Bitmap> bitmap) {
    // Both members hold the same bitmap: content_ as the general display object, picture_ with the
    // type that width() and height() need.
    picture_ = bitmap;
    content_ = bitmap;
    addChild(bitmap);
    info_.dispatchEvent(events::kComplete);
}

void Loader::moduleLoaded() {
    content_ = modules_->content();
    // The document starts on the display list, as the module expects.
    if (content_) addChild(content_);
    info_.dispatchEvent(events::kComplete);
}

std::shared_ptr<DisplayObject> Loader::content() const { return content_; }

void Loader::unload() { unloadAndStop(false); }

void Loader::dropFetch() {
    if (!fetch_) return;
    fetch_->close();
    // It may be dispatching the event that brought us here: destroyed later.
    std::shared_ptr<URLLoader> old(std::move(fetch_));
    // The empty task exists to hold the last reference until the loop runs it. The pointer is
    // shared because std::function needs captures it can copy. With no current loop, the old fetch
    // is destroyed on return.
    if (MainLoop* loop = MainLoop::current()) loop->post([old] {});
}

// The argument is ignored, so unload() and unloadAndStop() do the same work here. Calling it on an
// empty loader is harmless apart from the new generation number.
void Loader::unloadAndStop(bool) {
    ++generation_;
    dropFetch();
    picture_.reset();
    // Moving the pointer out makes content() null before the child is removed. Content that was
    // since moved to another parent is left there.
    if (auto c = std::move(content_)) {
        if (c->parent() == this) removeChild(c);
    }
    if (modules_) modules_->unloadAndStop();
}

}  // namespace platform::runtime
