// Small helpers shared by the player tests: a private scratch folder, whole-file reads and writes,
// and running a program with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qstest {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

inline void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readText(const fs::path& path) {
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Every byte value, twice, so that no byte is special anywhere in a copy.
inline Bytes allByteValues() {
    Bytes b;
    for (int round = 0; round < 2; ++round)
        for (int v = 0; v < 256; ++v)
            b.push_back(static_cast<unsigned char>(round ? 255 - v : v));
    return b;
}

// The 48 trailer bytes for the given fields, built independently of the code under test.
inline Bytes trailerBytes(unsigned offset, unsigned size, unsigned magic = 0x12349876u, int width = 640,
                          int height = 480, unsigned char fullScreen = 0, unsigned char driver = 5) {
    Bytes t(48, 0);
    auto put = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            t[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(0, magic);
    put(4, offset);
    put(8, size);
    put(12, static_cast<unsigned>(width));
    put(16, static_cast<unsigned>(height));
    t[24] = fullScreen;
    t[25] = driver;
    t[28] = 16;
    t[29] = 16;
    t[31] = 255;
    return t;
}

// A fresh, empty folder for one test, removed afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = fs::path(QS_BINARY_DIR) / "tests" / "player" / "scratch" /
              (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(Dir);
    }

    std::string path(const std::string& name) const { return (Dir / name).string(); }

    std::vector<std::string> listDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    struct SRun {
        int Status;
        std::string Out;
        std::string Err;
    };

    // Runs a shell command line with its standard output and error captured.
    SRun run(const std::string& commandLine) const {
        const std::string out = path("stdout.txt"), err = path("stderr.txt"), rc = path("status.txt");
        const std::string full = commandLine + " >'" + out + "' 2>'" + err + "'; echo $? >'" + rc + "'";
        SRun r{-1, {}, {}};
        if (std::system(full.c_str()) == -1)
            return r;
        r.Status = std::stoi(readText(rc));
        r.Out = readText(out);
        r.Err = readText(err);
        fs::remove(out);
        fs::remove(err);
        fs::remove(rc);
        return r;
    }

    fs::path Dir;
};

} // namespace qstest
