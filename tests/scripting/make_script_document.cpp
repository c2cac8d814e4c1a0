// Writes the script tests' document (ScriptTestDocument.h) carrying the script of a file.
// Usage: make_script_document OUTPUT.qsd SCRIPT.nut
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ScriptTestDocument.h"

// Turns a script text file into a complete test document and saves it under the given name. It
// reads the whole script into memory, lets makeScriptDocument build the scenes around it, and
// writes the bytes out. Exit code 2 means wrong arguments, 1 a failed read, build or write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_script_document OUTPUT.qsd SCRIPT.nut\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_script_document: %s: cannot be read\n", argv[2]);
        return 1;
    }
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<krx::u8> bytes = script_test::makeScriptDocument(script);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An empty vector means the document could not be built. The flush pushes buffered bytes out
    // here, so a late write error still changes the exit code.
    if (bytes.empty() || !out.flush()) {
        std::fprintf(stderr, "make_script_document: %s: could not write the document\n", argv[1]);
        return 1;
    }
    return 0;
}
