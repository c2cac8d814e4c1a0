// IKrxUserSettingsStore: the current user's persistent key-value store behind the services
// object's registry operations. Values live under a key path and a value name and are either a
// 32-bit number or a string. The player supplies the implementation over the platform's file.
#pragma once

#include <string>

#include "krxString.h"
#include "krxTypes.h"

namespace krx {
namespace krxedit {

class IKrxUserSettingsStore {
public:
    virtual ~IKrxUserSettingsStore() = default;

    // False when the key or the value does not exist or holds the other kind of value.
    virtual bool readInt(const c8* subKey, const c8* valueName, s32& value) = 0;
    virtual bool readString(const c8* subKey, const c8* valueName, core::stringc& value) = 0;

    // Creates the key when needed and stores the value durably; false when it cannot be stored.
    virtual bool writeInt(const c8* subKey, const c8* valueName, s32 value) = 0;
    virtual bool writeString(const c8* subKey, const c8* valueName, const c8* text) = 0;
};

// A store over any object with the same four operations, strings read into std::string (the
// platform's user settings file is one). The object is borrowed and must outlive the adapter.
template <class TStore> class CKrxUserSettingsStoreAdapter : public IKrxUserSettingsStore {
public:
    explicit CKrxUserSettingsStoreAdapter(TStore& store) : Store(store) {}

    bool readInt(const c8* subKey, const c8* valueName, s32& value) override {
        return Store.readInt(subKey, valueName, value);
    }
    bool readString(const c8* subKey, const c8* valueName, core::stringc& value) override {
        std::string text;
        if (!Store.readString(subKey, valueName, text))
            return false;
        value = text.c_str();
        return true;
    }
    bool writeInt(const c8* subKey, const c8* valueName, s32 value) override {
        return Store.writeInt(subKey, valueName, value);
    }
    bool writeString(const c8* subKey, const c8* valueName, const c8* text) override {
        return Store.writeString(subKey, valueName, text);
    }

private:
    TStore& Store;
};

} // namespace krxedit
} // namespace krx
