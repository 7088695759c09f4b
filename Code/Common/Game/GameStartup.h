#pragma once

#include "System.h"

namespace zov {

class DebugDraw;
class SystemComponents;
struct GameHooks;

// The game's side of the engine's start-up, update and shutdown. The engine
// never links the game: the program entry hands it these through GameHooks.
// Main thread only.

// Every hook the engine calls, filled with the functions below and the
// game's title, version, save slots, input prompts and blur screen.
GameHooks MakeGameHooks();

// In System::Init: the game states under ids 0 to 5 (an id already taken
// keeps its factory), the screen's virtual size from Screen.SafeAreaScale
// (followed from then on), and mipmaps for every texture loaded afterwards.
void RegisterGameTypes();
// Definition group 1, during the engine's start-up.
void LoadStartupDefinitions();
// After the engine's start-up: keeps the message handler, follows
// Game.ParticleEffectQualityLevel and makes the game's and the space map's
// debug drawing, installing the game's for the mission (SetGameDebugDraw);
// when drawing with the GL, makes the game's render resources too.
void GameSetup(SystemComponents& components, const System::MessageHandler& handler);
// Once per engine update; the game has nothing to do here.
void GameUpdateHook();
// First step of the engine's shutdown: releases what GameSetup made.
void GameShutdown();
// The engine's reset-progress switch; the game keeps no progress of its own.
void ResetGameProgress();

// Screen layout 0 at 1920 x 1080 virtual units scaled to 1 - safeAreaScale;
// a second screen, when there is one, at 1.5.
void ApplySafeAreaScale(float safeAreaScale);

// The handler GameSetup kept; empty before it.
const System::MessageHandler& GetSystemMessageHandler();
// The engine's ParticleQualityLevel, which GameSetup makes follow the setting.
int GetParticleQualityLevel();
// The space map's debug drawing; a release assertion outside GameSetup to
// GameShutdown. The game's own is the mission's GetGameDebugDraw, installed by
// GameSetup for the same span.
DebugDraw& GetSpaceDebugDraw();

} // namespace zov
