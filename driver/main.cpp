// tarnvell FILE: checks a definition file and shows what it holds.
#include "driver/run.h"

int main(int argc, char** argv) { tarnvell::runTarnvell(argc, argv); }
