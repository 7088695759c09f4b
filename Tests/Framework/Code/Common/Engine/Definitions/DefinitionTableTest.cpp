/*
 * Exercises definition tables end to end: files are written to a temporary bundle, the bundle is
 * mounted, and LoadDefinitionGroup fills the tables declared with that group number. A table has
 * to be constructed before its group is loaded, and it is then queried by name, by index or as a
 * template. SampleDefinition reads each field with its current value as the fallback, which is
 * what lets templates and overrides change only the fields they give. Its PostLoad appends to a
 * global list that the fixture clears before each test.
 */
#include "Assert.h"
#include "DefinitionBase.h"
#include "DefinitionLoader.h"
#include "DefinitionReaders.h"
#include "DefinitionTable.h"
#include "FileHandler.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ReleaseErrorText;

// Every PostLoad call in order, across tables.
std::vector<std::string> g_postLoads;

// The default value of 1 is what the tests look for when an entry neither gave a value nor
// inherited one.
class SampleDefinition : public DefinitionBase_AutoDecl<SampleDefinition>
{
public:
    void Read(const pugi::xml_node& node) override
    {
        // The current value is the fallback, so a field absent from the XML keeps what a template
        // or an earlier definition put there.
        value = Xml::ReadChildInt(node, "Value", value);
        label = Xml::ReadChildName(node, "Label", label);
        Xml::ReadNameList(node, tags, "Tags", "Tag");
    }

    void PostLoad() override { g_postLoads.push_back(std::string(GetName().c_str())); }

    int value = 1;
    mapped_const_string_ref label;
    std::vector<mapped_const_string_ref> tags;
};

using SampleTable = DefinitionTable<SampleDefinition>;

// Lists the concrete entries in index order, which is the order they were loaded in. Abstract
// entries do not appear.
std::vector<std::string> NamesOf(const SampleTable& table)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < table.GetCount(); ++i) {
        names.emplace_back(table.GetAt(i).GetName().c_str());
    }
    return names;
}

std::vector<std::string> TagsOf(const SampleDefinition& definition)
{
    std::vector<std::string> tags;
    for (const mapped_const_string_ref& tag : definition.tags) {
        tags.emplace_back(tag.c_str());
    }
    return tags;
}

std::string Entries(const std::string& body)
{
    return "<Samples>" + body + "</Samples>";
}

class DefinitionTableTest : public ::testing::Test
{
protected:
    // The list is global, so calls recorded by an earlier test would otherwise show up in this
    // one.
    void SetUp() override { g_postLoads.clear(); }

    // Writes the files, mounts the bundle and loads the group.
    void Load(int group)
    {
        // The bundle has to be mounted before the group is loaded, because the loader reads its
        // files through it.
        m_bundle.Mount();
        LoadDefinitionGroup(group);
    }

