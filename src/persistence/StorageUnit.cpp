/*
 * Keeps a unit's values as text in a sorted map and, for a persistent unit, copies changes to
 * Prefs. The constructor fills the map from the index and value entries; after that the getters
 * look only at the map and parse on each read. The typed setters all pass through store(), which
 * updates the map first and then the preferences.
 */
#include "persistence/StorageUnit.h"

#include "persistence/ValueText.h"
#include "platform/Prefs.h"

namespace rl {

// load() needs `_key` to build its entry names and fills `_variables`, so it runs in the body,
// once all members are constructed.
StorageUnit::StorageUnit(std::string pKey, bool pPersistent) : _key(std::move(pKey)), _persistent(pPersistent) {
    if (_persistent) load();
}

// Unit "main" and ID "gold" give "_mervane_main_gold"; the extra 1 in the reserve is for the
// underscore between them.
std::string StorageUnit::valueKey(std::string_view pID) const {
    std::string k;
    k.reserve(kKeyPrefix.size() + _key.size() + 1 + pID.size());
    k += kKeyPrefix;
    k += _key;
    k += '_';
    k += pID;
    return k;
}

std::string StorageUnit::indexKey() const { return std::string(kIndexPrefix) + _key; }

void StorageUnit::load() {
    const std::string ik = indexKey();
    if (!Prefs::has(ik)) return;
    const std::string index = Prefs::get(ik);
    std::size_t start = 0;
    // With "a%b%" the pieces are "a", "b" and a last empty one after the final separator. The
    // empty piece is looked up like the others and normally has no entry. IDs must not contain the
    // separator, since the index is split at each one.
    while (true) {
        const std::size_t end = index.find(kIndexSeparator, start);
        const std::string_view piece =
            std::string_view(index).substr(start, end == std::string::npos ? end : end - start);
        const std::string vk = valueKey(piece);
        // The index may still list IDs whose values were deleted; checking the entry first keeps
        // them from coming back as empty values.
        if (Prefs::has(vk)) _variables.insert_or_assign(std::string(piece), Prefs::get(vk));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void StorageUnit::store(std::string_view pID, std::string text, bool overwrite) {
    auto it = _variables.find(pID);
    if (it == _variables.end())
        it = _variables.emplace(std::string(pID), std::move(text)).first;
    else if (overwrite)
        it->second = std::move(text);
    if (!_persistent) return;
    // Writes the map's text, not the argument, which may have been moved from or turned down: with
    // "5" stored, setting 7 without `overwrite` writes "5" again.
    Prefs::set(valueKey(pID), it->second);
    std::string index;
    // Rebuilt from the whole map at every Set, which also drops the IDs of values deleted since
    // the last one.
    for (const auto& [id, value] : _variables) {
        index += id;
        index += kIndexSeparator;
    }
    Prefs::set(indexKey(), index);
}

void StorageUnit::Set(std::string_view pID, int value, bool overwrite) {
    store(pID, ValueText::fromInt(value), overwrite);
}

void StorageUnit::Set(std::string_view pID, float value, bool overwrite) {
    store(pID, ValueText::fromFloat(value), overwrite);
}

void StorageUnit::Set(std::string_view pID, bool value, bool overwrite) {
    store(pID, ValueText::fromBool(value), overwrite);
}

void StorageUnit::Set(std::string_view pID, std::string_view value, bool overwrite) {
    store(pID, std::string(value), overwrite);
}

std::string StorageUnit::GetString(std::string_view pID) const {
    const auto it = _variables.find(pID);
    return it == _variables.end() ? std::string() : it->second;
}

int StorageUnit::GetInt(std::string_view pID) const {
    const auto it = _variables.find(pID);
    // Values carry no type, so the text must parse as a whole: "2.5" read as an int gives 0, not
    // 2.
    return it == _variables.end() ? 0 : ValueText::toInt(it->second).value_or(0);
}

float StorageUnit::GetFloat(std::string_view pID) const {
    const auto it = _variables.find(pID);
    return it == _variables.end() ? 0.0f : ValueText::toFloat(it->second).value_or(0.0f);
}

bool StorageUnit::GetBool(std::string_view pID) const {
    const auto it = _variables.find(pID);
    return it == _variables.end() ? false : ValueText::toBool(it->second).value_or(false);
}

bool StorageUnit::Has(std::string_view pID) const { return _variables.find(pID) != _variables.end(); }

void StorageUnit::Delete() {
    if (!_persistent) return;
    // The map is the list of entries to delete, so it can be cleared only after this loop.
    for (const auto& [id, value] : _variables) Prefs::deleteKey(valueKey(id));
    _variables.clear();
}

void StorageUnit::Delete(std::string_view pID) {
    if (!_persistent) return;
    const auto it = _variables.find(pID);
    if (it == _variables.end()) return;
    Prefs::deleteKey(valueKey(pID));
    _variables.erase(it);
}

}  // namespace rl
