// An engine for document tests without a window: the null driver (640 x 480), a file system, a
// virtual clock the test sets, a cursor the test moves, the main scene manager and a type table
// with every node kind and behaviour type; documents made over it and read from bytes.
#pragma once

#include <cstring>
#include <vector>

#include "CFakeCursor.h"
#include "CManualTimer.h"
#include "CNullDriver.h"
#include "COrvelDocument.h"
#include "COrvelScene.h"
#include "COrvelTypeTable.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "RefPtr.h"
#include "krxRegisterBehaviourTypes.h"
#include "krxRegisterNodeKinds.h"

namespace qs_test {

struct SMotionEngine {
    krx::RefPtr<krx::io::IFileSystem> FileSystem = krx::adoptRef(krx::io::createFileSystem());
    krx::RefPtr<krx::video::IVideoDriver> Driver =
        krx::adoptRef(krx::video::createNullDriver(FileSystem.get(), krx::core::dimension2d<krx::s32>(640, 480)));
    krx::RefPtr<CManualTimer> Timer = krx::adoptRef(new CManualTimer());
    krx::RefPtr<CFakeCursor> Cursor = krx::adoptRef(new CFakeCursor());
    krx::RefPtr<krx::scene::ISceneManager> SceneManager = krx::adoptRef(
        krx::scene::createSceneManager(Driver.get(), FileSystem.get(), Cursor.get(), Timer.get()));
    krx::scene::COrvelTypeTable Types;

    SMotionEngine() {
        krx::scene::registerOrvelNodeKinds(Types);
        krx::scene::registerOrvelBehaviourTypes(Types);
    }

    krx::scene::SOrvelDocumentServices services() {
        krx::scene::SOrvelDocumentServices s;
        s.SceneManager = SceneManager.get();
        s.CursorControl = Cursor.get();
        s.Types = &Types;
        return s;
    }

    krx::RefPtr<krx::scene::COrvelDocument> newDocument() {
        return krx::adoptRef(new krx::scene::COrvelDocument(services()));
    }

    // A document read from bytes as the file name; result gets load's result.
    krx::RefPtr<krx::scene::COrvelDocument> load(const std::vector<krx::u8>& bytes, krx::s32* result = nullptr,
                                                 const krx::c8* name = "memory.qsd") {
        krx::RefPtr<krx::scene::COrvelDocument> doc = newDocument();
        // The document keeps its file for the embedded bytes: the file owns an exact-size copy.
        auto* copy = new krx::u8[bytes.empty() ? 1 : bytes.size()];
        if (!bytes.empty())
            std::memcpy(copy, bytes.data(), bytes.size());
        krx::RefPtr<krx::io::IReadFile> file =
            krx::adoptRef(krx::io::openMemoryFile(copy, static_cast<long>(bytes.size()), name, true));
        const krx::s32 r = doc->load(file.get());
        if (result)
            *result = r;
        return doc;
    }
};

// The scene manager of the document's scene index.
inline krx::scene::ISceneManager* sceneManagerOf(krx::scene::COrvelDocument& doc, krx::s32 index = 0) {
    krx::scene::COrvelScene* s = doc.getScene(index);
    return s ? s->getSceneManager() : nullptr;
}

} // namespace qs_test
