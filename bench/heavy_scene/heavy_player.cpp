// heavy_player: qsplayer itself, with the heavy scene's light node kind registered first, so
// that the benchmark can measure the player with the scene's four lights in builds whose own
// node kinds do not include the document's light node yet. Everything else is the player.
#include "CHeavySceneLight.h"
#include "CPlayer.h"

int main(int argc, char** argv) {
    krx::scene::COrvelTypeTable& types = krx::scene::COrvelTypeTable::getDocumentTypes();
    if (!types.findNodeKind(krx::scene::ESNT_ORVEL_LIGHT))
        types.registerNodeKind(krx::scene::heavySceneLightKind());
    return qs::runPlayerProgram(argc, argv);
}
