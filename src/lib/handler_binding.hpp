#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/json.hpp"
#include "common/json_write.hpp"
#include "common/record.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/command_call.hpp"
#include "framework/task_scope.hpp"
#include "lib/argument_decoding.hpp"
#include "lib/calling_window.hpp"
#include "lib/command_table.hpp"

// Turns a typed handler into the one call shape the router runs: decode the arguments the table lists, call
// the handler, answer the reply. Whether a handler fits its table entry is checked when it is registered,
// at compile time.
//
// A handler takes, in any order, the host-supplied values it needs (const framework::AppHandle&,
// const framework::TaskScope& for task commands, const CallingWindow& where the table gives it) and the
// command's arguments, either one parameter per argument in table order (`bool visible`) or one record
// whose fields() list the arguments' keys in table order (`const StartCaptureArgs&`). An optional argument
// is a std::optional. It answers Result<T>, Result<void>, a plain value (never fails) or nothing (null).

namespace talvero::lib {

// What the router hands a registered command: the application, the call (answered before this returns,
// for a task inside its task), and the task's scope when it runs as a task.
using CommandInvoker = std::function<void(const framework::AppHandle& app, framework::CommandCall& call,
                                          const framework::TaskScope*)>;

namespace binding {

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using result = R;
    using params = std::tuple<P...>;
};
template <class R, class... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (*)(P...)> {};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...) const noexcept> : Signature<R (*)(P...)> {};

template <class P>
using Bare = std::remove_cvref_t<P>;

template <class P>
inline constexpr bool is_host_input =
    std::is_same_v<Bare<P>, framework::AppHandle> || std::is_same_v<Bare<P>, framework::TaskScope> ||
    std::is_same_v<Bare<P>, CallingWindow>;

template <class Tuple, class T>
inline constexpr bool has_param = false;
template <class... P, class T>
inline constexpr bool has_param<std::tuple<P...>, T> = (std::is_same_v<Bare<P>, T> || ...);

// The handler's argument parameters (host-supplied ones left out), as plain value types.
template <class Tuple>
struct ArgumentsOf;
template <class... P>
struct ArgumentsOf<std::tuple<P...>> {
    using type = decltype(std::tuple_cat(
        std::declval<std::conditional_t<is_host_input<P>, std::tuple<>, std::tuple<Bare<P>>>>()...));
};

// For each parameter, its position among the argument parameters (or none for a host-supplied one).
inline constexpr std::size_t kHostInput = std::numeric_limits<std::size_t>::max();
template <class... P>
constexpr std::array<std::size_t, sizeof...(P)> argument_positions(std::tuple<P...>*) {
    std::array<std::size_t, sizeof...(P)> positions{};
    std::size_t next = 0;
    std::size_t i = 0;
    ((positions[i++] = is_host_input<P> ? kHostInput : next++), ...);
    return positions;
}

template <class T>
constexpr bool type_fits(const ArgumentEntry& entry) {
    if constexpr (talvero::detail::is_instance_of<T, std::optional>) {
        return entry.optional && argument_kind_of<typename T::value_type>() == entry.kind;
    } else {
        return !entry.optional && argument_kind_of<T>() == entry.kind;
    }
}

// One parameter per table argument, in table order.
template <std::size_t Index, class Arguments>
constexpr bool fits_as_parameters() {
    constexpr CommandEntry entry = kCommandTable[Index];
    if constexpr (std::tuple_size_v<Arguments> != entry.argument_count) {
        return false;
    } else {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (type_fits<std::tuple_element_t<I, Arguments>>(entry.arguments()[I]) && ...);
        }
        (std::make_index_sequence<entry.argument_count>{});
    }
}

template <class R, class V>
constexpr bool field_fits(const Field<R, V>& field, const ArgumentEntry& entry) {
    return field.key == entry.key && type_fits<V>(entry);
}

// One record whose fields are the table arguments: same keys, same order, fitting types.
template <std::size_t Index, class Arguments>
constexpr bool fits_as_record() {
    if constexpr (std::tuple_size_v<Arguments> != 1) {
        return false;
    } else {
        using R = std::tuple_element_t<0, Arguments>;
        if constexpr (!Record<R>) {
            return false;
        } else {
            constexpr CommandEntry entry = kCommandTable[Index];
            constexpr auto fields = R::fields();
            if constexpr (std::tuple_size_v<decltype(fields)> != entry.argument_count) {
                return false;
            } else {
                return [&]<std::size_t... I>(std::index_sequence<I...>) {
                    return (field_fits(std::get<I>(fields), entry.arguments()[I]) && ...);
                }
                (std::make_index_sequence<entry.argument_count>{});
            }
        }
    }
}

