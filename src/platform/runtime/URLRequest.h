#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::runtime {

// What a URLLoader sends: an http or https address, GET or POST, request
// headers and, for a POST, a body of text or bytes; and how long the
// request may take and how large its reply may be.
struct URLRequest {
    // Reply size limits by what a reply carries.
    static constexpr uint64_t kServiceReplyBytes = 512 * 1024;       // JSON and XML of a web service
    static constexpr uint64_t kPageBytes = 2 * 1024 * 1024;          // a web page or style sheet
    static constexpr uint64_t kPictureBytes = 16 * 1024 * 1024;      // one picture file
    static constexpr uint64_t kContentFileBytes = 64 * 1024 * 1024;  // a content file, written to disk

    URLRequest() = default;
    explicit URLRequest(std::string address) : url(std::move(address)) {}

    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::string data;         // the POST body (a GET sends none)
    std::string contentType;  // empty: the form encoding for a POST body
    // The request fails when no byte moves for this long.
    double idleTimeoutMs = 30000;
    // The request fails when it has not finished this long after load(),
    // however its bytes trickle in.
    double deadlineMs = 60000;
    // A web reply whose body declares or brings more bytes than this fails.
    uint64_t maxBytes = kServiceReplyBytes;
    // When set, a web reply's body goes into a new file in this folder
    // instead of memory (URLLoader::takeFile()); the folder of where the
    // file will be kept, so that a rename puts it in place.
    std::string saveInFolder;

    URLRequest& header(std::string name, std::string value) {
        requestHeaders.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

}  // namespace platform::runtime
