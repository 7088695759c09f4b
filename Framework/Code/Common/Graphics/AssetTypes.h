#pragma once

namespace zov {

// Registers the engine's asset types and their definition table; called once
// by the engine start-up before the worker thread exists and before the
// definition groups load. The types of later layers register where they are
// built (the game's own ones with the game's registries).
void RegisterAssetTypes();

} // namespace zov
