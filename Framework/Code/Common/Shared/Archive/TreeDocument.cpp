#include "TreeDocument.h"

#include "Assert.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zov {

namespace {

// The smallest node: an empty value and the count; an empty name when names are kept.
int32_t MinNodeSize(bool namesOmitted)
{
    return namesOmitted ? 3 : 4;
}

// atoi without its undefined behaviour on overflow: clamped to the int32 range.
int32_t ToInt(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

} // namespace

TreeDocument::TreeDocument(SharedByteArray input, int32_t inputSize) : m_inputSize(inputSize), m_input(std::move(input))
{
    ASSERT_RELEASE(m_inputSize > 0 && m_input, "Tree document: empty input");
    m_namesOmitted = (m_input[0] & 1) != 0;
    m_readPos = 1;
    ReadNodes();
    m_top.children = &m_topChild;
    m_top.childCount = 1;
    m_current = &m_top;
}

TreeDocument::~TreeDocument() = default;

const char* TreeDocument::ReadText()
{
    const char* begin = reinterpret_cast<const char*>(m_input.get()) + m_readPos;
    const void* end = std::memchr(begin, 0, static_cast<size_t>(m_inputSize - m_readPos));
    ASSERT_RELEASE(end != nullptr, "Tree document: text without its terminator at byte " << m_readPos);
    m_readPos += static_cast<int32_t>(static_cast<const char*>(end) - begin) + 1;
    return begin;
}

uint16_t TreeDocument::ReadCount()
{
    ASSERT_RELEASE(m_inputSize - m_readPos >= 2, "Tree document: child count cut short at byte " << m_readPos);
    const uint16_t count = static_cast<uint16_t>((m_input[m_readPos] << 8) | m_input[m_readPos + 1]);
    m_readPos += 2;
    return count;
}

// Reads the root and its subtree in pre-order. Iterative: the depth follows the
// input, so recursion would let a crafted input exhaust the stack.
void TreeDocument::ReadNodes()
{
    struct Open
    {
        TreeNode* node;
        size_t firstSlot;
        uint16_t read;
    };
    std::vector<Open> open;
    // Child slots are indices into m_childSlots until every node is read, since
    // the vector moves as it grows.
    std::vector<std::pair<TreeNode*, size_t>> slotStarts;
    // Children announced and not read yet. Each needs at least MinNodeSize bytes,
    // so the counts are checked against the bytes left before any slot is made.
    int64_t unread = 0;

    auto readNode = [&](TreeNode* parent) -> TreeNode* {
        ASSERT_RELEASE(m_readPos < m_inputSize, "Tree document: input ends before node " << m_nodes.size());
        TreeNode& node = m_nodes.emplace_back();
        node.parent = parent;
        node.name = m_namesOmitted ? "" : ReadText();
        node.value = ReadText();
        node.childCount = ReadCount();
        node.cursor = 0;
        unread += node.childCount;
        ASSERT_RELEASE(unread * MinNodeSize(m_namesOmitted) <= m_inputSize - m_readPos,
                       "Tree document: more children announced than the input holds, at byte " << m_readPos);
        const size_t firstSlot = m_childSlots.size();
        m_childSlots.resize(firstSlot + node.childCount, nullptr);
        slotStarts.emplace_back(&node, firstSlot);
        open.push_back(Open{&node, firstSlot, 0});
        return &node;
    };

    m_topChild = readNode(&m_top);
    while (!open.empty()) {
        Open& o = open.back();
        if (o.read == o.node->childCount) {
            open.pop_back();
            continue;
        }
        const size_t slot = o.firstSlot + o.read++;
        --unread;
        TreeNode* parent = o.node;
        TreeNode* child = readNode(parent); // may grow open: o is not used after this
        m_childSlots[slot] = child;
    }
    for (const auto& [node, firstSlot] : slotStarts) {
        node->children = node->childCount != 0 ? m_childSlots.data() + firstSlot : nullptr;
    }
}

TreeNode* TreeDocument::Next()
{
    TreeNode* node = m_current;
    while (node) {
        if (node->cursor < node->childCount) {
            m_current = node->children[node->cursor++];
            return m_current;
        }
        node = node->parent;
    }
    m_current = nullptr;
    return nullptr;
}

const char* TreeDocument::NextText()
{
    const TreeNode* node = Next();
    return node ? node->value : "";
}

int32_t TreeDocument::NextInt()
{
    const TreeNode* node = Next();
    return node ? ToInt(node->value) : 0;
}

float TreeDocument::NextFloat()
{
    const TreeNode* node = Next();
    return node ? static_cast<float>(std::atof(node->value)) : 0.0f;
}

bool TreeDocument::NextBool()
{
    const TreeNode* node = Next();
    return node && ToInt(node->value) != 0;
}

TreeNode* TreeDocument::SkipChildren()
{
    return SkipChildrenOf(m_current);
}

TreeNode* TreeDocument::SkipChildrenOf(TreeNode* node)
{
    m_current = node ? node->parent : nullptr;
    if (!m_current) {
        return nullptr;
    }
    return Next();
}

TreeNode* TreeDocument::SkipParent()
{
    return SkipChildrenOf(m_current ? m_current->parent : nullptr);
}

} // namespace zov
