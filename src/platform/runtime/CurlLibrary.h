#pragma once

#include <string>

#include <curl/curl.h>

namespace platform::runtime {

// libcurl, opened when the first web request needs it rather than at start:
// a run that never goes online never maps it, nor the TLS, HTTP/2 and
// resolver libraries it brings. Opened once per process and never closed
// (transfers it abandoned at exit may still be resolving).
class CurlLibrary {
public:
    // The library with every function resolved and curl_global_init done,
    // or null when it cannot be had; problem() then says why.
    static const CurlLibrary* get();
    static std::string problem();
    // Whether this run has opened it (a run that made no request has not).
    static bool opened();

    // From 7.87.0 a transfer can be told not to wait for its resolver
    // thread when it is removed (CURLOPT_QUICK_EXIT).
    bool quickExit = false;

    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;

private:
    CurlLibrary() = default;
    static CurlLibrary* open(std::string& why);
};

}  // namespace platform::runtime
