/*
 * Hands the command line to setup_main and returns its result.
 */
#include "setup.h"

int main(int argc, char** argv) { return setup_main(argc, argv); }