    // Named after the running test, so tests do not share a bundle folder by name.
    test::TempBundle m_bundle{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(DefinitionTableTest, FirstDefinitionOfANameWinsAndAbstractOnesStayHidden)
{
    SampleTable table("Samples", "Sample", "Name", "Definitions/samples.xml", 101);
    // The second "a" is dropped and the Other element is skipped. "base" is first seen as
    // abstract, so the concrete one with 6 and the abstract one with 7 are both ignored
    // afterwards.
    m_bundle.Write("Definitions/samples.xml", Entries(R"(
        <Sample><Name>a</Name><Value>1</Value></Sample>
        <Sample><Name>a</Name><Value>2</Value></Sample>
        <Other><Name>ignored</Name></Other>
        <Sample Abstract="true"><Name>base</Name><Value>5</Value></Sample>
        <Sample><Name>base</Name><Value>6</Value></Sample>
        <Sample Abstract="1"><Name>base</Name><Value>7</Value></Sample>
        <Sample><Name>b</Name></Sample>)"));
    Load(101);

    EXPECT_EQ(NamesOf(table), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.Get("a").value, 1);
    EXPECT_EQ(table.Find("base"), nullptr) << "an abstract name is never found";
    EXPECT_EQ(table.FindShared("base"), nullptr);
    ASSERT_NE(table.FindForTemplate("base"), nullptr);
    // FindForTemplate returns a pointer to a base type, so the cast is needed to reach the value.
    EXPECT_EQ(static_cast<SampleDefinition*>(table.FindForTemplate("base"))->value, 5) << "the first abstract stays";
    EXPECT_EQ(g_postLoads, (std::vector<std::string>{"a", "b"})) << "no post-load for abstract entries";

    EXPECT_EQ(table.FindIndex("b"), 1);
    EXPECT_EQ(table.FindIndex("zzz"), -1);
    // Both lookups must lead to the same object, not to a copy of it.
    EXPECT_EQ(table.FindShared("b").get(), table.Find(std::string("b")));
    EXPECT_EQ(ReleaseErrorText([&] { table.Get("zzz"); }), "Missing definition 'zzz' in Samples");
}

TEST_F(DefinitionTableTest, EveryNameOfALargeFileIsFoundByAnyTextOfIt)
{
    // Similar names of many lengths, so both the whole words and the tail of the
    // name index's hash take part.
    std::vector<std::string> names;
    std::string body;
    for (int i = 0; i < 3000; ++i) {
        // The prefix grows from 0 to 22 characters and then starts over, so name lengths vary
        // while the number keeps each name unique.
        names.push_back(std::string(static_cast<size_t>(i % 23), 'x') + "unit_" + std::to_string(i));
        body += "<Sample><Name>" + names.back() + "</Name><Value>" + std::to_string(i) + "</Value></Sample>";
    }
    SampleTable table("Samples", "Sample", "Name", "Definitions/many.xml", 103);
    m_bundle.Write("Definitions/many.xml", Entries(body));
    Load(103);

    ASSERT_EQ(table.GetCount(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string padded = names[i] + "#tail of some other text";
        // The view ends in the middle of a longer string, without a terminator after the name. A
        // lookup that ignored the length and read on to the NUL would miss the entry.
        const std::string_view inside(padded.data(), names[i].size());
        ASSERT_EQ(table.FindIndex(inside), static_cast<int32_t>(i)) << names[i];
        ASSERT_EQ(table.Get(std::string(names[i])).value, static_cast<int>(i));
        EXPECT_EQ(table.Find(padded.substr(0, names[i].size() + 1)), nullptr) << "one character longer";
        // Cuts off the first character. Each number occurs with a single prefix length, so the
        // shortened text cannot be the name of another entry.
        EXPECT_EQ(table.Find(std::string_view(names[i]).substr(1)), nullptr) << "one character shorter";
    }
    // Name 23 has an empty prefix, so "unit_23" does exist. The view is one character longer and
    // includes the NUL, which a comparison of C strings would overlook.
    EXPECT_EQ(table.Find(std::string_view("unit_23\0", 8)), nullptr) << "an embedded NUL never matches";
}

TEST_F(DefinitionTableTest, TemplatesCopyEarlierEntriesOnly)
{
    // The key is the Name attribute here, while most other tests use a Name child element.
    SampleTable table("Samples", "Sample", "@Name", "Definitions/samples.xml", 102);
    m_bundle.Write("Definitions/samples.xml", Entries(R"(
        <Sample Name="base" Abstract="true"><Value>5</Value><Label>shiny</Label><Tags><Tag>x</Tag></Tags></Sample>
        <Sample Name="copy"><Template>base</Template></Sample>
        <Sample Name="grown"><Template>base</Template><Value>8</Value><Tags><Tag>y</Tag></Tags></Sample>
        <Sample Name="fresh"><Template>base</Template><Tags Inherit="false"/></Sample>
        <Sample Name="early"><Template>late</Template></Sample>
        <Sample Name="nothing"><Template>nobody</Template></Sample>
        <Sample Name="late"><Value>9</Value></Sample>
        <Sample Name="fromConcrete"><Template>late</Template></Sample>)"));
    Load(102);

    // The copy takes the value, label and tags of the template but keeps its own name and does not
    // become abstract.
    const SampleDefinition& copy = table.Get("copy");
    EXPECT_EQ(copy.value, 5);
    EXPECT_STREQ(copy.label.c_str(), "shiny");
    EXPECT_EQ(TagsOf(copy), (std::vector<std::string>{"x"}));
    EXPECT_FALSE(copy.IsAbstract());
    EXPECT_STREQ(copy.GetName().c_str(), "copy");

    EXPECT_EQ(table.Get("grown").value, 8);
    // Tags are read on top of the copied list, so "y" follows the inherited "x". The "fresh" entry
    // turns inheritance off and ends up with none.
    EXPECT_EQ(TagsOf(table.Get("grown")), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(TagsOf(table.Get("fresh")).empty());
    EXPECT_EQ(table.Get("early").value, 1) << "a template defined later has no effect";
    EXPECT_EQ(table.Get("nothing").value, 1);
    // A template need not be abstract: "late" is an ordinary entry, and it works here because it
    // comes earlier in the file.
    EXPECT_EQ(table.Get("fromConcrete").value, 9);
}

TEST_F(DefinitionTableTest, VariantFilesLoadAfterTheBaseInByteOrder)
{
    SampleTable table("Samples", "Sample", "Name", "Definitions/things.xml", 103);
    // A variant lies in the same folder, has the same extension, and continues the base name with
    // an underscore or a dot. "thingsother" has neither after the name and is left out.
    const char* files[][2] = {
        {"Definitions/things.xml", "base"},
        {"Definitions/things_more.xml", "underscore_more"},
        {"Definitions/things_a.xml", "underscore_a"},
        {"Definitions/things.extra.xml", "dotted"},
        {"Definitions/thingsother.xml", "unrelated"},
        {"Definitions/things.txt", "other_extension"},
        {"Definitions/sub/things_x.xml", "subfolder"},
        {"Other/things_y.xml", "other_folder"},
    };
    for (const auto& [path, name] : files) {
        m_bundle.Write(path, Entries(std::string("<Sample><Name>") + name + "</Name></Sample>"));
    }
    Load(103);

    // The dot sorts before the underscore in byte order, so "dotted" precedes both underscore
    // files. Byte order alone would also put things.extra.xml ahead of things.xml, so the base
    // file coming first is a rule of its own.
    EXPECT_EQ(NamesOf(table), (std::vector<std::string>{"base", "dotted", "underscore_a", "underscore_more"}));
}

TEST_F(DefinitionTableTest, OverridesChangeOnlyWhatTheyGive)
{
    SampleTable table("Samples", "Sample", "Name", "Definitions/samples.xml", 104);
    m_bundle.Write("Definitions/samples.xml", Entries(R"(
        <Sample><Name>a</Name><Value>3</Value><Label>one</Label><Tags><Tag>x</Tag></Tags></Sample>)"));
    // The name makes this a variant of samples.xml, so it is read after the entry it changes
    // already exists.
    m_bundle.Write("Definitions/samples_patch.xml", Entries(R"(
        <Sample Override="true"><Name>a</Name><Tags><Tag>y</Tag></Tags><Label>two</Label></Sample>)"));
    Load(104);

    ASSERT_EQ(table.GetCount(), 1u);
    const SampleDefinition& a = table.Get("a");
    // The patch gives no Value, so 3 stays. The label is replaced, and the tag is appended to the
    // existing list.
    EXPECT_EQ(a.value, 3);
    EXPECT_STREQ(a.label.c_str(), "two");
    EXPECT_EQ(TagsOf(a), (std::vector<std::string>{"x", "y"}));
    // The override modifies the entry in place, so it adds neither a second entry nor a second
    // PostLoad call.
    EXPECT_EQ(g_postLoads, (std::vector<std::string>{"a"}));
}

TEST_F(DefinitionTableTest, BrokenRulesStopTheLoadWithTheirExactTexts)
{
    struct Case
    {
        const char* entries;
        const char* error;
    };
    // The fourth row shows that an abstract entry does not count as existing for an override. The
    // last one fails on its missing key before it has a name to report, so its message gives the
    // node path instead.
    const Case cases[] = {
        {R"(<Sample Override="t" Abstract="t"><Name>a</Name></Sample>)",
         "Override definitions cannot be abstract. Definition Sample definition 'a' in file "
         "'Definitions/rules.xml'"},
        {R"(<Sample><Name>a</Name></Sample><Sample Override="1"><Name>a</Name><Template>a</Template></Sample>)",
         "Override definitions should not specify templates. Definition Sample definition 'a' in file "
         "'Definitions/rules.xml'"},
        {R"(<Sample Override="true"><Name>ghost</Name></Sample>)",
         "Override definitions must specify an existing definition to modify. Definition Sample definition "
         "'ghost' in file 'Definitions/rules.xml'"},
        {R"(<Sample Abstract="t"><Name>hidden</Name></Sample><Sample Override="t"><Name>hidden</Name></Sample>)",
         "Override definitions must specify an existing definition to modify. Definition Sample definition "
         "'hidden' in file 'Definitions/rules.xml'"},
        {R"(<Sample><Label>nameless</Label></Sample>)", "Missing result for xpath: Name from node /Samples/Sample"},
    };
    int group = 110;
    for (const Case& c : cases) {
        // Each case gets its own group number, so a load covers only the table made for that case.
        SampleTable table("Samples", "Sample", "Name", "Definitions/rules.xml", group);
        // The broken entry sits between two valid ones, which shows exactly where the load
        // stopped.
        m_bundle.Write("Definitions/rules.xml", Entries(std::string("<Sample><Name>before</Name></Sample>") +
                                                        c.entries + "<Sample><Name>after</Name></Sample>"));
        m_bundle.Mount();
        EXPECT_EQ(ReleaseErrorText([&] { LoadDefinitionGroup(group); }), c.error);
        EXPECT_NE(table.Find("before"), nullptr) << "what was read before stays";
        EXPECT_EQ(table.Find("after"), nullptr) << "the load ends at the entry";
        ++group;
    }
}

TEST_F(DefinitionTableTest, ASecondLoadOfAGroupReplacesTheFirst)
{
    SampleTable table("Samples", "Sample", "Name", "Definitions/samples.xml", 105);
    SampleTable otherGroup("Samples", "Sample", "Name", "Definitions/other.xml", 106);
    m_bundle.Write("Definitions/other.xml", Entries("<Sample><Name>kept</Name></Sample>"));
    m_bundle.Write("Definitions/samples.xml", Entries(R"(
        <Sample Abstract="true"><Name>base</Name><Value>5</Value></Sample>
        <Sample><Name>a</Name><Template>base</Template><Tags><Tag>old</Tag></Tags></Sample>
        <Sample><Name>gone</Name></Sample>)"));
    Load(106);
    // Group 106 is loaded first and never again, so its table shows whether reloading group 105
    // touches other groups.
    Load(105);
    // Shares ownership of the entry, which keeps it alive after the reload below has replaced the
    // table's contents.
    std::shared_ptr<SampleDefinition> held = table.FindShared("a");

    m_bundle.Write("Definitions/samples.xml", Entries(R"(
        <Sample><Name>b</Name><Template>base</Template></Sample>
        <Sample><Name>a</Name><Value>2</Value><Tags><Tag>new</Tag></Tags></Sample>)"));
    // Drops the calls recorded by the first loads, so the check below sees only those of the
    // reload.
    g_postLoads.clear();
    Load(105);

    EXPECT_EQ(NamesOf(table), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(table.Get("a").value, 2);
    EXPECT_EQ(TagsOf(table.Get("a")), (std::vector<std::string>{"new"})) << "lists start over too";
    // "b" still names "base" as its template, but the new file no longer defines it, so the
    // default of 1 remains.
    EXPECT_EQ(table.Get("b").value, 1) << "the first load's abstract entry is gone as a template";
    EXPECT_EQ(table.FindForTemplate("base"), nullptr);
    EXPECT_EQ(table.FindIndex("gone"), -1);
    EXPECT_EQ(g_postLoads, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(NamesOf(otherGroup), (std::vector<std::string>{"kept"})) << "another group's table stays";
    EXPECT_EQ(TagsOf(*held), (std::vector<std::string>{"old"})) << "a shared definition outlives its table's load";
}

TEST_F(DefinitionTableTest, MissingOrBrokenFilesStopTheGroup)
{
    SampleTable table("Samples", "Sample", "Name", "Definitions/absent.xml", 120);
    m_bundle.Mount();
    EXPECT_EQ(ReleaseErrorText([] { LoadDefinitionGroup(120); }), "Could not read file Definitions/absent.xml");

    // A .dat file is reported with a different text from a missing .xml file, so both extensions
    // need their own check.
    SampleTable scrambled("Samples", "Sample", "Name", "Definitions/absent.dat", 121);
    EXPECT_EQ(ReleaseErrorText([] { LoadDefinitionGroup(121); }), "File missing in bundle: Definitions/absent.dat");
}

TEST_F(DefinitionTableTest, GroupsLoadEveryTableBeforeAnyPostLoad)
{
    SampleTable first("Samples", "Sample", "Name", "Definitions/first.xml", 130);
    // It shares group 130 but has no path, so loading the group must neither fail on it nor fill
    // it.
    SampleTable unlisted("Samples", "Sample", "Name", "", 130);
    // It names the same file as the table below but belongs to group 131, so it has to stay empty
    // when 130 is loaded.
    SampleTable otherGroup("Samples", "Sample", "Name", "Definitions/second.xml", 131);
    SampleTable second("Samples", "Sample", "Name", "Definitions/second.xml", 130);
    m_bundle.Write("Definitions/first.xml",
                   Entries("<Sample><Name>f1</Name></Sample><Sample><Name>f2</Name></Sample>"));
    m_bundle.Write("Definitions/second.xml", Entries("<Sample><Name>s1</Name></Sample>"));
    Load(130);

    // PostLoad runs table by table in the order the tables were constructed, and in file order
    // within each table.
    EXPECT_EQ(g_postLoads, (std::vector<std::string>{"f1", "f2", "s1"}));
    EXPECT_EQ(unlisted.GetCount(), 0u);
    EXPECT_EQ(otherGroup.GetCount(), 0u);

    size_t registered = 0;
    for (const DefinitionTableRecord& record : GetDefinitionTableRegistry()) {
        // Compares addresses, because the tables here all share the same root and element names.
        registered += record.table == &unlisted ? 1 : 0;
    }
    EXPECT_EQ(registered, 0u) << "a table without a file is never registered";
}

TEST_F(DefinitionTableTest, KeysCanBeAnyXPath)
{
    // The key is a path to a nested element, so the name does not have to be a direct child of the
    // entry.
    SampleTable table("Samples", "Sample", "Info/Id", "Definitions/paths.xml", 140);
    m_bundle.Write("Definitions/paths.xml", Entries(R"(<Sample><Info><Id>deep</Id></Info></Sample>)"));
    Load(140);
    EXPECT_NE(table.Find("deep"), nullptr);
}

// Reads every text the way the game's readers take texts: a child's text, a child's
// text that keeps the fallback when there is none, a nested child's text, a name list.
class TextDefinition : public DefinitionBase_AutoDecl<TextDefinition>
{
public:
    void Read(const pugi::xml_node& node) override
    {
        text = Xml::ReadChildString(node, "Text", text);
        kept = Xml::ReadChildTextString(node, "Kept", kept);
        // When Outer or Inner is missing, the lookup yields a null node whose child_value is an
        // empty string, so no check is needed.
        nested = Xml::Child(Xml::Child(node, "Outer"), "Inner").child_value();
        Xml::ReadNameList(node, tags, "Tags", "Tag");
    }

    // Joins the name and all texts into one line, so a single comparison covers every field and a
    // failure prints them together.
    std::string Describe() const
    {
        std::string out = std::string(GetName().c_str()) + "|" + text + "|" + kept + "|" + nested;
        for (const mapped_const_string_ref& tag : tags) {
            out += "|" + std::string(tag.c_str());
        }
        return out;
    }

    // These two defaults show which rule applied: an empty child clears the first text but leaves
    // the second at its fallback.
    std::string text = "none";
    std::string kept = "fallback";
    std::string nested;
    std::vector<mapped_const_string_ref> tags;
};

// The loader parses its files its own way (an element's text may live in the element);
// every reader sees exactly what a default parse of the same text shows it.
TEST_F(DefinitionTableTest, FilesReadAsADefaultParseOfTheSameTextReads)
{
    // Each entry covers one way text can be stored: plain, empty, CDATA, mixed with elements,
    // split by a comment, escaped, or with leading line breaks.
    const std::string text = Entries(R"(
        <Sample><Name>plain</Name><Text>a b</Text><Kept>k</Kept><Outer><Inner>in</Inner></Outer></Sample>
        <Sample><Name>empty</Name><Text/><Kept></Kept><Outer><Inner/></Outer><Tags><Tag/><Tag>t</Tag></Tags></Sample>
        <Sample><Name>cdata</Name><Text><![CDATA[<raw>]]></Text><Kept><![CDATA[c]]>tail</Kept></Sample>
        <Sample><Name>mixed</Name><Text>lead<b/>trail</Text><Kept><b/>after</Kept></Sample>
        <Sample><Name>commented</Name><Text><!-- note -->after</Text><Kept>x<!-- note -->y</Kept></Sample>
        <Sample><Name>escaped</Name><Text>&lt;&amp;&#65;</Text><Tags><Tag> sp </Tag></Tags></Sample>
        <Sample><Name>
            spaced</Name><Text>
            line</Text></Sample>)");
    DefinitionTable<TextDefinition> table("Samples", "Sample", "Name", "Definitions/texts.xml", 160);
    m_bundle.Write("Definitions/texts.xml", text);
    Load(160);

    // The empty path keeps this table out of the group load. It is filled by hand below from a
    // document parsed with the default options.
    DefinitionTable<TextDefinition> expected("Samples", "Sample", "Name", "", 0);
    // Parsing in place rewrites the buffer, and the document keeps pointing into it. The copy is
    // therefore declared before the document and outlives it.
    std::string copy = text;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer_inplace(copy.data(), copy.size()));
    LoadDefinitionEntries(expected, document.document_element(), "texts.xml");

    ASSERT_EQ(table.GetCount(), expected.GetCount());
    for (size_t i = 0; i < table.GetCount(); ++i) {
        EXPECT_EQ(table.GetAt(i).Describe(), expected.GetAt(i).Describe());
    }
    // Only the first piece of text counts, so "trail" after the inner element is not part of the
    // value.
    EXPECT_EQ(table.Get("mixed").text, "lead");
    EXPECT_EQ(table.Get("empty").kept, "fallback");
}

TEST_F(DefinitionTableTest, OnlyALowerCaseDatExtensionIsScrambled)
{
    const std::string plain = Entries("<Sample><Name>plain</Name><Value>4</Value></Sample>");
    std::string scrambled = Entries("<Sample><Name>hidden</Name><Value>6</Value></Sample>");
    // The file name is an input of the scrambling, so it must match the name the file is stored
    // under, without its folder.
    ScrambleDefinitionBytes(reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size(), "secret.dat");
    // Written as plain text: with the extension in upper case the loader must not descramble it.
    m_bundle.Write("Definitions/upper.DAT", plain);
    m_bundle.Write("Definitions/secret.dat", scrambled);

    SampleTable upper("Samples", "Sample", "Name", "Definitions/upper.DAT", 150);
    SampleTable secret("Samples", "Sample", "Name", "Definitions/secret.dat", 150);
    Load(150);
    EXPECT_EQ(upper.Get("plain").value, 4);
    EXPECT_EQ(secret.Get("hidden").value, 6);
}

TEST(DefinitionScramble, ReadsWhatTheContentScriptWrote)
{
    const std::filesystem::path root = test::SourceDir();
    const std::string source = test::ReadFileBytes(root / "Tools" / "Content" / "achievements.xml");
    std::string scrambled = test::ReadFileBytes(root / "Resources" / "Bundle" / "Definitions" / "achievements.dat");
    ASSERT_FALSE(source.empty());
    // Scrambling works byte for byte and does not change the length, so differing sizes already
    // mean that the two files do not belong together.
    ASSERT_EQ(scrambled.size(), source.size());
    // Without this check, a file stored unscrambled would go unnoticed until the comparison below.
    EXPECT_NE(scrambled, source);

    // The same function scrambles and descrambles: applying it with the same file name restores
    // the source.
    ScrambleDefinitionBytes(reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size(), "achievements.dat");
    EXPECT_EQ(scrambled, source);

    // Through the loader: both tables of the file find their entries.
    test::TempBundle::MountFolder(root / "Resources", test::FreshTempDir("DefinitionScrambleUser"));
    // Two tables read the same file and differ only in their element name, so each picks its own
    // entries and skips those of the other.
    SampleTable counters("AchievementDefinitions", "Counter", "Name", "Definitions/achievements.dat", 160);
    SampleTable achievements("AchievementDefinitions", "Achievement", "Name", "Definitions/achievements.dat", 160);
    LoadDefinitionGroup(160);
    EXPECT_NE(counters.Find("cntr_hat_collect_1"), nullptr);
    EXPECT_NE(achievements.Find("ach_first_hat"), nullptr);
}

} // namespace
} // namespace zov
