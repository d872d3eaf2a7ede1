/*
 * Loads libcurl with dlopen and hands out one shared table of its function pointers. get() runs
 * the private open() once through the process-wide State and returns the table or null. problem()
 * calls get() itself, so it can be asked before anything else, while opened() only reads a flag
 * and does not start a load. A failed load is kept too: later calls return null with the same text
 * and do not try again.
 */
#include "platform/runtime/CurlLibrary.h"

#include <mutex>

#include <dlfcn.h>

namespace platform::runtime {

namespace {

struct State {
    std::once_flag once;
    CurlLibrary* library = nullptr;
    std::string problem;
    bool opened = false;
};

State& state() {
    // Never destroyed: loaders held in statics still use it at exit.
    static auto* s = new State;
    return *s;
}

template <typename F>
bool resolve(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    // Only the first missing name is reported, since later ones find why already filled.
    if (!out && why.empty()) why = std::string("libcurl has no function ") + name;
    return out != nullptr;
}

}  // namespace

CurlLibrary* CurlLibrary::open(std::string& why) {
    // The run-time library of the version the code was built against.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        why = std::string("libcurl cannot be opened: ") + (e ? e : "unknown error");
        return nullptr;
    }
    auto* lib = new CurlLibrary;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;
    resolve(handle, "curl_global_init", global_init, why);
    resolve(handle, "curl_version_info", version_info, why);
    resolve(handle, "curl_easy_init", lib->easy_init, why);
    resolve(handle, "curl_easy_setopt", lib->easy_setopt, why);
    resolve(handle, "curl_easy_getinfo", lib->easy_getinfo, why);
    resolve(handle, "curl_easy_cleanup", lib->easy_cleanup, why);
    resolve(handle, "curl_easy_strerror", lib->easy_strerror, why);
    resolve(handle, "curl_multi_init", lib->multi_init, why);
    resolve(handle, "curl_multi_add_handle", lib->multi_add_handle, why);
    resolve(handle, "curl_multi_remove_handle", lib->multi_remove_handle, why);
    resolve(handle, "curl_multi_perform", lib->multi_perform, why);
    resolve(handle, "curl_multi_info_read", lib->multi_info_read, why);
    resolve(handle, "curl_slist_append", lib->slist_append, why);
    resolve(handle, "curl_slist_free_all", lib->slist_free_all, why);
    resolve(handle, "curl_url", lib->url, why);
    resolve(handle, "curl_url_set", lib->url_set, why);
    resolve(handle, "curl_url_get", lib->url_get, why);
    resolve(handle, "curl_url_cleanup", lib->url_cleanup, why);
    resolve(handle, "curl_free", lib->free, why);
    // The results of resolve() are not checked one by one: a non-empty why tells that some name
    // was missing. This relies on why being empty on entry, as State::problem is.
    if (!why.empty()) {
        delete lib;
        return nullptr;
    }
    // Runs before the table is handed out, so no caller can use a function of a library that has
    // not been initialised.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        why = "libcurl could not be started";
        delete lib;
        return nullptr;
    }
    const curl_version_info_data* v = version_info(CURLVERSION_NOW);
    // One byte each for major, minor and patch: 0x07, 0x57 = 87 and 0x00.
    lib->quickExit = v && v->version_num >= 0x075700;
    return lib;
}

const CurlLibrary* CurlLibrary::get() {
    State& s = state();
    std::call_once(s.once, [&s] {
        // Set before the attempt, so it is true after a failed load as well.
        s.opened = true;
        s.library = open(s.problem);
    });
    return s.library;
}

std::string CurlLibrary::problem() {
    get();
    return state().problem;
}

bool CurlLibrary::opened() { return state().opened; }

}  // namespace platform::runtime
