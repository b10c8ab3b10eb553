#pragma once

#include <concepts>
#include <string_view>
#include <tuple>

namespace talvero {

// One member of a record as it appears in JSON: its key and where it lives in the C++ type.
// A member of type std::optional<T> is an optional key (absent or null); every other member is required.
template <class Record, class Value>
struct Field {
    std::string_view key;
    Value Record::*member;
};

template <class Record, class Value>
constexpr Field<Record, Value> field(std::string_view key, Value Record::*member) {
    return {key, member};
}

// A record declares its fields once, in JSON order, and gets strict reading (read_record) and writing
// (write_record) from that single list:
//
//   struct SelectionCoords {
//       std::uint32_t x, y, width, height;
//       static constexpr auto fields() {
//           return std::tuple{field("x", &SelectionCoords::x), field("y", &SelectionCoords::y), ...};
//       }
//   };
template <class T>
concept Record = std::default_initializable<T> && requires {
    std::tuple_size<decltype(T::fields())>::value;
};

namespace detail {

// Dispatch helpers of the record reader and writer: members may be std::optional, std::vector, OrderedMap.
template <class T, template <class...> class Template>
inline constexpr bool is_instance_of = false;
template <class... Args, template <class...> class Template>
inline constexpr bool is_instance_of<Template<Args...>, Template> = true;

template <class>
inline constexpr bool unsupported_type = false;

}  // namespace detail

}  // namespace talvero
