// COSOperator: operating-system services on Linux: the version text (distribution, kernel and
// machine), processor speed from /proc/cpuinfo, memory from sysinfo and the clipboard through
// SDL (only while SDL's video subsystem is initialised).
#pragma once

#include "IOSOperator.h"
#include "krxString.h"

namespace krx {

class COSOperator : public IOSOperator {
public:
    // versionText names the operating system (see buildSystemVersionText).
    explicit COSOperator(const core::stringc& versionText);

    const wchar_t* getSystemVersionText() const override;
    void writeClipboardText(const c8* text) override;
    const c8* readClipboardText() const override;
    bool getProcessorMHz(u32* MHz) const override;
    bool getMemoryStatus(u32* totalKB, u32* availableKB) const override;

    // "<distribution> <kernel name> <kernel release> <machine>", for example
    // "Debian GNU/Linux 12 (bookworm) Linux 6.1.0 x86_64"; pieces that cannot be read are left out.
    static core::stringc buildSystemVersionText();

    // The PRETTY_NAME value of an os-release file's text (quotes and escapes removed); empty
    // when there is none.
    static core::stringc parseOsReleasePrettyName(const c8* text);

    // The "cpu MHz" value of the first processor in a /proc/cpuinfo text, rounded; false when
    // there is none.
    static bool parseCpuInfoMHz(const c8* text, u32* MHz);

private:
    core::stringw versionText_;
    mutable core::stringc clipboard_;
};

} // namespace krx
