/*
 * Tests how std::shared_ptr graphs are archived so that shared objects come back shared. A tag
 * byte opens each pointer: 0 for null, 1 for an object with a single owner, 2 for the first
 * appearance of a shared object, followed by its id and body, and 3 for a reference to an earlier
 * id. Ids count up from 1 in the order of first appearance, and writer and reader each build the
 * table as they go. Pointers therefore have to be read in the order they were written.
 */
#include "ArchiveIO.h"

#include "ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;
using test::WrittenBytes;

// A value plus an optional shared child, enough to build nested and shared graphs.
struct Node
{
    int32_t value = 0;
    std::shared_ptr<Node> child;
};

// Its body matches the start of a Node's, so the bytes alone wouldn't reveal a reference of the
// wrong type.
struct Other
{
    int32_t value = 0;
};

// Declared ahead because WriteNode and WriteNodePointer call each other; the recursion ends at a
// null child. The read pair below has the same shape.
void WriteNode(OutputArchive& out, const Node& node);

// Takes the pointer by reference so that the call adds no owner. A copy would make a solely owned
// node look shared and give it an id.
void WriteNodePointer(OutputArchive& out, const std::shared_ptr<Node>& node)
{
    ArchiveWriteShared(out, node, WriteNode);
}

void WriteNode(OutputArchive& out, const Node& node)
{
    ArchiveWriteInt32(out, node.value);
    WriteNodePointer(out, node.child);
}

void ReadNode(InputArchive& in, Node& node);

void ReadNodePointer(InputArchive& in, std::shared_ptr<Node>& node)
{
    ArchiveReadShared(in, node, ReadNode);
}

void ReadNode(InputArchive& in, Node& node)
{
    ArchiveReadInt32(in, node.value);
    ReadNodePointer(in, node.child);
}

