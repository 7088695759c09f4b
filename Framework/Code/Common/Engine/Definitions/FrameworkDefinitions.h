#pragma once

namespace zov {

// Creates the engine's own definition tables, which registers them for loading in
// this order: group 0 font sets, framework constants, languages, text items, text
// settings; group 1 rumbles. The engine's start-up calls it before loading group 0;
// calling it again changes nothing.
void RegisterFrameworkDefinitionTables();

} // namespace zov
