#pragma once
// A named table of text values, optionally mirrored into the preferences store.
#include <map>
#include <string>
#include <string_view>

namespace rl {

/// A named, in-memory table of text values by ID. A persistent unit named K mirrors each value
/// into the preferences entry "_mervane_" + K + "_" + ID and keeps the list of its IDs, each
/// followed by "%", in "_mervane_allkeys_" + K, so that it can load itself at creation. After
/// loading, the map is the authority: reads never go back to the store. Nothing here flushes.
class StorageUnit {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    /// Fixed start of every preferences key a unit writes.
    static constexpr std::string_view kKeyPrefix = "_mervane_";
    /// Start of a unit's index key (followed by the unit name).
    static constexpr std::string_view kIndexPrefix = "_mervane_allkeys_";
    /// Ends every ID in the index text.
    static constexpr char kIndexSeparator = '%';

    /// Creates the unit and, when persistent, loads it from the preferences store.
    StorageUnit(std::string pKey, bool pPersistent);

    /// Stores a value as its text (see ValueText). With `overwrite` false an existing value is
    /// kept, but a persistent unit still rewrites its preferences entry and index.
    void Set(std::string_view pID, int value, bool overwrite);
    void Set(std::string_view pID, float value, bool overwrite);
    void Set(std::string_view pID, bool value, bool overwrite);
    void Set(std::string_view pID, std::string_view value, bool overwrite);
    void Set(std::string_view pID, const char* value, bool overwrite) { Set(pID, std::string_view(value), overwrite); }
    void Set(std::string_view pID, const std::string& value, bool overwrite) {
        Set(pID, std::string_view(value), overwrite);
    }

    /// The text, or "" when absent.
    std::string GetString(std::string_view pID) const;
    /// 0 when absent or unparsable.
    int GetInt(std::string_view pID) const;
    /// 0 when absent or unparsable; reads the fixed form first, then older saves' locale form.
    float GetFloat(std::string_view pID) const;
    /// false when absent or unparsable.
    bool GetBool(std::string_view pID) const;
    /// Whether the ID is in the map (loaded or set this session).
    bool Has(std::string_view pID) const;

    /// Removes every value of a persistent unit (the index entry is left; its stale IDs are
    /// skipped at the next load). A non-persistent unit is left unchanged.
    void Delete();
    /// Removes one value of a persistent unit; the index is rewritten at the next Set.
    void Delete(std::string_view pID);

    /// The unit's name, part of every preferences key it writes.
    const std::string& StorageKey() const { return _key; }
    /// Every value by ID, read-only; valid as long as the unit.
    const Map& GetAll() const { return _variables; }

    /// The preferences key of one value of this unit.
    std::string valueKey(std::string_view pID) const;
    /// The preferences key of this unit's index.
    std::string indexKey() const;

private:
    void store(std::string_view pID, std::string text, bool overwrite);
    void load();

    std::string _key;
    bool _persistent;
    Map _variables;
};

}  // namespace rl
