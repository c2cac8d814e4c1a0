// qsdoc: the document tool. Publishes a document onto the player, copies it back out of a
// published file, prints a published file's trailer, dumps a document's content and writes a
// document again. Each subcommand is one entry of a table.
#include "CAtomicFileWriter.h"
#include "CCommandLine.h"
#include "CDocumentPublisher.h"
#include "CNullDriver.h"
#include "COrvelDocument.h"
#include "COrvelDocumentDump.h"
#include "COrvelMemoryWriteFile.h"
#include "CPlayer.h"
#include "CPlayerFiles.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "krxPlatformPaths.h"

#include <cstdio>
#include <cstring>

using krx::c8;
using krx::u32;
using krx::core::stringc;
using namespace qs;

namespace {

// Arguments after the subcommand name.
struct SArgs {
    // The values are not owned: they point into argv, which lasts as long as the program, so
    // commands may keep the pointers without copying.
    int Count;
    char** Values;
};

// The result is false each time, so a bool function can return the call directly. Commands that
// return an exit status write "fail(...), 1" instead; without the comma part, false would turn
// into 0 and report success. Messages go to stderr, which keeps them out of the data a command
// prints.
bool fail(const stringc& message) {
    std::fprintf(stderr, "qsdoc: %s\n", message.charData());
    return false;
}

// Builds one line from its parts, such as: publish: missing number after '--width'. The argument
// is quoted so that stray spaces in it can be seen.
bool fail(const c8* command, const c8* message, const c8* argument = nullptr) {
    stringc m(command);
    m += ": ";
    m += message;
    if (argument) {
        m += " '";
        m += argument;
        m += "'";
    }
    return fail(m);
}

// The qsplayer that sits beside this program.
stringc defaultPlayerPath() {
    const stringc self = krx::os::getExecutablePath();
    stringc dir;
    // The loop looks for the last slash from the end. Here i is one more than the position looked
    // at, so the unsigned counter stops at 0 without wrapping, and i is also the length to keep,
    // slash included: for /opt/bin/qsdoc the slash is at position 8 and the first 9 characters are
    // kept.
    for (u32 i = self.size(); i > 0; --i)
        if (self[i - 1] == '/') {
            dir = stringc(self.charData(), i);
            break;
        }
    // Without a slash, or when the system gives no path, the player is looked for in the current
    // directory.
    if (dir.empty())
        dir = "./";
    return dir + "qsplayer";
}

// Options overwrite fields of a trailer that starts out with the defaults, so whatever is not
// given keeps its default. Options and the document may come in any order, and a repeated option
// simply replaces the earlier value. Nothing is written until the whole command line has been
// accepted.
int cmdPublish(SArgs a) {
    const c8* document = nullptr;
    const c8* output = nullptr;
    stringc player;
    SPlayerTrailer trailer = makePublishTrailer();

    for (int i = 0; i < a.Count; ++i) {
        const c8* arg = a.Values[i];
        const bool hasValue = i + 1 < a.Count;
        // Reads the number after the current option. It captures i by reference and moves it on
        // only on success, so the loop does not take the number for a document name. The limits
        // given by the caller make the casts below exact: 65535 fits an s32 and 255 a u8.
        auto number = [&](u32 low, u32 high, u32& value) {
            if (!hasValue)
                return fail("publish", "missing number after", arg);
            if (!qs::parseDecimal(a.Values[i + 1], low, high, value)) {
                stringc m("bad number '");
                m += a.Values[i + 1];
                m += "' for ";
                m += arg;
                m += " (expected ";
                m += low;
                m += " to ";
                m += high;
                m += ")";
                return fail("publish", m.charData());
            }
            ++i;
            return true;
        };
        u32 v = 0;
        if (std::strcmp(arg, "-o") == 0 || std::strcmp(arg, "--player") == 0) {
            // An empty file name counts as missing, so a script's unset variable gives a clear
            // message here.
            if (!hasValue || !*a.Values[i + 1])
                return fail("publish", "missing file name after", arg), 1;
            // Only two options reach this point, and their second character tells them apart: 'o'
            // in "-o" and a dash in "--player".
            if (arg[1] == 'o')
                output = a.Values[++i];
            else
                player = a.Values[++i];
        } else if (std::strcmp(arg, "--width") == 0) {
            if (!number(1, 65535, v))
                return 1;
            trailer.WindowWidth = static_cast<krx::s32>(v);
        } else if (std::strcmp(arg, "--height") == 0) {
            if (!number(1, 65535, v))
                return 1;
            trailer.WindowHeight = static_cast<krx::s32>(v);
        } else if (std::strcmp(arg, "--driver") == 0) {
            // The driver is chosen by number from 0 to 5, as the help text at the end of the file
            // says.
            if (!number(0, 5, v))
                return 1;
            trailer.DriverType = static_cast<krx::u8>(v);
        } else if (std::strcmp(arg, "--depth-bits") == 0) {
            if (!number(0, 255, v))
                return 1;
            trailer.DepthBits = static_cast<krx::u8>(v);
        } else if (std::strcmp(arg, "--color-bits") == 0) {
            if (!number(0, 255, v))
                return 1;
            trailer.ColorBits = static_cast<krx::u8>(v);
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            trailer.FullScreen = 1;
        } else if (std::strcmp(arg, "--stencil") == 0) {
            trailer.StencilBuffer = 1;
        } else if (std::strcmp(arg, "--vsync") == 0) {
            trailer.VSync = 1;
        } else if (std::strcmp(arg, "--antialias") == 0) {
            trailer.AntiAlias = 1;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // Tested after the known options, so what is left with a leading dash is unknown. A
            // single dash on its own passes as a file name.
            return fail("publish", "unknown option", arg), 1;
        } else if (document) {
            return fail("publish", "more than one document given:", arg), 1;
        } else {
            document = arg;
        }
    }
    // Missing parts can only be reported after the loop, as the document or output may come last.
    if (!document)
        return fail("publish", "no DOCUMENT given (see qsdoc --help)"), 1;
    if (!output)
        return fail("publish", "no output given: -o OUTPUT"), 1;
    if (player.empty())
        player = defaultPlayerPath();

    // publishDocument fills in the complete message, so it goes to the fail that adds only the
    // program's name.
    stringc error;
    if (!publishDocument(player.charData(), document, output, trailer, error))
        return fail(error), 1;
    return 0;
}

// Reads "FILE -o OUTPUT" in any order.
bool fileAndOutput(const c8* command, SArgs a, const c8*& file, const c8*& output) {
    // Both start as null, because null is how the checks at the end recognise a part that was not
    // given. On success both point into the argument list.
    file = nullptr;
    output = nullptr;
    for (int i = 0; i < a.Count; ++i) {
        const c8* arg = a.Values[i];
        if (std::strcmp(arg, "-o") == 0) {
            // The bounds check comes first, so the next value is not read when -o is the last
            // argument.
            if (i + 1 >= a.Count || !*a.Values[i + 1])
                return fail(command, "missing file name after", arg);
            output = a.Values[++i];
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return fail(command, "unknown option", arg);
        } else if (file) {
            return fail(command, "more than one file given:", arg);
        } else {
            file = arg;
        }
    }
    if (!file)
        return fail(command, "no FILE given (see qsdoc --help)");
    if (!output)
        return fail(command, "no output given: -o OUTPUT");
    return true;
}

int cmdExtract(SArgs a) {
    const c8* file = nullptr;
    const c8* output = nullptr;
    if (!fileAndOutput("extract", a, file, output))
        return 1;
    stringc error;
    // The output is written by extractDocument itself; this command only checks the arguments and
    // turns the result into an exit status.
    if (!extractDocument(file, output, error))
        return fail(error), 1;
    return 0;
}

int cmdInfo(SArgs a) {
    // Anything starting with a dash is refused too, as this command has no options. The count is
    // tested first, so Values[0] is read only when it exists.
    if (a.Count != 1 || (a.Values[0][0] == '-' && a.Values[0][1] != '\0'))
        return fail("info", "expected exactly one FILE (see qsdoc --help)"), 1;
    const c8* path = a.Values[0];
    CPlayerFiles files;
    stringc error;
    if (!files.openFile(path, error))
        return fail(error), 1;

    std::printf("file: %s\nfile_size: %ld\n", path, files.getFileSize());
    // A file without a trailer is a valid answer and not a failure, so the first two cases end
    // with status 0. Only the third goes on to the fields.
    switch (files.getDocumentSource()) {
    case EDocumentSource::None:
        std::printf("trailer: none\n");
        return 0;
    case EDocumentSource::BareDocument:
        std::printf("trailer: none (the whole file is a document)\n");
        return 0;
    case EDocumentSource::Trailer:
        break;
    }
    const SPlayerTrailer& t = files.getTrailer();
    std::printf("offset: %u\nsize: %u\nwidth: %d\nheight: %d\nfullscreen: %u\ndriver: %u\nstencil: %u\n"
                "vsync: %u\ndepth_bits: %u\ncolor_bits: %u\nantialias: %u\n",
                t.DocumentOffset, t.DocumentSize, t.WindowWidth, t.WindowHeight, t.FullScreen, t.DriverType,
                t.StencilBuffer, t.VSync, t.DepthBits, t.ColorBits, t.AntiAlias);
    // This is checked after printing, so the offset and size that point outside the file can still
    // be read by the user, while scripts see status 1.
    if (!files.isDocumentAreaInsideFile()) {
        stringc m(path);
        m += ": the document area lies outside the file";
        return fail(m), 1;
    }
    return 0;
}

// A document loaded over the null driver, as the player would load it: the document area of a
// published file or the whole of a bare document, read as the file "archive".
struct SLoadedDocument {
    // Files is declared first and so destroyed last: the document area reads through the file it
    // keeps open.
    CPlayerFiles Files;
    krx::RefPtr<krx::io::IFileSystem> FileSystem;
    krx::RefPtr<krx::video::IVideoDriver> Driver;
    krx::RefPtr<krx::scene::ISceneManager> SceneManager;
    krx::RefPtr<krx::scene::COrvelDocument> Document;
    // Until load has run, the result says that there was no file, so an object that was never
    // loaded does not pass for a loaded one.
    krx::s32 Result = krx::scene::EOLR_NO_FILE;