TEST(ArchiveShared, AnObjectWrittenTwiceIsStoredOnceAndReadAsOne)
{
    auto shared = std::make_shared<Node>();
    shared->value = 7;
    std::shared_ptr<Node> secondOwner = shared;

    OutputArchive out(16);
    WriteNodePointer(out, shared);
    WriteNodePointer(out, secondOwner);
    // Tag 2, id 1, value 7 in four bytes and a null child; the second pointer is just tag 3 with
    // id 1.
    EXPECT_EQ(WrittenBytes(out), (Bytes{2, 1, 7, 0, 0, 0, 0, 3, 1}));

    InputArchive in = ArchiveOver(WrittenBytes(out));
    std::shared_ptr<Node> first;
    std::shared_ptr<Node> second;
    ReadNodePointer(in, first);
    ReadNodePointer(in, second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(first->child, nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveShared, SoleOwnerAndNullTakeNoId)
{
    auto alone = std::make_shared<Node>();
    alone->value = 3;
    OutputArchive out(16);
    WriteNodePointer(out, alone);
    WriteNodePointer(out, nullptr);
    // Tag 1 is followed directly by the body, value 3 and a null child, with no id between them.
    // The last 0 is the null pointer.
    EXPECT_EQ(WrittenBytes(out), (Bytes{1, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.SharedObjectCount(), 0u);

    InputArchive in = ArchiveOver(WrittenBytes(out));
    // Both targets start out non-null, so reading a null pointer has to clear its target, not
    // leave it alone.
    std::shared_ptr<Node> read = std::make_shared<Node>();
    std::shared_ptr<Node> null = std::make_shared<Node>();
    ReadNodePointer(in, read);
    ReadNodePointer(in, null);
    EXPECT_EQ(read->value, 3);
    EXPECT_EQ(null, nullptr);
    EXPECT_EQ(in.SharedObjectCount(), 0u);
}

TEST(ArchiveShared, NumberedBodiesHoldFurtherObjectsAndBackReferences)
{
    // a -> c, b -> c; each node has a second owner in the list, so all get ids.
    auto c = std::make_shared<Node>();
    c->value = 30;
    auto a = std::make_shared<Node>();
    a->value = 10;
    a->child = c;
    auto b = std::make_shared<Node>();
    b->value = 20;
    b->child = c;
    const std::vector<std::shared_ptr<Node>> roots = {a, b, c};
    std::vector<std::shared_ptr<Node>> owners = roots;

    OutputArchive out(64);
    // A node takes its id before its body is written: a gets 1, and c, met inside a's body, gets
    // 2. The reader has to number objects in the same order, or the references to c would resolve
    // to another node.
    ArchiveWriteVector(out, roots, WriteNodePointer);
    // a: tag 2 id 1, c inside it: tag 2 id 2; b: tag 2 id 3 with c as tag 3 id 2; c: tag 3 id 2.
    EXPECT_EQ(WrittenBytes(out), (Bytes{3, 2, 1, 10, 0, 0, 0, 2, 2, 30, 0, 0, 0, 0, 2, 3, 20, 0, 0, 0, 3, 2, 3, 2}));

    InputArchive in = ArchiveOver(WrittenBytes(out));
    std::vector<std::shared_ptr<Node>> read;
    ArchiveReadVector(in, read, ReadNodePointer);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->value, 10);
    EXPECT_EQ(read[1]->value, 20);
    EXPECT_EQ(read[0]->child, read[2]);
    EXPECT_EQ(read[1]->child, read[2]);
    EXPECT_EQ(read[2]->value, 30);
    EXPECT_EQ(in.SharedObjectCount(), 3u);
}

TEST(ArchiveShared, TheArchiveKeepsNumberedObjectsAlive)
{
    // A numbered object freed during the save must not lend its address, and
    // with it its id, to a later object.
    auto object = std::make_shared<Node>();
    std::shared_ptr<Node> other = object;
    std::weak_ptr<Node> watch = object;
    OutputArchive out(16);
    WriteNodePointer(out, object);
    object.reset();
    other.reset();
    // Both local owners are gone, so only the archive can be keeping the node alive.
    EXPECT_FALSE(watch.expired());
}

TEST(ArchiveShared, CorruptTagsAndIds)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Every stream starts with one numbered Node (tag 2, id 1, value 0, null child).
    const Bytes one = {2, 1, 0, 0, 0, 0, 0};
    auto after = [&](Bytes tail) {
        Bytes bytes = one;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const Case cases[] = {
        {"tag 4", after({4}), "Invalid smart object type"},
        {"tag 255", after({255}), "Invalid smart object type"},
        {"new with id 0", after({2, 0}), "Null id"},
        {"reference with id 0", after({3, 0}), "Null id"},
        {"new id skips one", after({2, 3, 0, 0, 0, 0, 0}), "Out of sequence id for smart object"},
        {"new id repeats", after({2, 1, 0, 0, 0, 0, 0}), "Out of sequence id for smart object"},
        {"reference past the table", after({3, 2}), "Id out of range for smart object"},
        {"reference before any object", {3, 1}, "Id out of range for smart object"},
        {"missing id", {2}, "Unexpected end of stream"},
        {"missing body", {2, 1, 0}, "Unexpected end of stream"},
        {"missing tag", {}, "Unexpected end of stream"},
    };
    for (const Case& c : cases) {
        const std::string message = CorruptDataText(c.bytes, [](InputArchive& in) {
            std::shared_ptr<Node> node;
            // Reads until something throws. A successful read consumes at least its tag byte, so
            // the loop always ends, at the latest when the stream runs out.
            while (true) {
                ReadNodePointer(in, node);
            }
        });
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST(ArchiveShared, AReferenceToAnObjectOfAnotherTypeIsCorrupt)
{
    // Id 1 is a Node; the stream then claims id 1 names an Other.
    InputArchive in = ArchiveOver({2, 1, 5, 0, 0, 0, 0, 3, 1});
    std::shared_ptr<Node> node;
    ReadNodePointer(in, node);
    std::shared_ptr<Other> other;
    try {
        ArchiveReadShared(in, other, [](InputArchive& archive, Other& o) { ArchiveReadInt32(archive, o.value); });
        ADD_FAILURE() << "a Node was handed out as an Other";
    } catch (const InputArchive::CorruptData& error) {
        EXPECT_STREQ(error.what(), "Wrong type for smart object");
    }
    EXPECT_EQ(other, nullptr);
}

TEST(ArchiveShared, OneIdSpaceServesAllTypes)
{
    // The extra owners make both objects count as shared; without them they would be written with
    // tag 1 and take no ids.
    auto node = std::make_shared<Node>();
    auto nodeOwner = node;
    auto other = std::make_shared<Other>();
    other->value = 9;
    auto otherOwner = other;
    auto writeOther = [](OutputArchive& out, const Other& o) { ArchiveWriteInt32(out, o.value); };
    auto readOther = [](InputArchive& in, Other& o) { ArchiveReadInt32(in, o.value); };

    OutputArchive out(32);
    WriteNodePointer(out, node);
    ArchiveWriteShared(out, other, writeOther);
    ArchiveWriteShared(out, other, writeOther);
    // The Other gets id 2 because the Node already holds id 1. Its second write is only tag 3 with
    // id 2.
    EXPECT_EQ(WrittenBytes(out), (Bytes{2, 1, 0, 0, 0, 0, 0, 2, 2, 9, 0, 0, 0, 3, 2}));

    // A maker of our own: the object may come from anywhere.
    int made = 0;
    auto makeOther = [&] {
        ++made;
        return std::make_shared<Other>();
    };
    InputArchive in = ArchiveOver(WrittenBytes(out));
    std::shared_ptr<Node> readNode;
    std::shared_ptr<Other> first;
    std::shared_ptr<Other> second;
    ReadNodePointer(in, readNode);
    ArchiveReadShared(in, first, makeOther, readOther);
    ArchiveReadShared(in, second, makeOther, readOther);
    // The maker runs for the new object but not for the reference, which returns the object
    // already in the table.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->value, 9);
}

} // namespace
} // namespace zov
