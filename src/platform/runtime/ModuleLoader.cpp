#include "platform/runtime/ModuleLoader.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/ElfFileCheck.h"
#include "platform/runtime/ErrorOrigin.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace {

// What the host holds of a module's class. It is cut off from the module at
// the unload, so a reference kept too long answers nothing instead of
// running code that is no longer mapped.
class ClassHandle final : public Dynamic {
public:
    ClassHandle(std::shared_ptr<Dynamic> target, std::string className)
        : target_(std::move(target)), className_(std::move(className)) {}

    Value get(const std::string& name) const override {
        auto t = target_;
        return t ? t->get(name) : Value();
    }
    bool set(const std::string& name, const Value& value) override {
        auto t = target_;
        return t && t->set(name, value);
    }
    bool has(const std::string& name) const override {
        auto t = target_;
        return t && t->has(name);
    }
    Value call(const std::string& name, const std::vector<Value>& args) override {
        auto t = target_;  // held through the call: the call may unload the module
        if (!t) throw std::runtime_error(className_ + "." + name + ": its module has been unloaded");
        return t->call(name, args);
    }
    void cut() { target_.reset(); }

private:
    std::shared_ptr<Dynamic> target_;
    std::string className_;
};

}  // namespace

// One opened library and the loader's references into it.
struct ModuleLoader::Module {
    std::string name;
    void* handle = nullptr;
    link_map* linkMap = nullptr;
    // A module loaded from memory keeps its anonymous file open while it is
    // loaded: the loader knows it by "/proc/self/fd/N", and a reused N would
    // make dlopen hand back the old module.
    int fd = -1;
    std::string openedAs;
    const ModuleDescriptor* descriptor = nullptr;
    std::shared_ptr<DisplayObject> document;
    std::map<std::string, std::weak_ptr<ClassHandle>> classes;
    bool stopped = false;

    ~Module() {
        // Closing is tryClose's; a library never closed stays mapped.
        if (!handle && fd >= 0) ::close(fd);
    }
};

namespace {

using Module = ModuleLoader::Module;

void traceLine(const std::string& line) { Trace::write(line); }

std::string typeName(const std::type_info* type) {
    if (!type) return "unknown";
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type->name();
    std::free(demangled);
    return out;
}

// Call only inside a catch block: describes the exception in flight as an
// uncaught-error payload, its stack running from `frame` (in the module) out
// to `outer`. Everything is copied out, so nothing refers to the module's
// memory once the catch block ends.
Value describeCurrentException(const std::string& frame, const std::string& module, const std::string& outer) {
    std::string name = typeName(abi::__cxa_current_exception_type());
    std::string message;
    int64_t id = 0;
    try {
        throw;
    } catch (const std::system_error& e) {
        message = e.what();
        id = e.code().value();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "exception of type " + name;
    }
    Value v = Value::object();
    v["errorID"] = Value(id);
    v["name"] = Value(name);
    v["message"] = Value(message);
    v["stack"] = Value(name + ": " + message + "\n\tat " + frame + " (" + module + ")\n\tat " + outer);
    return v;
}

// The module whose code or data holds `address`, or null.
link_map* moduleOf(const void* address) {
    Dl_info info;
    link_map* lm = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP)) return nullptr;
    return lm;
}

// The loaders of the modules loaded now, by the module's link map.
std::map<link_map*, ModuleLoader*>& liveLoaders() {
    static auto* map = new std::map<link_map*, ModuleLoader*>();
    return *map;
}

// True while a return address on the current stack lies in the module.
bool codeOnStack(const Module& m) {
    if (!m.linkMap) return false;
    void* frames[256];
    int n = backtrace(frames, 256);
    for (int i = 0; i < n; ++i) {
        if (moduleOf(frames[i]) == m.linkMap) return true;
    }
    return false;
}

// The document leaves the display list before the loader lets go of it, so
// that its last reference dies while its code is mapped.
void stop(Module& m) {
    if (m.stopped || !m.document) return;
    m.stopped = true;
    try {
        if (auto* parent = m.document->parent()) parent->removeChild(m.document);
    } catch (const std::exception& e) {
        traceLine("ModuleLoader: stopping " + m.name + " failed: " + e.what());
    } catch (...) {
        traceLine("ModuleLoader: stopping " + m.name + " failed");
    }
}