    // False with "PATH: cause" in error when the file cannot be opened.
    bool load(const c8* path, stringc& error) {
        if (!Files.openFile(path, error))
            return false;
        krx::RefPtr<krx::io::IReadFile> area;
        // A published file gives only its document area and a bare document gives all of itself.
        // If there is no file object either, area stays null and is passed on as it is.
        if (Files.hasDocument()) {
            area = krx::adoptRef(Files.createDocumentArea());
        } else if (krx::io::IReadFile* file = Files.getFile()) {
            // Neither a trailer nor the current header: still read, so the result says why.
            file->seek(0);
            // The rewind above is needed because opening the file has already read from it. The
            // window then covers the file from its start to its full size.
            area = krx::adoptRef(krx::io::openFileWindow("archive", file, file->getSize()));
        }
        FileSystem = krx::adoptRef(krx::io::createFileSystem());
        // The order matters: the driver is given the file system, and the scene manager is given
        // both. The null driver needs no window, so the tool also runs without a display.
        Driver = krx::adoptRef(krx::video::createNullDriver(FileSystem.get(), krx::core::dimension2d<krx::s32>(640, 480)));
        SceneManager = krx::adoptRef(krx::scene::createSceneManager(Driver.get(), FileSystem.get()));
        // Registered before loading, so that the document is read with the same types as in the
        // player.
        registerPlayerTypes();
        krx::scene::SOrvelDocumentServices services;
        services.SceneManager = SceneManager.get();
        Document = krx::adoptRef(new krx::scene::COrvelDocument(services));
        Result = Document->load(area.get());
        // True only means that the file could be opened. Whether the document itself was read is
        // told by Result, which each caller has to check.
        return true;
    }

