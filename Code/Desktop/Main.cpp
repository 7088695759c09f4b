// The program's entry: hands the game's side of the program to the engine's
// main loop. Everything that runs lives in the game and engine libraries.

#include "GameProgram.h"
#include "GameStartup.h"

int main(int argc, char** argv)
{
    return zov::RunProgram(argc, argv, zov::MakeGameHooks());
}
