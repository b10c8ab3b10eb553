/*
 * Answers name lookups in a test binary from fixed lists of addresses. StandInResolver::answer
 * fills a table shared by the whole process, the getaddrinfo defined here looks there first, and a
 * name missing from the table goes on to the system's resolver. The destructor takes its names out
 * again. One mutex guards the table and the turn counters, since lookups may come from several
 * threads.
 */
#include "stand_in_resolver.hpp"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace talvero::testing {

namespace {

// Held through a shared_ptr by each name of one answer() call, so a lookup of either spelling
// moves the same counter on.
struct Turns {
    std::vector<std::string> answers;
    std::size_t taken = 0;
};

std::mutex& table_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<Turns>>& table() {
    static std::map<std::string, std::shared_ptr<Turns>> names;
    return names;
}

// One answer laid out as the C library lays out its own (the address in the same block as its entry), so
// that its freeaddrinfo frees it.
addrinfo* entry_for(const std::string& address, const char* service, const addrinfo* hints) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    const auto port = htons(static_cast<std::uint16_t>(service != nullptr ? std::atoi(service) : 0));
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = port;
        length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, address.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = port;
        length = sizeof(sockaddr_in6);
    } else {
        std::abort();  // a test's answer that is no address
    }
    const int family = storage.ss_family;
    if (hints != nullptr && hints->ai_family != AF_UNSPEC && hints->ai_family != family) return nullptr;
    // Zeroed memory leaves ai_next null, which ends the list after this one entry.
    auto* entry = static_cast<addrinfo*>(std::calloc(1, sizeof(addrinfo) + sizeof(sockaddr_storage)));
    if (entry == nullptr) return nullptr;
    entry->ai_family = family;
    entry->ai_socktype = hints != nullptr && hints->ai_socktype != 0 ? hints->ai_socktype : SOCK_STREAM;
    entry->ai_protocol = IPPROTO_TCP;
    entry->ai_addrlen = length;
    entry->ai_addr = reinterpret_cast<sockaddr*>(entry + 1);
    std::memcpy(entry->ai_addr, &storage, length);
    return entry;
}

// The answer to a lookup of a name given here; none for another name.
std::optional<int> stand_in_lookup(const char* node, const char* service, const addrinfo* hints,
                                   addrinfo** result) {
    std::string address;
    {
        std::lock_guard lock(table_mutex());
        const auto found = node != nullptr ? table().find(node) : table().end();
        if (found == table().end()) return std::nullopt;
        Turns& turns = *found->second;
        if (turns.answers.empty()) return EAI_NONAME;
        // With two answers, lookups take index 0, then 1, then min(2, 1) = 1 from there on. The
        // empty check above must come first, or size() - 1 would wrap around.
        address = turns.answers[std::min(turns.taken, turns.answers.size() - 1)];
        ++turns.taken;
    }
    addrinfo* entry = entry_for(address, service, hints);
    if (entry == nullptr) return EAI_NONAME;
    *result = entry;
    return 0;
}

}  // namespace

StandInResolver::~StandInResolver() {
    std::lock_guard lock(table_mutex());
    for (const auto& name : names_) table().erase(name);
}

void StandInResolver::answer(const std::vector<std::string>& names, std::vector<std::string> answers) {
    auto turns = std::make_shared<Turns>(Turns{std::move(answers)});
    std::lock_guard lock(table_mutex());
    for (const auto& name : names) {
        table()[name] = turns;
        names_.push_back(name);
    }
}

}  // namespace talvero::testing

// Takes the place of the C library's function for the whole binary, libcurl included.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    // Tests whether there is an answer, not its value: 0 is success and must not fall through to
    // the system.
    if (auto answered = talvero::testing::stand_in_lookup(node, service, hints, result)) {
        return *answered;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    // RTLD_NEXT skips this definition; calling getaddrinfo by name would recurse without end.
    static const auto system_lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return system_lookup(node, service, hints, result);
}
