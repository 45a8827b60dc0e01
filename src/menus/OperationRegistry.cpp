/*
 * Maps class and operation names from button data to code through two tables, one of component
 * finders and one of static functions. For an instance operation, findComponent yields the target
 * and callInstance sends the name to that component's own message table. Unknown names end in
 * nullptr or false.
 */
#include "menus/OperationRegistry.h"

#include <map>
#include <utility>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace rl {

namespace {

struct Registry {
    // std::less<> allows lookups by string_view without building a std::string.
    std::map<std::string, OperationRegistry::Finder, std::less<>> classes;
    std::map<std::pair<std::string, std::string>, std::function<void()>, std::less<>> statics;
};

// Created on first use, so registrations made during static initialisation find it ready.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void OperationRegistry::registerFinder(std::string_view className, Finder finder) {
    registry().classes[std::string(className)] = std::move(finder);
}

void OperationRegistry::registerStatic(std::string_view className, std::string_view operation,
                                       std::function<void()> fn) {
    // The key is class, then operation, so two classes may offer the same operation name.
    // Registering a pair again replaces its function.
    registry().statics[{std::string(className), std::string(operation)}] = std::move(fn);
}

bool OperationRegistry::hasClass(std::string_view className) { return registry().classes.count(className) > 0; }

bool OperationRegistry::hasStatic(std::string_view className, std::string_view operation) {
    return registry().statics.count(std::pair<std::string, std::string>(className, operation)) > 0;
}

Component* OperationRegistry::findComponent(const GameObject& object, std::string_view className) {
    const auto it = registry().classes.find(className);
    return it == registry().classes.end() ? nullptr : it->second(object);
}

bool OperationRegistry::callInstance(Component& target, std::string_view operation) {
    const MessageTable* table = target.messages();
    // The name is dispatched with an empty argument list; a component without a table gives false.
    return table && table->dispatch(target, operation, {});
}

bool OperationRegistry::callStatic(std::string_view className, std::string_view operation) {
    const auto it = registry().statics.find(std::pair<std::string, std::string>(className, operation));
    if (it == registry().statics.end()) return false;
    // A copy: the operation may register or reset while it runs.
    const std::function<void()> fn = it->second;
    fn();
    return true;
}

void OperationRegistry::reset() { registry() = Registry{}; }

}  // namespace rl