// Releases what the loader holds and closes the library, unless the
// module's code is still running. False when it must wait.
bool tryClose(Module& m) {
    if (!m.handle) return true;
    if (codeOnStack(m)) return false;
    stop(m);
    m.document.reset();
    for (auto& [name, handle] : m.classes) {
        if (auto h = handle.lock()) h->cut();
    }
    m.classes.clear();
    // Work the module left in the loop would run, or at least be destroyed,
    // after its code is gone.
    if (MainLoop* loop = MainLoop::current(); loop && m.linkMap) {
        link_map* own = m.linkMap;
        loop->dropCodeOf([own](const std::type_info& type) { return moduleOf(&type) == own; });
    }
    m.descriptor = nullptr;
    m.linkMap = nullptr;
    void* h = m.handle;
    m.handle = nullptr;
    if (dlclose(h) != 0) {
        const char* why = dlerror();
        traceLine("ModuleLoader: unable to close " + m.name + ": " + (why ? why : "unknown error"));
    }
    if (m.fd >= 0) {
        // A library the dynamic loader keeps resident (pinned by a global
        // lookup) keeps its file number too, or the next load by that
        // number would get this library back.
        if (void* still = dlopen(m.openedAs.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            traceLine("ModuleLoader: " + m.name + " stays resident after its unload");
        } else {
            ::close(m.fd);
        }
        m.fd = -1;
    }
    return true;
}

// Modules whose unload waits for their own call to return. Never destroyed:
// they may outlive every other static.
std::vector<std::shared_ptr<Module>>& pending() {
    static auto* list = new std::vector<std::shared_ptr<Module>>();
    return *list;
}

EventDispatcher& frameHook() {
    static auto* hook = new EventDispatcher();
    return *hook;
}

void sweep();

const EventListener& sweepListener() {
    static auto* listener = new EventListener([](Event&) { sweep(); });
    return *listener;
}

bool& sweeping() {
    static bool on = false;
    return on;
}

void sweep() {
    // Modules that the closed ones unload go with them: this listener is
    // the only one its dispatch holds.
    struct Scope {
        bool outer = !sweeping();
        Scope() { sweeping() = true; }
        ~Scope() {
            if (outer) sweeping() = false;
        }
    } scope;
    auto& list = pending();
    // tryClose may run module destructors that unload other modules.
    auto snapshot = list;
    for (auto& m : snapshot) {
        if (tryClose(*m)) std::erase(list, m);
    }
    if (list.empty()) frameHook().removeEventListener(events::kExitFrame, sweepListener());
}

void retire(std::shared_ptr<Module> m, MainLoop* loop) {
    if (!m) return;
    // Inside a dispatch, the dispatch's copy of its listener list may hold
    // listeners whose code is the module's: they go when the dispatch ends.
    if ((sweeping() || !EventDispatcher::dispatching()) && tryClose(*m)) return;
    pending().push_back(std::move(m));
    // The end of this frame, or the next turn of the loop when no frames run.
    frameHook().addEventListener(events::kExitFrame, sweepListener());
    if (loop) loop->post([] { sweep(); });
}

std::string memfdName(const std::string& url) {
    std::string base = url.substr(url.find_last_of('/') + 1);
    std::string out = "qxmodule-";
    for (char c : base) {
        if (out.size() >= 64) break;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        out += ok ? c : '_';
    }
    return out;
}

// Copies the whole of `from` into the anonymous file `to` inside the kernel
// (no buffer of ours in between); false with errno set when it cannot.
bool copyWhole(int from, int to, uint64_t size) {
    off_t in = 0;
    while (uint64_t(in) < size) {
        const size_t want = size_t(std::min<uint64_t>(size - uint64_t(in), 1u << 30));
        // copy_file_range refuses files on two file systems on newer kernels; sendfile takes any.
        ssize_t n = ::copy_file_range(from, &in, to, nullptr, want, 0);
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            n = ::sendfile(to, from, &in, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;  // the file shrank under us
            return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ModuleLoader::ModuleLoader(MainLoop* loop) : loop_(loop ? loop : MainLoop::current()) {
    if (!loop_) throw std::logic_error("ModuleLoader needs a main loop");
    alive_ = std::make_shared<bool>(true);
    ErrorOrigin::setRouter(&ModuleLoader::routeUncaught);
}

bool ModuleLoader::routeUncaught(const std::type_info& origin, const std::string& where) {
    auto& live = liveLoaders();
    if (live.empty()) return false;
    // The function that threw, else the exception's own type, may be the module's.
    const std::type_info* thrownType = abi::__cxa_current_exception_type();
    ModuleLoader* owner = nullptr;
    std::string frame;
    for (const std::type_info* t : {&origin, thrownType}) {
        if (!t) continue;
        auto it = live.find(moduleOf(t));
        if (it == live.end()) continue;
        owner = it->second;
        frame = t == &origin ? typeName(&origin) : "code that threw " + typeName(thrownType);
        break;
    }
    if (!owner) return false;
    Value error = describeCurrentException(frame, owner->url_, where);
    Event e(events::kUncaughtError, false, true, error);
    owner->dispatchEvent(e);
    return e.isDefaultPrevented();
}

ModuleLoader::~ModuleLoader() {
    alive_.reset();
    unloadAndStop();
}

bool ModuleLoader::loaded() const { return module_ != nullptr; }

double ModuleLoader::frameRate() const { return module_ ? module_->descriptor->frameRate : 0.0; }
int ModuleLoader::width() const { return module_ ? module_->descriptor->width : 0; }
int ModuleLoader::height() const { return module_ ? module_->descriptor->height : 0; }

std::shared_ptr<DisplayObject> ModuleLoader::content() const { return module_ ? module_->document : nullptr; }

void ModuleLoader::load(const std::string& path, Domain domain) {
    begin(domain);
    url_ = path;
    auto p = std::make_shared<std::string>(path);
    std::weak_ptr<bool> alive = alive_;
    uint64_t gen = generation_;
    loop_->post([this, alive, gen, p] {
        if (alive.lock()) finishLoad(gen, nullptr, p);
    });
}

void ModuleLoader::loadBytes(std::vector<uint8_t> bytes, Domain domain, const std::string& name) {
    begin(domain);
    url_ = name;
    auto b = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    std::weak_ptr<bool> alive = alive_;
    uint64_t gen = generation_;
    loop_->post([this, alive, gen, b] {
        if (alive.lock()) finishLoad(gen, b, nullptr);
    });
}

void ModuleLoader::begin(Domain domain) {
    unloadAndStop();
    domain_ = domain;
    bytesLoaded_ = bytesTotal_ = 0;
}

void ModuleLoader::unloadAndStop() {
    ++generation_;  // a load under way is dropped
    if (auto m = std::move(module_)) {
        liveLoaders().erase(m->linkMap);
        retire(std::move(m), loop_);
    }
}

void ModuleLoader::reportError(const std::string& text) {
    Value data = Value::object();
    data["text"] = Value(text);
    dispatchEvent(events::kIoError, data);
}

void ModuleLoader::reportUncaught(const Value& error) {
    // Composed first: a listener may destroy the loader.
    const std::string line = "Uncaught error in " + url_ + ": " + error.get("stack").toText();
    Event e(events::kUncaughtError, false, true, error);
    if (dispatchEvent(e)) traceLine(line);
}

void ModuleLoader::finishLoad(uint64_t gen, std::shared_ptr<std::vector<uint8_t>> bytes,
                              std::shared_ptr<std::string> path) {
    if (gen != generation_) return;
    std::weak_ptr<bool> alive = alive_;
    // Listeners may unload, reload or destroy the loader.
    auto stillWanted = [&] { return alive.lock() && gen == generation_; };

    auto m = std::make_shared<Module>();
    m->name = url_;

    // dlopen searches the library path for a name without a slash.
    const std::string filePath = !path ? "" : path->find('/') == std::string::npos ? "./" + *path : *path;
    std::string openPath = filePath;
    if (path) {
        std::string why;
        struct stat st {};
        int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fstat(fd, &st) != 0) why = std::strerror(errno);
        else if (!S_ISREG(st.st_mode)) why = "not a regular file";
        if (!why.empty()) {
            if (fd >= 0) ::close(fd);
            reportError("cannot open module file " + *path + ": " + why);
            return;
        }
        bytesTotal_ = static_cast<uint64_t>(st.st_size);
        // The dynamic loader hands back a library that is already open, statics
        // and all; a second load of the same file gets a private copy instead.
        if (void* open = dlopen(filePath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(open);
            const int copy = memfd_create(memfdName(url_).c_str(), MFD_CLOEXEC);
            if (copy < 0 || !copyWhole(fd, copy, bytesTotal_)) {
                why = std::strerror(errno);
                if (copy >= 0) ::close(copy);
                ::close(fd);
                reportError("cannot read module file " + *path + ": " + why);
                return;
            }
            m->fd = copy;
            openPath = "/proc/self/fd/" + std::to_string(copy);
        }
        ::close(fd);
    }
    if (bytes) {
        bytesTotal_ = bytes->size();
        int fd = memfd_create(memfdName(url_).c_str(), MFD_CLOEXEC);
        if (fd < 0 || !writeAll(fd, *bytes)) {
            std::string why = std::strerror(errno);
            if (fd >= 0) ::close(fd);
            reportError("cannot load module " + url_ + " from memory: " + why);
            return;
        }
        m->fd = fd;
        openPath = "/proc/self/fd/" + std::to_string(fd);
        bytes.reset();
    }

    bytesLoaded_ = bytesTotal_;
    Value progress = Value::object();
    progress["bytesLoaded"] = Value(static_cast<int64_t>(bytesLoaded_));
    progress["bytesTotal"] = Value(static_cast<int64_t>(bytesTotal_));
    dispatchEvent(events::kProgress, progress);
    if (!stillWanted()) return;

    // The dynamic loader maps a truncated file as if it were whole and the
    // first touch of a missing page ends the process.
    if (std::string why = ElfFileCheck::problemWith(openPath); !why.empty()) {
        reportError(url_ + " is not a module: " + why);
        return;
    }
    m->openedAs = openPath;
    dlerror();
    int flags = RTLD_NOW | (domain_ == Domain::Host ? RTLD_GLOBAL : RTLD_LOCAL);
    m->handle = dlopen(openPath.c_str(), flags);
    if (!m->handle) {
        const char* why = dlerror();
        reportError(url_ + " is not a module: " + (why ? why : "unknown error"));
        return;
    }
    dlinfo(m->handle, RTLD_DI_LINKMAP, &m->linkMap);

    auto entry = reinterpret_cast<ModuleEntryFunction>(dlsym(m->handle, kModuleEntrySymbol));
    if (!entry) {
        retire(std::move(m), loop_);
        reportError(url_ + " is not a module: it has no entry point " + kModuleEntrySymbol);
        return;
    }

    std::optional<Value> thrown;
    const ModuleDescriptor* d = nullptr;
    try {
        d = entry();
    } catch (...) {
        thrown = describeCurrentException(kModuleEntrySymbol, url_, "platform::runtime::ModuleLoader::load");
    }
    std::string failure;
    if (thrown) failure = "its entry point failed: " + thrown->get("message").toText();
    else if (!d) failure = "its entry point gave no descriptor";
    else if (d->abiVersion != kModuleAbiVersion)
        failure = "it was built for module version " + std::to_string(d->abiVersion) + ", not " +
                  std::to_string(kModuleAbiVersion);
    if (!failure.empty()) {
        retire(std::move(m), loop_);
        if (thrown) reportUncaught(*thrown);
        if (stillWanted()) reportError(url_ + " is not a module: " + failure);
        return;
    }
    m->descriptor = d;

    std::shared_ptr<DisplayObject> document;
    if (d->createDocument) {
        try {
            document = d->createDocument();
        } catch (...) {
            thrown = describeCurrentException("document constructor", url_, "platform::runtime::ModuleLoader::load");
        }
    }
    if (thrown) {
        retire(std::move(m), loop_);
        reportUncaught(*thrown);
        if (stillWanted()) reportError("cannot load " + url_ + ": its document constructor failed: " +
                                       thrown->get("message").toText());
        return;
    }
    m->document = std::move(document);
    if (!stillWanted()) {  // unloaded from inside the constructor
        retire(std::move(m), loop_);
        return;
    }
    module_ = std::move(m);
    liveLoaders()[module_->linkMap] = this;
    dispatchEvent(events::kComplete);
}

std::shared_ptr<Dynamic> ModuleLoader::getDefinition(const std::string& qualifiedName) {
    if (!module_ || !module_->descriptor->findClass) return nullptr;
    auto m = module_;  // the lookup may unload the module
    std::shared_ptr<Dynamic> found;
    std::optional<Value> thrown;
    try {
        found = m->descriptor->findClass(qualifiedName);
    } catch (...) {
        thrown = describeCurrentException("class lookup of " + qualifiedName, m->name,
                                          "platform::runtime::ModuleLoader::getDefinition");
    }
    if (thrown) {
        reportUncaught(*thrown);
        return nullptr;
    }
    if (!found) return nullptr;
    auto& slot = m->classes[qualifiedName];
    auto handle = slot.lock();
    if (!handle) {
        handle = std::make_shared<ClassHandle>(std::move(found), qualifiedName);
        slot = handle;
    }
    return handle;
}

}  // namespace platform::runtime
