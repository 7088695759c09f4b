/*
 * Tests the parser that turns the text of a localization table into key and text pairs, passed one
 * by one to a callback. It works on strings in memory, so no bundle or handler is involved. The
 * cases cover splitting at tabs, dropping malformed lines, stripping quotes, replacing newline
 * escapes and counting lines.
 */
#include "LocalizationTableReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Collects the entries in the order they are reported, repeated keys included. The line count is
// passed on only when the caller supplies a pointer.
Entries Read(const std::string& text, uint32_t* lineCount = nullptr)
{
    Entries entries;
    const uint32_t lines =
        ReadLocalizationTable(text, [&](std::string& key, std::string& value) { entries.emplace_back(key, value); });
    if (lineCount) {
        *lineCount = lines;
    }
    return entries;
}

TEST(LocalizationTableReader, SplitsLinesIntoEntries)
{
    struct Case
    {
        const char* name;
        std::string text;
        Entries expected;
    };
    const Case cases[] = {
        {"one tab", "key\ttext", {{"key", "text"}}},
        {"a run of tabs is one separator", "key\t\t\ttext", {{"key", "text"}}},
        {"leading and trailing tabs give no field", "\tkey\ttext\t", {{"key", "text"}}},
        {"a third field is ignored", "key\ttext\tnote", {{"key", "text"}}},
        {"four fields drop the line", "key\ttext\tnote\tmore", {}},
        {"one field drops the line", "lonely", {}},
        {"spaces are not separators", "a key\tsome text ", {{"a key", "some text "}}},
        {"a comment starts at the first character", "#key\ttext", {}},
        {"a hash after white space is no comment", " #key\ttext", {{" #key", "text"}}},
        {"blank lines are skipped", " \t \n\nkey\ttext", {{"key", "text"}}},
        {"quotes around a field go", "\"key\"\t\"a \"b\" c\"", {{"key", "a \"b\" c"}}},
        {"a lone quote stays", "k\t\"", {{"k", "\""}}},
        {"escaped line breaks", "k\\n1\t\"line\\none\"", {{"k\n1", "line\none"}}},
        {"a lone backslash stays", "k\tC:\\path\\", {{"k", "C:\\path\\"}}},
        {"every line ending",
         "a\t1\rb\t2\r\nc\t3\n\rd\t4\ne\t5",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}},
        {"repeated keys all reach the table", "k\t1\nk\t2", {{"k", "1"}, {"k", "2"}}},
        {"bytes are taken as they are",
         "caf\xC3\xA9\t\xE6\x97\xA5\xE6\x9C\xAC",
         {{"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"}}},
    };
    for (const Case& testCase : cases) {
        // Only the outer pair of quotes goes: "a "b" c" in quotes becomes a "b" c, with the inner
        // pair kept.
        EXPECT_EQ(Read(testCase.text), testCase.expected) << testCase.name;
    }
}

TEST(LocalizationTableReader, CountsLinesWithoutTrailingEmptyOnes)
{
    // Empty lines count only when something follows them: two of them before "a\tb" give 3. In
    // "x\n \n" the second line holds a space, so it is not empty and the result is 2.
    const std::pair<std::string, uint32_t> cases[] = {
        {"", 0}, {"\n\n\r\n", 0}, {"# only a comment\n", 1}, {"a\tb\n\n\n", 1}, {"\n\na\tb", 3}, {"x\n \n", 2},
    };
    for (const auto& [text, expected] : cases) {
        // Starts at a value no case expects, so an expected 0 must really have been written.
        uint32_t lines = 99;
        Read(text, &lines);
        EXPECT_EQ(lines, expected) << '"' << text << '"';
    }
}

TEST(LocalizationTableReader, ReplaceNewlineEscapesScansLeftToRight)
{
    EXPECT_EQ(ReplaceNewlineEscapes("a\\nb\\n"), "a\nb\n");
    // The input is two backslashes and an n. The first backslash has no n after it and stays; the
    // second forms the escape, leaving a backslash and a line break.
    EXPECT_EQ(ReplaceNewlineEscapes("\\\\n"), "\\\n");
    EXPECT_EQ(ReplaceNewlineEscapes("\\t\\"), "\\t\\");
    EXPECT_EQ(ReplaceNewlineEscapes(""), "");
}

} // namespace
} // namespace zov
