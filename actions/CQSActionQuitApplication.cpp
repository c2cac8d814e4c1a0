// Action 14: quitting.
#include "CQSActionQuitApplication.h"

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "KrellixDevice.h"

namespace krx {
namespace scene {

// Closes a device when run: the one given at construction, or else the one of the running
// services. There is nothing to edit, so both attribute methods do nothing, and the document
// payload is a single 0.
IQSAction* CQSActionQuitApplication::duplicate() { return new CQSActionQuitApplication(Device); }

void CQSActionQuitApplication::run(ISceneNode* node, ISceneManager* manager) {
    (void)node;
    (void)manager;
    KrellixDevice* device = Device;
    if (!device)
        if (krxedit::KrxEditServices* services = krxedit::getServices())
            device = services->getDevice();
    // With neither a given device nor one from the services, running does nothing.
    if (device)
        device->closeDevice();
}

void CQSActionQuitApplication::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    (void)out;
    (void)manager;
}

void CQSActionQuitApplication::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    (void)in;
    (void)manager;
}

void CQSActionQuitApplication::writeToDocument(COrvelSerializer* writer) { writer->writeInt(0); }

// The value is dropped, but it must be read so that the reader stands behind this action's
// payload.
void CQSActionQuitApplication::readFromDocument(COrvelDeserializer* reader) { reader->readInt(); }

} // namespace scene
} // namespace krx
