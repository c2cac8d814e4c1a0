// IKrxUserSettingsStore: the current user's persistent key-value store behind the services
// object's registry operations. Values live under a key path and a value name and are either a
// 32-bit number or a string. The player supplies the implementation over the platform's file.
#pragma once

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

} // namespace krxedit
} // namespace krx
