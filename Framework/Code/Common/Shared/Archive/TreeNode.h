#pragma once

#include <cstdint>

namespace zov {

// One node of a TreeDocument. Every pointer points into the document that made
// it (its nodes or its input bytes) and is valid for the document's life.
struct TreeNode
{
    TreeNode* parent = nullptr;          // null for the document's top node
    const char* name = "";               // zero-terminated; empty when names are omitted
    const char* value = "";              // zero-terminated
    TreeNode* const* children = nullptr; // childCount pointers
    uint16_t cursor = 0;                 // index of the next child the walk visits
    uint16_t childCount = 0;
};

} // namespace zov
