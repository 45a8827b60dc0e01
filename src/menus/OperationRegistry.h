#pragma once
// Class and operation names that designers may put in button data, bound once to the code.
#include <functional>
#include <string>
#include <string_view>

#include "platform/GameObject.h"

namespace rl {

/// The registry behind the by-name buttons: which class names exist (and how to take such a
/// component from an object), and which static operations each class offers. Instance operations
/// are the names a component answers as messages (Component::messages()), so they are bound
/// once, beside the member functions. Nothing is ever looked up as a program symbol: a name that
/// is not registered calls nothing. Main thread only; registrations live until reset().
class OperationRegistry {
public:
    /// Takes the component of a registered class from an object; nullptr when it has none.
    using Finder = std::function<Component*(const GameObject&)>;

    /// Registers the class `T` under `className` (again: replaces the earlier binding).
    template <class T>
    static void registerClass(std::string_view className) {
        registerFinder(className, [](const GameObject& o) -> Component* { return o.getComponent<T>(); });
    }
    static void registerFinder(std::string_view className, Finder finder);
    /// Registers a static operation (no object) of a class; the class name need not be a component.
    static void registerStatic(std::string_view className, std::string_view operation, std::function<void()> fn);

    static bool hasClass(std::string_view className);
    static bool hasStatic(std::string_view className, std::string_view operation);
    /// The object's component of the class named `className`; nullptr when the class is not
    /// registered or the object has none.
    static Component* findComponent(const GameObject& object, std::string_view className);
    /// Calls the instance operation `operation` of `target` (one of the names it answers); false,
    /// and nothing called, when it answers no such name.
    static bool callInstance(Component& target, std::string_view operation);
    /// Calls a registered static operation; false, and nothing called, when there is none.
    static bool callStatic(std::string_view className, std::string_view operation);

    /// Forgets every registration (tests).
    static void reset();
};

}  // namespace rl
