#pragma once

#include <nlohmann/json.hpp>

namespace talvero {

// Objects keep their members in insertion order, so records are written in the order they declare their keys.
using Json = nlohmann::ordered_json;

}  // namespace talvero
