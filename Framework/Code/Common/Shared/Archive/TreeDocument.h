#pragma once

#include "ByteBuffer.h"
#include "TreeNode.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace zov {

// Reads the compact binary form of a tree of named text values and lets the
// caller walk it once, in document order.
//
// Input: a flags byte (bit 0 set: the nodes carry no names), then the root node
// in pre-order. A node is its name (zero-terminated, absent when names are
// omitted), its value (zero-terminated), its child count (16 bits, high byte
// first) and that many nodes. Bytes after the root are ignored.
//
// The texts are not copied: they point into the input, which the document keeps
// alive by sharing it. The constructor checks every text and count against the
// input and raises a release assertion (AssertReleaseError) for an input that is
// empty, cut short, announces more children than it holds, or has a text
// without its terminator; no document is made then.
//
// The walk moves each node's cursor, so it runs only once. A document belongs
// to one thread at a time.
class TreeDocument
{
public:
    TreeDocument(SharedByteArray input, int32_t inputSize);
    ~TreeDocument();

    TreeDocument(const TreeDocument&) = delete;
    TreeDocument& operator=(const TreeDocument&) = delete;

    // Moves to the next node in document order and returns it; null at the end
    // (and from then on).
    TreeNode* Next();
    // Next, then the new node's value: as it is, with atoi's rules (clamped to
    // the int32 range), with atof's rules, and atoi's value not equal to 0.
    // At the end: "", 0, 0 and false.
    const char* NextText();
    int32_t NextInt();
    float NextFloat();
    bool NextBool();

    TreeNode* GetCurrent() const { return m_current; }
    // node must belong to this document (or be null).
    void SetCurrent(TreeNode* node) { m_current = node; }

    // Leaves the rest of the current node's subtree: moves to the next unvisited
    // child of its nearest ancestor that has one. Returns it, or null.
    TreeNode* SkipChildren();
    TreeNode* SkipChildrenOf(TreeNode* node);
    // Leaves the rest of the current node's parent's subtree too.
    TreeNode* SkipParent();

    bool NamesOmitted() const { return m_namesOmitted; }

private:
    void ReadNodes();
    const char* ReadText();
    uint16_t ReadCount();

    // Nodes keep their addresses: a deque never moves its elements on push_back.
    std::deque<TreeNode> m_nodes;
    std::vector<TreeNode*> m_childSlots;
    TreeNode m_top;
    TreeNode* m_topChild = nullptr;
    bool m_namesOmitted = false;
    TreeNode* m_current = nullptr;
    int32_t m_inputSize = 0;
    int32_t m_readPos = 0;
    SharedByteArray m_input;
};

} // namespace zov
