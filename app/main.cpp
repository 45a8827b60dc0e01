#include "app/Cli.h"

int main(int argc, char** argv) { return rl::app::run(argc, argv); }
