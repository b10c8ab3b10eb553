#pragma once

#include <curl/curl.h>

#include <memory>

namespace talvero::plugins::http {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A curl header list that owns its nodes; append() keeps the list whole when curl runs out of memory.
class CurlHeaderList {
public:
    bool append(const char* line) {
        curl_slist* extended = curl_slist_append(list_.get(), line);
        if (extended == nullptr) return false;
        (void)list_.release();
        list_.reset(extended);
        return true;
    }
    curl_slist* get() const { return list_.get(); }

private:
    std::unique_ptr<curl_slist, CurlListDeleter> list_;
};

}  // namespace talvero::plugins::http
