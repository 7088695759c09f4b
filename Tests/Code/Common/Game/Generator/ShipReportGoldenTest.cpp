// The generator tool's report of sample encounters against files kept under
// Tests/Fixtures/ShipGen. The report covers the grid, rooms, spawns and script
// placements, so any change in the order or number of random draws shows here. After a
// deliberate change of the generators or of the sample content, regenerate the files
// with ZOV_UPDATE_GOLDEN=1 and review the difference.

#include "EncounterDefinition.h"
#include "KeptFile.h"
#include "PatchsetLibrary.h"
#include "ShipGeneration.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zov {
namespace {

std::string ShipReportFor(const char* encounter, int32_t seed)
{
    test::LoadTestWorldDefinitions();
    // Other tests of this program mount bundles of their own.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ShipReportGolden") / "User");
    PatchsetLibrary::Clear();
    const TilesetTable tilesets = tools::LoadBundleTilesets();
    tools::GeneratedShip ship;
    tools::GenerateShip(tilesets, EncounterDefinition::GetTable().Get(encounter).m_generator, seed, ship);
    PatchsetLibrary::Clear();
    std::ostringstream report;
    report << "encounter " << encounter << " seed " << seed << '\n';
    tools::WriteShipReport(report, ship);
    return report.str();
}

TEST(ShipReportGolden, SampleEncountersMatchTheirKeptReports)
{
    struct Case
    {
        const char* encounter;
        int32_t seed;
    };
    for (const Case& c : {Case{"encounter_first", 7}, Case{"encounter_first", 12}, Case{"encounter_fixed", 1}}) {
        const std::string name = std::string(c.encounter) + "_" + std::to_string(c.seed) + ".txt";
        const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "ShipGen" / name;
        const std::string report = ShipReportFor(c.encounter, c.seed);
        EXPECT_EQ(ShipReportFor(c.encounter, c.seed), report) << name << ": the same seed gave another ship";
        test::ExpectMatchesKeptFile(golden, report, "ZOV_UPDATE_GOLDEN");
    }
}

} // namespace
} // namespace zov
