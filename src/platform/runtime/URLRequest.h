#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::runtime {

// What a URLLoader sends: an http or https address, GET or POST, request
// headers and, for a POST, a body of text or bytes.
struct URLRequest {
    URLRequest() = default;
    explicit URLRequest(std::string address) : url(std::move(address)) {}

    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::string data;         // the POST body (a GET sends none)
    std::string contentType;  // empty: the form encoding for a POST body
    // The request fails when no byte moves for this long (real time).
    double idleTimeoutMs = 30000;

    URLRequest& header(std::string name, std::string value) {
        requestHeaders.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

}  // namespace platform::runtime
