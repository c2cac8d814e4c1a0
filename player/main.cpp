// qsplayer: plays the document appended to its own executable, or the published player or bare
// document named by its first argument, until the window is closed or Escape is pressed.
#include "CPlayer.h"

int main(int argc, char** argv) { return qs::runPlayerProgram(argc, argv); }
