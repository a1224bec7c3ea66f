// The game's program: the harness reads the command line, prepares the
// engine and runs the application with the game's delegate.
#include "engine/harness/harness.h"
#include "app/app_delegate.h"

int main(int argc, char** argv) { return engine::Harness::run(argc, argv, &createApplicationDelegate); }
