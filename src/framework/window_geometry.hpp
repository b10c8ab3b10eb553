#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace talvero::framework {

// Physical pixels are device pixels; logical pixels are physical pixels divided by the monitor's scale
// factor. Window positions are those of the outer frame, sizes those of the content unless named outer.
struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PhysicalPosition&) const = default;
};

struct LogicalPosition {
    double x = 0;
    double y = 0;
    bool operator==(const LogicalPosition&) const = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
    bool operator==(const LogicalSize&) const = default;
};

using Position = std::variant<PhysicalPosition, LogicalPosition>;
using Size = std::variant<PhysicalSize, LogicalSize>;

// Converts to physical pixels at the given scale factor, rounding to the nearest pixel.
PhysicalPosition to_physical(const Position& position, double scale_factor);
PhysicalSize to_physical(const Size& size, double scale_factor);

struct Monitor {
    std::string name;
    PhysicalPosition position;
    PhysicalSize size;
    double scale_factor = 1.0;
    bool primary = false;
    bool operator==(const Monitor&) const = default;
};

}  // namespace talvero::framework
