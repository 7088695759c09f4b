/*
 * Tests a tree read from a compact binary form: a flag byte, then the nodes in depth-first order,
 * each with an optional name, a value and a child count. TreeBytes produces that form and Open
 * hands it to TreeDocument, whose constructor rejects input that does not hold the whole tree. The
 * walk then moves a current node forward; the typed readers step first and convert the value of
 * the node they reach. Names and values are pointers into the shared input, so the document has to
 * hold a share of it.
 */
#include "TreeDocument.h"

#include "ArchiveBytes.h"
#include "Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// Builds the binary form node by node.
class TreeBytes
{
public:
    explicit TreeBytes(bool namesOmitted) : m_namesOmitted(namesOmitted) { m_bytes.push_back(namesOmitted ? 1 : 0); }

    // Nodes must be appended parent first, each child's whole subtree before its next sibling. The
    // child count is written high byte first and is not compared with the nodes that follow, which
    // lets the rejection tests announce children that never come.
    TreeBytes& Node(const std::string& name, const std::string& value, uint16_t childCount)
    {
        if (!m_namesOmitted) {
            Text(name);
        }
        Text(value);
        m_bytes.push_back(static_cast<uint8_t>(childCount >> 8));
        m_bytes.push_back(static_cast<uint8_t>(childCount & 0xFF));
        return *this;
    }
    TreeBytes& Value(const std::string& value, uint16_t childCount) { return Node("", value, childCount); }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // Texts end with a NUL and carry no length, so a text with a NUL inside would be cut into two
    // fields.
    void Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
    }

    bool m_namesOmitted;
    std::vector<uint8_t> m_bytes;
};

TreeDocument Open(const std::vector<uint8_t>& bytes)
{
    return TreeDocument(test::SharedCopy(bytes), static_cast<int32_t>(bytes.size()));
}

TEST(TreeDocument, ReadsASingleValueWithoutNames)
{
    // The bytes are the flag for omitted names, the text "5" with its NUL, and a child count of
    // zero.
    TreeDocument doc = Open({0x01, 0x35, 0x00, 0x00, 0x00});
    EXPECT_TRUE(doc.NamesOmitted());
    EXPECT_EQ(doc.NextInt(), 5);
    EXPECT_EQ(doc.GetCurrent()->name, std::string());
    EXPECT_EQ(doc.Next(), nullptr);
    // Past the end the walk stays there and the value readers answer defaults.
    EXPECT_EQ(doc.Next(), nullptr);
    EXPECT_EQ(doc.NextText(), std::string());
    EXPECT_EQ(doc.NextInt(), 0);
    EXPECT_EQ(doc.NextFloat(), 0.0f);
    EXPECT_FALSE(doc.NextBool());
}

TEST(TreeDocument, WalksNamedNodesInDocumentOrder)
{
    TreeBytes bytes(false);
    // The tree is root(a, b(c)), so the walk visits root, a, b, c.
    bytes.Node("root", "", 2).Node("a", "1.5", 0).Node("b", "0", 1).Node("c", "-12abc", 0);
    TreeDocument doc = Open(bytes.Bytes());

    TreeNode* root = doc.Next();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->name), "root");
    EXPECT_EQ(root->childCount, 2);
    // This steps from root to a and converts the value "1.5" found there; GetCurrent still returns
    // a afterwards.
    EXPECT_FLOAT_EQ(doc.NextFloat(), 1.5f);
    EXPECT_EQ(std::string(doc.GetCurrent()->name), "a");
    EXPECT_EQ(doc.GetCurrent()->parent, root);
    EXPECT_FALSE(doc.NextBool());
    // The value "-12abc" is converted up to the first character that is not part of the number.
    EXPECT_EQ(doc.NextInt(), -12);
    EXPECT_EQ(std::string(doc.GetCurrent()->parent->name), "b");
    EXPECT_EQ(doc.Next(), nullptr);
}

TEST(TreeDocument, TextsPointIntoTheSharedInput)
{
    const std::vector<uint8_t> bytes = TreeBytes(false).Node("n", "value", 0).Bytes();
    SharedByteArray input = test::SharedCopy(bytes);
    const uint8_t* begin = input.get();
    TreeDocument doc(input, static_cast<int32_t>(bytes.size()));
    input.reset(); // the document keeps its own share
    const char* text = doc.NextText();
    EXPECT_EQ(std::string(text), "value");
    // The value starts after the flag byte, the 'n' and its NUL, hence offset 3.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(text), begin + 3);
}