    ~SLoadedDocument() {
        // Scenes hold managers that use the driver: the document goes first.
        Document.reset();
        // The other members then go in reverse order of declaration: the driver, the file system
        // and last the open file.
        SceneManager.reset();
    }
};

int cmdDump(SArgs a) {
    const c8* path = nullptr;
    bool json = false;
    for (int i = 0; i < a.Count; ++i) {
        const c8* arg = a.Values[i];
        if (std::strcmp(arg, "--json") == 0)
            json = true;
        else if (arg[0] == '-' && arg[1] != '\0')
            return fail("dump", "unknown option", arg), 1;
        else if (path)
            return fail("dump", "more than one file given:", arg), 1;
        else
            path = arg;
    }
    if (!path)
        return fail("dump", "no FILE given (see qsdoc --help)"), 1;

    // A document that fails to load is still dumped, with its result code, and only the exit
    // status tells the difference. The command stops early only when the file cannot be opened.
    SLoadedDocument loaded;
    stringc error;
    if (!loaded.load(path, error))
        return fail(error), 1;

    // The input keeps a pointer to this trailer, so it has to live until the dump has been made.
    krx::scene::SOrvelDumpTrailer trailer;
    krx::scene::SOrvelDumpInput input;
    input.FilePath = path;
    input.Result = loaded.Result;
    input.Document = loaded.Document.get();
    // The pointer is set only when there is a real trailer; for a bare document the dump gets none
    // and so shows no made-up zeros.
    if (loaded.Files.getDocumentSource() == EDocumentSource::Trailer) {
        const SPlayerTrailer& t = loaded.Files.getTrailer();
        trailer.Offset = t.DocumentOffset;
        trailer.Size = t.DocumentSize;
        trailer.Width = t.WindowWidth;
        trailer.Height = t.WindowHeight;
        trailer.FullScreen = t.FullScreen;
        trailer.Driver = t.DriverType;
        trailer.Stencil = t.StencilBuffer;
        trailer.VSync = t.VSync;
        trailer.DepthBits = t.DepthBits;
        trailer.ColorBits = t.ColorBits;
        trailer.AntiAlias = t.AntiAlias;
        input.Trailer = &trailer;
    }
    // The JSON text gets its closing line break here, while the tree is printed as it comes.
    const std::string text = json ? krx::scene::dumpDocumentJson(input) + "\n" : krx::scene::dumpDocumentTree(input);
    // Written by length and not as a format string, so percent signs or zero bytes from the
    // document come out unchanged.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return loaded.Result == krx::scene::EOLR_LOADED ? 0 : 1;
}

int cmdResave(SArgs a) {
    const c8* file = nullptr;
    const c8* output = nullptr;
    if (!fileAndOutput("resave", a, file, output))
        return 1;
    SLoadedDocument loaded;
    stringc error;
    if (!loaded.load(file, error))
        return fail(error), 1;
    // load returned true, but the document may still have been refused. Saving then would write
    // out an incomplete document.
    if (loaded.Result != krx::scene::EOLR_LOADED) {
        // The result code is the index, so the texts must stay in the order of the codes and a new
        // code needs an entry of its own. The first text is empty because a loaded document does
        // not get here.
        static const c8* const CAUSES[] = {"", "its format version is newer than this tool reads",
                                           "it is not a document", "no file"};
        stringc m(file);
        m += ": ";
        m += CAUSES[loaded.Result];
        return fail(m), 1;
    }
    // The document is first written to memory, so a save that fails halfway leaves the output file
    // untouched.
    krx::RefPtr<krx::io::COrvelMemoryWriteFile> bytes =
        krx::adoptRef(new krx::io::COrvelMemoryWriteFile(output));
    if (!loaded.Document->save(bytes.get())) {
        stringc m(file);
        m += ": the document could not be written again in full";
        return fail(m), 1;
    }
    CAtomicFileWriter writer;
    const std::vector<krx::u8>& data = bytes->getBytes();
    // The steps are joined so that the first failure skips the rest. In particular, commit is
    // reached only when every byte has been written. The permissions are 0644, as a document is
    // not a program; a published player gets 0755.
    if (!writer.open(output, error) || !writer.write(data.data(), data.size(), error) ||
        !writer.commit(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                           std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                       error))
        return fail(error), 1;
    return 0;
}

// The name is what the user types, the usage text is printed by the help, and the function returns
// the exit status of the program.
struct SCommand {
    const c8* Name;
    const c8* Usage;
    int (*Run)(SArgs);
};

// The help and the dispatch in main both read this table, so a new command needs only one entry
// here. The help lists the commands in this order.
const SCommand COMMANDS[] = {
    {"publish",
     "publish DOCUMENT -o OUTPUT [--player PATH] [--width N] [--height N] [--fullscreen]\n"
     "          [--driver N] [--stencil] [--vsync] [--antialias] [--depth-bits N] [--color-bits N]\n"
     "      Writes the player, DOCUMENT and a trailer to OUTPUT (mode 0755). Defaults: the qsplayer\n"
     "      beside qsdoc, 640x480, windowed, driver 5 (OpenGL), 16 depth bits, 16 colour bits.",
     cmdPublish},
    {"extract", "extract FILE -o DOCUMENT\n      Copies the document out of the published FILE.", cmdExtract},
    {"info", "info FILE\n      Prints the trailer of FILE as 'name: value' lines, or says there is none.", cmdInfo},
    {"dump",
     "dump FILE [--json]\n"
     "      Loads the document of FILE (a bare document or a published file) and prints its\n"
     "      content as an indented tree, or as one JSON object. Exit status 1 when it did not load.",
     cmdDump},
    {"resave", "resave FILE -o DOCUMENT\n      Loads the document of FILE and writes it again, embedded files kept.", cmdResave},
};

void printHelp() {
    std::printf("usage: qsdoc COMMAND ...\n");
    for (const SCommand& c : COMMANDS)
        std::printf("  qsdoc %s\n", c.Usage);
    std::printf("  qsdoc --help | --version\n");
}

} // namespace

int main(int argc, char** argv) {
    // Everything below reads argv[1], so this check has to come first.
    if (argc < 2) {
        std::fprintf(stderr, "qsdoc: no command given (see qsdoc --help)\n");
        return 1;
    }
    const c8* name = argv[1];
    // The help and version words are tested before the table, so a command with one of these names
    // could never be reached.
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
        printHelp();
        return 0;
    }
    if (std::strcmp(name, "--version") == 0) {
        std::printf("qsdoc %s\n", playerVersion());
        return 0;
    }
    // The command gets what follows its name. With at least two arguments, argc - 2 cannot be
    // negative; it is 0 when only the command was typed, and each command then reports what it
    // misses.
    for (const SCommand& c : COMMANDS)
        if (std::strcmp(name, c.Name) == 0)
            return c.Run(SArgs{argc - 2, argv + 2});
    std::fprintf(stderr, "qsdoc: unknown command '%s' (see qsdoc --help)\n", name);
    return 1;
}
