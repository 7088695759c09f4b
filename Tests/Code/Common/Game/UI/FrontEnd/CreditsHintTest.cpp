// The shipped credits tell a desktop player how to speed them up before the first
// credit passes, not somewhere in the middle of the roll.

#include "CreditsText.h"
#include "Font.h"
#include "TestEnvironment.h"
#include "TestFont.h"
#include "TextLayoutState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The texts of the first row, joined by "+".
std::string FirstRow(const CreditsText& text)
{
    std::string out;
    if (text.GetRows().empty()) {
        return out;
    }
    for (const FontLayoutPtr& cell : text.GetRows().front().texts) {
        out += (out.empty() ? "" : "+") + cell->GetText();
    }
    return out;
}

TEST(CreditsHint, TheDesktopHintLeadsEveryShippedCreditsFile)
{
    SetFontsLoading(false);
    std::shared_ptr<FontInternal> data = test::TestFont::Make();
    Font font{data};
    const auto anyFont = [&font](const std::string&) -> Font* { return &font; };
    const fpRect area(100.0f, -50.0f, 800.0f, 700.0f);

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::SourceDir() / "Resources" / "Bundle" / "Language")) {
        if (entry.path().stem() != "credits") {
            continue;
        }
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::string> lines = ReadLines(entry.path());
        CreditsText hint(nullptr, anyFont);
        hint.SetArea(area);
        CreditsText roll(nullptr, anyFont);
        roll.SetArea(area);
        for (const std::string& line : lines) {
            // Lines kept only for this platform: the hint a desktop player needs.
            if (line.rfind("$p desktop ", 0) == 0) {
                hint.ReadLine(line);
            }
            roll.ReadLine(line);
        }
        hint.AlignCells();
        roll.AlignCells();
        ASSERT_FALSE(hint.GetRows().empty()) << "the credits tell how to speed them up";
        EXPECT_EQ(FirstRow(roll), FirstRow(hint)) << "the hint comes before the first credit";
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace zov