template <class T>
bool decode_into(const framework::CommandCall& call, std::string_view key, T& out, std::string& failure) {
    Result<T> decoded = decode_argument<T>(call, key);
    if (!decoded) {
        failure = decoded.error();
        return false;
    }
    out = std::move(decoded).value();
    return true;
}

// Decodes the table's arguments in order into the handler's argument values, stopping at the first refusal.
template <std::size_t Index, class Arguments>
bool decode_arguments(const framework::CommandCall& call, Arguments& values, std::string& failure) {
    constexpr CommandEntry entry = kCommandTable[Index];
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (fits_as_parameters<Index, Arguments>()) {
            return (decode_into(call, entry.arguments()[I].key, std::get<I>(values), failure) && ...);
        } else {
            auto& record = std::get<0>(values);
            constexpr auto fields = std::tuple_element_t<0, Arguments>::fields();
            return (
                decode_into(call, entry.arguments()[I].key, record.*std::get<I>(fields).member, failure) &&
                ...);
        }
    }
    (std::make_index_sequence<entry.argument_count>{});
}

// The handler's answer as the reply's value: null for nothing, the value written as JSON, or the error text.
template <class Handler, class... Inputs>
Result<Json> call_handler(const Handler& handler, Inputs&&... inputs) {
    using R = std::invoke_result_t<const Handler&, Inputs...>;
    if constexpr (std::is_void_v<R>) {
        std::invoke(handler, std::forward<Inputs>(inputs)...);
        return Json(nullptr);
    } else {
        R result = std::invoke(handler, std::forward<Inputs>(inputs)...);
        if constexpr (std::is_same_v<R, Result<void>>) {
            if (!result) return error(result.error());
            return Json(nullptr);
        } else if constexpr (talvero::detail::is_instance_of<R, Result>) {
            if (!result) return error(result.error());
            return write_value(result.value());
        } else {
            return write_value(result);
        }
    }
}

template <class P, std::size_t Position, class Arguments>
decltype(auto) input_for(const framework::AppHandle& app, const framework::TaskScope* scope,
                         const CallingWindow& window, Arguments& values) {
    if constexpr (std::is_same_v<Bare<P>, framework::AppHandle>) {
        return app;
    } else if constexpr (std::is_same_v<Bare<P>, framework::TaskScope>) {
        return *scope;
    } else if constexpr (std::is_same_v<Bare<P>, CallingWindow>) {
        return window;
    } else {
        return std::move(std::get<Position>(values));
    }
}

template <std::size_t Index, class Handler>
CommandInvoker make_invoker(Handler handler) {
    constexpr CommandEntry entry = kCommandTable[Index];
    using Params = typename Signature<Handler>::params;
    using Arguments = typename ArgumentsOf<Params>::type;
    static_assert(entry.runs == Runs::Task || !has_param<Params, framework::TaskScope>,
                  "only a handler of a task command can take the task's scope");
    static_assert(entry.takes_calling_window == has_param<Params, CallingWindow>,
                  "the handler must take the calling window exactly when the command table gives it");
    static_assert(fits_as_parameters<Index, Arguments>() || fits_as_record<Index, Arguments>(),
                  "the handler's arguments do not match the command table: keys, order, kinds and optional "
                  "arguments (std::optional) must agree");
    return [handler = std::move(handler)](const framework::AppHandle& app, framework::CommandCall& call,
                                          const framework::TaskScope* scope) {
        Arguments values{};
        std::string failure;
        if (!decode_arguments<Index>(call, values, failure)) {
            call.reply.reject(std::move(failure));
            return;
        }
        const CallingWindow window =
            entry.takes_calling_window ? CallingWindow{call.window, call.page} : CallingWindow{};
        constexpr auto positions = argument_positions(static_cast<Params*>(nullptr));
        call.reply.answer([&]<std::size_t... I>(std::index_sequence<I...>) {
            return call_handler(handler, input_for<std::tuple_element_t<I, Params>, positions[I]>(
                                             app, scope, window, values)...);
        }(std::make_index_sequence<std::tuple_size_v<Params>>{}));
    };
}

}  // namespace binding

}  // namespace talvero::lib
