/*
 * Turns typed values into text and keeps each text in two preferences entries, one scrambled with
 * the primary key and one with the control key. A load unscrambles both, and the text goes on to
 * ValueText only when they match; otherwise the caller's default stands in.
 */
#include "persistence/SaveHelper.h"

#include "persistence/StringEncryptor.h"
#include "persistence/ValueText.h"
#include "platform/Prefs.h"

namespace rl {

void SaveHelper::saveText(std::string_view key, std::string_view text) {
    // The logical key is scrambled like the text, so scrambling must give the same result on every
    // call, or loadText would look under another name.
    Prefs::set(StringEncryptor::EncryptStr(key), StringEncryptor::EncryptStr(text));
    Prefs::set(StringEncryptor::EncryptStrControl(key), StringEncryptor::EncryptStrControl(text));
}

bool SaveHelper::loadText(std::string_view key, std::string& out) {
    const std::string primaryKey = StringEncryptor::EncryptStr(key);
    const std::string controlKey = StringEncryptor::EncryptStrControl(key);
    if (!Prefs::has(primaryKey) || !Prefs::has(controlKey)) return false;
    std::string primary = StringEncryptor::DecryptStr(Prefs::get(primaryKey));
    if (primary != StringEncryptor::DecryptStrControl(Prefs::get(controlKey))) return false;
    // Written only after the copies agree, so a failed load leaves `out` as the caller passed it.
    out = std::move(primary);
    return true;
}

void SaveHelper::SaveInt(std::string_view key, int value) { saveText(key, ValueText::fromInt(value)); }

void SaveHelper::SaveFloat(std::string_view key, float value) { saveText(key, ValueText::fromFloat(value)); }

void SaveHelper::SaveBool(std::string_view key, bool value) { saveText(key, ValueText::fromBool(value)); }

int SaveHelper::LoadInt(std::string_view key, int def) {
    std::string text;
    if (!loadText(key, text)) return def;
    // The entry records no type: one saved with SaveBool holds "True", which is no integer, so
    // this returns `def`.
    return ValueText::toInt(text).value_or(def);
}

float SaveHelper::LoadFloat(std::string_view key, float def) {
    std::string text;
    if (!loadText(key, text)) return def;
    return ValueText::toFloat(text).value_or(def);
}

bool SaveHelper::LoadBool(std::string_view key, bool def) {
    std::string text;
    if (!loadText(key, text)) return def;
    return ValueText::toBool(text).value_or(def);
}

bool SaveHelper::HasKey(std::string_view key) {
    std::string text;
    return loadText(key, text);
}

void SaveHelper::WriteToDisc() { Prefs::requestFlush(); }

}  // namespace rl