TEST(TreeDocument, SkipLeavesTheRestOfASubtree)
{
    // r(A(A1, A2), B(B1), C), values only.
    TreeBytes bytes(true);
    bytes.Value("r", 3).Value("A", 2).Value("A1", 0).Value("A2", 0).Value("B", 1).Value("B1", 0).Value("C", 0);
    TreeDocument doc = Open(bytes.Bytes());

    EXPECT_EQ(std::string(doc.NextText()), "r");
    EXPECT_EQ(std::string(doc.NextText()), "A");
    // A's children are not visited: the next sibling comes instead.
    TreeNode* b = doc.SkipChildren();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b->value), "B");
    EXPECT_EQ(std::string(doc.NextText()), "B1");
    // The rest of B's subtree is left too.
    TreeNode* c = doc.SkipParent();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->value), "C");
    // C is the last child of the root, so nothing is left to skip to and the walk ends with no
    // current node.
    EXPECT_EQ(doc.SkipChildren(), nullptr);
    EXPECT_EQ(doc.GetCurrent(), nullptr);
    EXPECT_EQ(doc.SkipParent(), nullptr);

    TreeDocument second = Open(bytes.Bytes());
    TreeNode* r = second.Next();
    TreeNode* a = second.Next();
    second.Next(); // A1
    EXPECT_EQ(std::string(second.SkipChildren()->value), "A2") << "a leaf's next sibling";
    // The node is passed in, so the result does not depend on A2 being current: it is the sibling
    // after A.
    EXPECT_EQ(second.SkipChildrenOf(a)->value, std::string("B"));
    // Each parent remembers how far its children have been handed out. SetCurrent does not rewind
    // that, so with A and B already taken the next step from r yields C, not A.
    second.SetCurrent(r);
    EXPECT_EQ(std::string(second.NextText()), "C") << "the cursors stay where they are";
}

TEST(TreeDocument, NumbersFollowTheStandardConversions)
{
    TreeBytes bytes(true);
    bytes.Value("", 5)
        .Value("99999999999", 0)
        .Value("-99999999999", 0)
        .Value("abc", 0)
        .Value("  7", 0)
        .Value("2.5e1x", 0);
    TreeDocument doc = Open(bytes.Bytes());
    doc.Next();
    // Integers outside the 32-bit range are clamped to the nearest limit.
    EXPECT_EQ(doc.NextInt(), INT32_MAX);
    EXPECT_EQ(doc.NextInt(), INT32_MIN);
    // As a boolean, "abc" has no leading number and counts as zero, while "  7" is true because
    // leading blanks are skipped.
    EXPECT_FALSE(doc.NextBool());
    EXPECT_TRUE(doc.NextBool());
    EXPECT_FLOAT_EQ(doc.NextFloat(), 25.0f);
}

TEST(TreeDocument, RejectsInputThatDoesNotHoldItsTree)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> tooManyChildren = TreeBytes(true).Value("r", 3).Value("a", 0).Value("b", 0).Bytes();
    std::vector<uint8_t> hugeCount = TreeBytes(true).Value("r", 0xFFFF).Value("a", 0).Bytes();
    // Each nested node announces 65535 children, so the counts ask for far more nodes than the
    // input has bytes.
    std::vector<uint8_t> nestedHugeCounts = TreeBytes(true).Value("", 1).Value("", 0xFFFF).Value("", 0xFFFF).Bytes();
    const Case cases[] = {
        {"empty", {}},
        {"flags only", {0x01}},
        {"value without terminator", {0x01, '5'}},
        {"name without terminator", {0x00, 'n', 'a'}},
        {"count cut short", {0x01, '5', 0x00, 0x00}},
        {"count missing", {0x01, '5', 0x00}},
        {"fewer children than announced", tooManyChildren},
        {"count far beyond the input", hugeCount},
        {"nested counts beyond the input", nestedHugeCounts},
    };
    for (const Case& c : cases) {
        // Opening alone must throw; no walk is needed to discover the damage.
        EXPECT_THROW(Open(c.bytes), AssertReleaseError) << c.what;
    }
    EXPECT_THROW(TreeDocument(test::SharedCopy({0x01, '5', 0, 0, 0}), -1), AssertReleaseError);
    EXPECT_THROW(TreeDocument(nullptr, 5), AssertReleaseError);
    // Bytes after the root are not part of the tree.
    std::vector<uint8_t> trailing = {0x01, '5', 0, 0, 0, 0xFF, 0xFF};
    EXPECT_EQ(Open(trailing).NextInt(), 5);
}

TEST(TreeDocument, DeepTreesDoNotExhaustTheStack)
{
    // A chain of 200000 single children plus a leaf. Recursion per level while parsing, walking or
    // destroying the document would need as many stack frames.
    constexpr int kDepth = 200000;
    TreeBytes bytes(true);
    for (int i = 0; i < kDepth; ++i) {
        bytes.Value("x", 1);
    }
    bytes.Value("leaf", 0);
    TreeDocument doc = Open(bytes.Bytes());
    int count = 0;
    TreeNode* last = nullptr;
    for (TreeNode* node = doc.Next(); node; node = doc.Next()) {
        last = node;
        ++count;
    }
    EXPECT_EQ(count, kDepth + 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::string(last->value), "leaf");
}

} // namespace
} // namespace zov
