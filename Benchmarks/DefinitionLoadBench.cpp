// Loading a 5 MB definition file through the definition tables (read, parse, build and
// read every definition) against a bare pugixml parse of the same bytes, as plain
// ".xml" and as a scrambled ".dat" of the same text.

#include "DefinitionBase.h"
#include "DefinitionLoader.h"
#include "DefinitionReaders.h"
#include "DefinitionTable.h"
#include "FileHandler.h"
#include "TempBundle.h"
#include "TextParse.h"
#include "Xml.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace zov {
namespace {

constexpr const char* kPath = "Definitions/bench.xml";
constexpr const char* kScrambledPath = "Definitions/bench.dat";

// A typical mid-sized game record: numbers, flags, names, a vector and a name list.
class BenchDefinition : public DefinitionBase_AutoDecl<BenchDefinition>
{
public:
    void Read(const pugi::xml_node& node) override
    {
        m_health = Xml::ReadChildInt(node, "Health", m_health);
        m_speed = Xml::ReadChildFloat(node, "Speed", m_speed);
        m_flying = Xml::ReadChildBool(node, "Flying", m_flying);
        m_sprite = Xml::ReadChildName(node, "Sprite", m_sprite);
        m_offset = ReadXmlVector2(node, "Offset", m_offset);
        Xml::ReadNameList(node, m_actions, "Actions", "Action");
    }

private:
    int m_health = 10;
    float m_speed = 1.0f;
    bool m_flying = false;
    mapped_const_string_ref m_sprite;
    fpVector2 m_offset{0.0f, 0.0f};
    std::vector<mapped_const_string_ref> m_actions;
};

// Writes the file once per run into a temporary bundle and mounts it.
struct BenchBundle
{
    BenchBundle()
    {
        root = std::filesystem::temp_directory_path() / ("zov_definition_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Bundle" / "Definitions");
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BenchDefinitions>\n";
        text += "  <Bench Abstract=\"true\"><Name>base</Name><Health>30</Health>"
                "<Actions><Action>move</Action></Actions></Bench>\n";
        for (int i = 0; text.size() < 5u * 1024u * 1024u; ++i) {
            const std::string n = std::to_string(i);
            text += "  <Bench>\n    <Name>bench_" + n + "</Name>\n";
            if (i % 4 == 0) {
                text += "    <Template>base</Template>\n";
            }
            text += "    <Health>" + std::to_string(i % 200) + "</Health>\n    <Speed>" + std::to_string(i % 7) +
                    ".25</Speed>\n    <Flying>" + (i % 3 == 0 ? "true" : "false") +
                    "</Flying>\n    <Sprite>Sprites/bench/" + std::to_string(i % 50) +
                    "</Sprite>\n    <Offset>1.5;-2</Offset>\n"
                    "    <Actions><Action>shoot</Action><Action>reload_" +
                    std::to_string(i % 5) + "</Action></Actions>\n  </Bench>\n";
        }
        text += "</BenchDefinitions>\n";
        bytes = text.size();
        std::ofstream(root / "Bundle" / kPath, std::ios::binary) << text;
        ScrambleDefinitionBytes(reinterpret_cast<uint8_t*>(text.data()), text.size(), "bench.dat");
        std::ofstream(root / "Bundle" / kScrambledPath, std::ios::binary) << text;
        test::TempBundle::MountFolder(root, root / "User");
    }

    ~BenchBundle() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    size_t bytes = 0;
};

const BenchBundle& Bundle()
{
    static BenchBundle bundle;
    return bundle;
}

// Argument 0: the ".xml" file; 1: the scrambled ".dat" file.
void BM_DefinitionTableLoad(benchmark::State& state)
{
    const BenchBundle& bundle = Bundle();
    const char* path = state.range(0) != 0 ? kScrambledPath : kPath;
    size_t count = 0;
    for (auto _ : state) {
        DefinitionTable<BenchDefinition> table("BenchDefinitions", "Bench", "Name", "", 0);
        LoadDefinitionFile(table, path);
        count = table.GetCount();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bundle.bytes));
    state.counters["definitions"] = static_cast<double>(count);
}
BENCHMARK(BM_DefinitionTableLoad)->ArgName("dat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BarePugixmlParse(benchmark::State& state)
{
    const BenchBundle& bundle = Bundle();
    for (auto _ : state) {
        SharedByteArray bytes;
        const uint32_t size = FileHandler::ReadFile(kPath, bytes);
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer_inplace(bytes.get(), size);
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bundle.bytes));
}
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
