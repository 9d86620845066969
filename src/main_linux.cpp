// The game's entry point: QUELMARON takes no arguments and reads no environment; the shell does the rest.
#include "shell_loop.h"

int main() { return colony::run_shell(nullptr); }
