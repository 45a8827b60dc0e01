#pragma once
// By-name messages: a component class declares, once, which operation names it answers and
// which member functions answer them. Sending a name looks it up in that table; game code
// never parses message strings.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace rl {

class Component;

/// The one optional argument a message may carry.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

class MessageTable {
public:
    /// Answers `name` with a member function that takes no argument.
    template <class C>
    MessageTable& on(std::string name, void (C::*fn)()) {
        handlers_[std::move(name)] = [fn](Component& c, const MessageArg&) { (static_cast<C&>(c).*fn)(); };
        return *this;
    }

    /// Answers `name` with a member function that takes one argument of type A (bool, int, float or
    /// std::string). An argument of another numeric type is converted; a missing one is A's default.
    template <class C, class A>
    MessageTable& on(std::string name, void (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        handlers_[std::move(name)] = [fn](Component& c, const MessageArg& arg) {
            (static_cast<C&>(c).*fn)(convert<Plain>(arg));
        };
        return *this;
    }

    /// Calls the handler for `name` on `target`; false when this table has none.
    bool dispatch(Component& target, std::string_view name, const MessageArg& arg) const;
    /// Whether this table has a handler for `name`.
    bool answers(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

private:
    template <class A>
    static A convert(const MessageArg& arg) {
        if (const A* v = std::get_if<A>(&arg)) return *v;
        if constexpr (std::is_arithmetic_v<A>) {
            if (const int* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
            if (const float* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
            if (const bool* b = std::get_if<bool>(&arg)) return static_cast<A>(*b);
        }
        return A{};
    }

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::function<void(Component&, const MessageArg&)>, Hash, std::equal_to<>>
        handlers_;
};

}  // namespace rl
