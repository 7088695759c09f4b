// Drives the archive readers over arbitrary bytes: each step reads an opcode
// byte and then one value of the kind it names, until the data runs out or a
// reader reports corrupt data (expected, and caught here).

#include "FuzzInput.h"
#include "ArchiveIO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace ArchiveFuzzTarget {

namespace {

using namespace zov;

struct Node
{
    int32_t value = 0;
    std::shared_ptr<Node> child;
    std::vector<std::shared_ptr<Node>> extra;
};

struct Leaf
{
    std::string name;
};

void ReadNodePointer(InputArchive& in, std::shared_ptr<Node>& node);

void ReadNode(InputArchive& in, Node& node)
{
    ArchiveReadVersion(in, 1);
    ArchiveReadInt32(in, node.value);
    ReadNodePointer(in, node.child);
    ArchiveReadVector(in, node.extra, ReadNodePointer);
}

void ReadNodePointer(InputArchive& in, std::shared_ptr<Node>& node)
{
    ArchiveReadShared(in, node, ReadNode);
}

void ReadLeafPointer(InputArchive& in, std::shared_ptr<Leaf>& leaf)
{
    ArchiveReadShared(in, leaf, [](InputArchive& archive, Leaf& l) { ArchiveReadStdString(archive, l.name); });
}

// References may close cycles of shared pointers (an object naming itself or
// an ancestor by id); such graphs are cut apart after the run so they are freed.
void CutCycles(std::vector<std::shared_ptr<Node>>& roots)
{
    std::set<const Node*> seen;
    std::vector<std::shared_ptr<Node>> pending = std::move(roots);
    roots.clear();
    while (!pending.empty()) {
        std::shared_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        if (!node || !seen.insert(node.get()).second) {
            continue;
        }
        pending.push_back(std::move(node->child));
        for (std::shared_ptr<Node>& extra : node->extra) {
            pending.push_back(std::move(extra));
        }
        node->extra.clear();
    }
}

void ReadOne(InputArchive& in, uint8_t op, std::vector<std::shared_ptr<Node>>& roots)
{
    switch (op % 19) {
    case 0: {
        uint64_t value = 0;
        ArchiveReadVarint(in, value);
        break;
    }
    case 1: {
        uint32_t value = 0;
        ArchiveReadVarint(in, value);
        break;
    }
    case 2: {
        bool value = false;
        ArchiveReadBool(in, value);
        break;
    }
    case 3:
        ArchiveReadVersion(in, 2);
        break;
    case 4: {
        int32_t value = 0;
        ArchiveReadInt32(in, value);
        float real = 0.0f;
        ArchiveReadFloat(in, real);
        break;
    }
    case 5: {
        uint64_t value = 0;
        ArchiveReadFixed64(in, value);
        break;
    }
    case 6: {
        uint8_t value[16];
        struct Wide
        {
            uint8_t bytes[16];
        } wide;
        ArchiveReadFixed128(in, wide);
        std::memcpy(value, wide.bytes, sizeof(value));
        break;
    }
    case 7: {
        std::string text;
        ArchiveReadStdString(in, text);
        break;
    }
    case 8: {
        std::vector<int32_t> values;
        ArchiveReadIntVector(in, values);
        break;
    }
    case 9: {
        std::vector<uint64_t> values;
        ArchiveReadVector64(in, values);
        break;
    }
    case 10: {
        std::vector<std::string> texts;
        ArchiveReadStringVector(in, texts);
        break;
    }
    case 11: {
        std::unordered_set<int32_t> set;
        ArchiveReadSet(in, set, [](InputArchive& archive, int32_t& v) { ArchiveReadInt32(archive, v); });
        break;
    }
    case 12: {
        std::set<std::string> set;
        ArchiveReadSet(in, set, [](InputArchive& archive, std::string& v) { ArchiveReadStdString(archive, v); });
        break;
    }
    case 13: {
        std::unordered_map<std::string, std::vector<int32_t>> map;
        ArchiveReadMap(
            in, map, [](InputArchive& archive, std::string& k) { ArchiveReadStdString(archive, k); },
            [](InputArchive& archive, std::vector<int32_t>& v) { ArchiveReadIntVector(archive, v); });
        break;
    }
    case 14: {
        std::map<uint32_t, uint8_t> map;
        ArchiveReadMap(
            in, map, [](InputArchive& archive, uint32_t& k) { ArchiveReadVarint(archive, k); },
            [](InputArchive& archive, uint8_t& v) { ArchiveReadByte(archive, v); });
        break;
    }
    case 15:
        roots.emplace_back();
        ReadNodePointer(in, roots.back());
        break;
    case 16: {
        std::shared_ptr<Leaf> leaf;
        ReadLeafPointer(in, leaf);
        break;
    }
    case 17: {
        mapped_const_string_ref name;
        ArchiveReadString(in, name);
        break;
    }
    default: {
        uint32_t kind = 0;
        ArchiveReadByteAsInt(in, kind);
        uint8_t block[7];
        ArchiveReadBytes(in, block, sizeof(block));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    std::vector<std::shared_ptr<Node>> roots;
    {
        InputArchive in(bytes, size);
        try {
            while (in.Remaining() != 0) {
                uint8_t op = 0;
                ArchiveReadByte(in, op);
                ReadOne(in, op, roots);
            }
        } catch (const InputArchive::CorruptData&) {
            // Damaged input is reported, never crashes: that is all we ask here.
        }
        // Numbered objects whose owner was dropped by a failed read live on in the table.
        for (uint64_t id = 1; id <= in.SharedObjectCount(); ++id) {
            try {
                roots.push_back(std::static_pointer_cast<Node>(in.GetSharedObject(id, typeid(Node))));
            } catch (const InputArchive::CorruptData&) {
                // a Leaf
            }
        }
    }
    CutCycles(roots);
    return 0;
}

} // namespace ArchiveFuzzTarget
