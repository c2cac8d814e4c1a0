// "-screenshot:": the player's last frame encoded by the driver's image writer for the file's
// extension, in memory, then stored under a temporary name and renamed onto the file, so a
// failed run never leaves a partial or stale-looking picture behind.
#include "CPlayer.h"

#include <cstdio>
#include <filesystem>

#include "CAtomicFileWriter.h"
#include "COrvelMemoryWriteFile.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"

namespace qs {

using krx::core::stringc;

int writeScreenshot(const CPlayer& player, const c8* fileName) {
    krx::video::IImage* frame = player.getLastFrame();
    krx::video::IVideoDriver* driver = player.getDevice() ? player.getDevice()->getVideoDriver() : nullptr;
    if (!frame || !driver) {
        if (player.getFramesDrawn() == 0)
            std::fprintf(stderr, "qsplayer: %s: no screenshot written: no frame was drawn\n", fileName);
        else
            std::fprintf(stderr, "qsplayer: %s: no screenshot written: the video driver cannot capture the screen\n",
                         fileName);
        return 1;
    }
    krx::RefPtr<krx::io::COrvelMemoryWriteFile> encoded =
        krx::adoptRef(new krx::io::COrvelMemoryWriteFile(fileName));
    if (!driver->writeImageToFile(frame, encoded.get())) {
        std::fprintf(stderr,
                     "qsplayer: %s: no screenshot written: the picture could not be encoded for this file name "
                     "(use .png, .bmp or .ppm)\n",
                     fileName);
        return 1;
    }
    namespace fs = std::filesystem;
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read;
    CAtomicFileWriter writer;
    stringc error;
    if (!writer.open(fileName, error) || !writer.write(encoded->getBytes().data(), encoded->getBytes().size(), error) ||
        !writer.commit(readable, error)) {
        std::fprintf(stderr, "qsplayer: no screenshot written: %s\n", error.charData());
        return 1;
    }
    return 0;
}

} // namespace qs
