// qsplayer: plays the document appended to its own executable or named on the command line.
int main() { return 0; }
