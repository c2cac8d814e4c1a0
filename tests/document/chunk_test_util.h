// Helpers for the chunk tests: a write file over a byte vector and a reader over a byte copy.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "CMemoryReadFile.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IWriteFile.h"

namespace qs_test {

using Bytes = std::vector<krx::u8>;

// A seekable write file that collects its bytes in memory.
class CVectorWriteFile : public krx::io::IWriteFile {
public:
    krx::s32 write(const void* buffer, krx::u32 sizeToWrite) override {
        const auto* in = static_cast<const krx::u8*>(buffer);
        if (pos_ + sizeToWrite > bytes_.size())
            bytes_.resize(pos_ + sizeToWrite);
        std::memcpy(bytes_.data() + pos_, in, sizeToWrite);
        pos_ += sizeToWrite;
        return static_cast<krx::s32>(sizeToWrite);
    }
    bool seek(long finalPos, bool relativeMovement = false) override {
        const long target = relativeMovement ? static_cast<long>(pos_) + finalPos : finalPos;
        if (target < 0 || target > static_cast<long>(bytes_.size()))
            return false;
        pos_ = static_cast<size_t>(target);
        return true;
    }
    long getPos() const override { return static_cast<long>(pos_); }
    const krx::c8* getFileName() const override { return "memory.qsd"; }

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    size_t pos_ = 0;
};

// A writer over a fresh memory file; bytes() gives what was written so far.
struct MemoryWriter {
    krx::RefPtr<CVectorWriteFile> file = krx::adoptRef(new CVectorWriteFile());
    krx::RefPtr<krx::scene::COrvelSerializer> writer =
        krx::adoptRef(new krx::scene::COrvelSerializer(file.get()));
    krx::scene::COrvelSerializer* operator->() { return writer.get(); }
    const Bytes& bytes() const { return file->bytes(); }
};

// A reader over an exact-size heap copy of bytes (reads past the end are caught by ASan).
struct MemoryReader {
    explicit MemoryReader(const Bytes& bytes) : data(new krx::u8[bytes.empty() ? 1 : bytes.size()]) {
        if (!bytes.empty())
            std::memcpy(data.get(), bytes.data(), bytes.size());
        file = krx::adoptRef<krx::io::IReadFile>(
            new krx::io::CMemoryReadFile(data.get(), static_cast<long>(bytes.size()), "memory.qsd", false));
        reader = krx::adoptRef(new krx::scene::COrvelDeserializer(file.get()));
    }
    krx::scene::COrvelDeserializer* operator->() { return reader.get(); }
    krx::scene::COrvelDeserializer& operator*() { return *reader; }

    std::unique_ptr<krx::u8[]> data;
    krx::RefPtr<krx::io::IReadFile> file;
    krx::RefPtr<krx::scene::COrvelDeserializer> reader;
};

} // namespace qs_test
