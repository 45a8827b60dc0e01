/*
 * Resolves label keys through one resolver shared by the whole program. A shared revision number
 * rises with each new resolver or language change; a label remembers the revision of its last
 * look-up and looks again only when the two differ.
 */
#include "platform/ui/UiLabel.h"

namespace rl {

namespace {
UiLabelResolver& resolverSlot() {
    static UiLabelResolver r;
    return r;
}
std::uint32_t& languageSlot() {
    static std::uint32_t revision = 1;
    return revision;
}
}  // namespace

void setUiLabelResolver(UiLabelResolver resolver) {
    resolverSlot() = std::move(resolver);
    uiLanguageChanged();
}

void uiLanguageChanged() { ++languageSlot(); }

std::uint32_t uiLanguageRevision() { return languageSlot(); }

std::string resolveUiLabel(std::string_view key, std::string_view fallback) {
    if (const UiLabelResolver& r = resolverSlot()) {
        std::string t = r(key);
        // An empty answer means the resolver does not know the key, so the fallback takes over.
        if (!t.empty()) return t;
    }
    return std::string(fallback.empty() ? key : fallback);
}

void UiLabel::setKey(std::string key, std::string fallback) {
    key_ = std::move(key);
    fallback_ = std::move(fallback);
    resolvedLanguage_ = uiLanguageRevision();
    assign(resolveUiLabel(key_, fallback_));
}

void UiLabel::refreshKey() {
    if (key_.empty() || resolvedLanguage_ == uiLanguageRevision()) return;
    resolvedLanguage_ = uiLanguageRevision();
    assign(resolveUiLabel(key_, fallback_));
}

void UiLabel::onEnable() {
    UiWidget::onEnable();
    refreshKey();
}

}  // namespace rl
