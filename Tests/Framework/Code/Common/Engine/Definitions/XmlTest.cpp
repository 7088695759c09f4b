/*
 * Covers the XML layer from bytes to typed values: loading bundle files or raw bytes into a
 * document, required and optional readers over its nodes, and the scoped child index. Error texts
 * are compared in full, so their wording, node paths and character offsets are part of what
 * callers may rely on. The file tests share a fixture that writes its files before mounting them,
 * and the reader tests share one parsed element with deliberately untidy values.
 */
#include "Assert.h"
#include "FileHandler.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ReleaseErrorText;

// Copies the characters without a terminating zero, so the length has to travel separately to
// whoever parses the bytes.
SharedByteArray BytesOf(const std::string& text)
{
    SharedByteArray bytes(new uint8_t[text.size()]);
    std::memcpy(bytes.get(), text.data(), text.size());
    return bytes;
}

// Provides one well-formed, one zero-byte and one malformed file. gtest builds a new fixture
// object for each test, so every test writes and mounts its own bundle.
class XmlFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle.Write("Data/good.xml", "<Root><Item Name=\"a\">text</Item></Root>");
        m_bundle.Write("Data/empty.xml", "");
        m_bundle.Write("Data/broken.xml", "<Root><Item></Root>");
        m_bundle.Mount();
    }

    test::TempBundle m_bundle{"XmlFileTest"};
};

TEST_F(XmlFileTest, LoadKeepsTheTreeValidForTheDocumentsLifetime)
{
    auto document = std::make_unique<Xml::FileInputDocument>("Data/good.xml", FileHandler::Bundle);
    EXPECT_TRUE(document->IsLoaded());
    // A pugixml node is a handle into the document's tree, not a copy, so it must not be used
    // after the document is gone.
    const pugi::xml_node root = document->GetRoot();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.name(), "Root");
    // Texts live in the document's own bytes: they stay readable after other loads.
    Xml::FileInputDocument other("Data/good.xml", FileHandler::Bundle);
    EXPECT_STREQ(root.child("Item").attribute("Name").value(), "a");
    EXPECT_STREQ(root.child("Item").child_value(), "text");
}

TEST_F(XmlFileTest, MissingAndEmptyFilesAreTheSameReadError)
{
    for (const char* path : {"Data/missing.xml", "Data/empty.xml"}) {
        // A new document for each path keeps the state left by one failed load out of the next
        // check.
        Xml::FileInputDocument document;
        EXPECT_EQ(ReleaseErrorText([&] { document.Load(path, FileHandler::Bundle); }),
                  std::string("Could not read file ") + path);
        EXPECT_FALSE(document.IsLoaded());
        EXPECT_FALSE(document.GetRoot());
        EXPECT_FALSE(document.TryLoad(path, FileHandler::Bundle)) << path;
    }
}

TEST_F(XmlFileTest, MalformedTextNamesTheParsersReasonAndOffsetAndCountsAsRead)
{
    Xml::FileInputDocument document;
    // Offset 14 is the "R" of the closing tag: "<Root>" fills 0 to 5, "<Item>" 6 to 11, and "</"
    // 12 and 13.
    EXPECT_EQ(ReleaseErrorText([&] { document.Load("Data/broken.xml", FileHandler::Bundle); }),
              "Could not parse 'Data/broken.xml': Start-end tags mismatch (around char 14)");
    // IsLoaded only tells that the bytes were read. A caller that needs a usable tree has to test
    // GetRoot.
    EXPECT_TRUE(document.IsLoaded());
    EXPECT_FALSE(document.GetRoot());

    // TryLoad ends in the same state as Load but reports the parse failure by its return value.
    Xml::FileInputDocument quiet;
    EXPECT_FALSE(quiet.TryLoad("Data/broken.xml", FileHandler::Bundle));
    EXPECT_TRUE(quiet.IsLoaded());
    EXPECT_FALSE(quiet.GetRoot());
}

TEST_F(XmlFileTest, AFailedReloadLeavesNoRootIntoTheOldTree)
{
    // One document goes through good, malformed and missing input in turn. Each failure must drop
    // the earlier tree, or a caller ignoring the result would go on reading old data.
    Xml::FileInputDocument document;
    ASSERT_TRUE(document.TryLoad("Data/good.xml", FileHandler::Bundle));
    EXPECT_FALSE(document.TryLoad("Data/broken.xml", FileHandler::Bundle));
    EXPECT_FALSE(document.GetRoot());
    EXPECT_FALSE(document.TryLoad("Data/missing.xml", FileHandler::Bundle));
    EXPECT_FALSE(document.GetRoot());
    EXPECT_FALSE(document.IsLoaded());
}

TEST(ParseXmlData, ParsesOnlyTheGivenLengthAndReportsFailures)
{
    const std::string text = "<A><B>1</B></A></Unopened>";
    Xml::FileInputDocument document;
    // The first 15 characters are exactly "<A><B>1</B></A>". The stray closing tag after them must
    // stay unseen, although it is in the buffer.
    ParseXmlData(document, BytesOf(text), 15);
    // Parsing from memory yields a root without setting the loaded flag, so the flag can't be used
    // to judge this path.
    EXPECT_FALSE(document.IsLoaded());
    ASSERT_TRUE(document.GetRoot());
    EXPECT_STREQ(document.GetRoot().child("B").child_value(), "1");

    Xml::FileInputDocument broken;
    // With the full length the stray tag is reached: "</" sits at 15 and 16, so the mismatch is
    // reported at 17.
    EXPECT_EQ(ReleaseErrorText([&] { ParseXmlData(broken, BytesOf(text), text.size()); }),
              "Could not parse xml data: Start-end tags mismatch (around char 17)");
    // A null buffer of length zero gives an ordinary parse error.
    EXPECT_EQ(ReleaseErrorText([&] { ParseXmlData(broken, nullptr, 0); }),
              "Could not parse xml data: No document element found (around char 0)");
}

// The values carry leading blanks, trailing letters, a doubled sign and empty text, so the tests
// show how lenient each reader is. A failed parse is fatal in SetUp, and gtest then skips the test
// body.
class XmlNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_document.load_string(R"(
            <ActorDefinitions>
              <Actor Flag="t" Count=" 12abc" Speed="2.5e1x" Empty="">
                <Yes>  True</Yes><No>yes</No><One>1</One><Blank></Blank>
                <Int> -7 px</Int><Float>+-1.5</Float><Word>abc</Word>
              </Actor>
            </ActorDefinitions>)"));
        m_actor = m_document.document_element().child("Actor");
    }

    // Owns the tree that m_actor points into.
    pugi::xml_document m_document;
    pugi::xml_node m_actor;
};

TEST_F(XmlNodeTest, RequiredLookupsThrowTheDataErrorNamingTheFullPath)
{
    // The lookup returns the node as it stands; its text is not trimmed.
    EXPECT_STREQ(Xml::RequireChild(m_actor, "Int").child_value(), " -7 px");
    EXPECT_STREQ(Xml::RequireAttribute(m_actor, "Flag").value(), "t");
    // Number parsing stops at the first character that doesn't fit: "2.5e1x" reads as 25.
    EXPECT_FLOAT_EQ(Xml::RequireAttributeFloat(m_actor, "Speed"), 25.0f);

    EXPECT_EQ(ReleaseErrorText([&] { Xml::RequireChild(m_actor, "Name"); }),
              "Missing node: /ActorDefinitions/Actor/Name");
    EXPECT_EQ(ReleaseErrorText([&] { Xml::RequireAttribute(m_actor, "Action"); }),
              "Missing attribute: /ActorDefinitions/Actor/@Action");
    EXPECT_EQ(ReleaseErrorText([&] { Xml::RequireAttributeFloat(m_actor, "Health"); }),
              "Missing attribute: /ActorDefinitions/Actor/@Health");
    // The XPath is evaluated relative to the given node, and the message names both the expression
    // and that node.
    EXPECT_EQ(ReleaseErrorText([&] { Xml::SelectRequired(m_actor, "Stats/@Max"); }),
              "Missing result for xpath: Stats/@Max from node /ActorDefinitions/Actor");
    // The std::string on the right makes this compare characters; two C strings would be compared
    // by pointer.
    EXPECT_EQ(Xml::SelectRequired(m_actor, "@Count").attribute().value(), std::string(" 12abc"));
    // Loaders that catch the standard run-time error see every one of them.
    EXPECT_THROW(Xml::RequireChild(m_actor, "Name"), std::runtime_error);
}

TEST_F(XmlNodeTest, ScalarReadersParseWhatIsPresentAndKeepTheDefaultOtherwise)
{
    // Leading blanks and case don't matter: "  True" is true, as are "1" and the attribute "t",
    // while "yes" reads as false.
    EXPECT_TRUE(Xml::ReadChildBool(m_actor, "Yes", false));
    EXPECT_TRUE(Xml::ReadChildBool(m_actor, "One", false));
    EXPECT_FALSE(Xml::ReadChildBool(m_actor, "No", true));
    EXPECT_FALSE(Xml::ReadChildBool(m_actor, "Blank", true)) << "present but empty reads false";
    EXPECT_TRUE(Xml::ReadChildBool(m_actor, "Absent", true));

    // The default stands in for an absent child only. " -7 px" gives -7, but "abc" and an empty
    // element give 0 rather than 5.
    EXPECT_EQ(Xml::ReadChildInt(m_actor, "Int", 5), -7);
    EXPECT_EQ(Xml::ReadChildInt(m_actor, "Word", 5), 0);
    EXPECT_EQ(Xml::ReadChildInt(m_actor, "Blank", 5), 0);
    EXPECT_EQ(Xml::ReadChildInt(m_actor, "Absent", 5), 5);
    // A plus sign ahead of the minus is skipped, so "+-1.5" reads as -1.5.
    EXPECT_FLOAT_EQ(Xml::ReadChildFloat(m_actor, "Float", 3.0f), -1.5f);
    EXPECT_FLOAT_EQ(Xml::ReadChildFloat(m_actor, "Absent", 3.0f), 3.0f);

    EXPECT_TRUE(Xml::ReadAttributeBool(m_actor, "Flag", false));
    EXPECT_FALSE(Xml::ReadAttributeBool(m_actor, "Empty", true));
    EXPECT_EQ(Xml::ReadAttributeInt(m_actor, "Count", 0), 12);
    EXPECT_FLOAT_EQ(Xml::ReadAttributeFloat(m_actor, "Speed", 0.0f), 25.0f);
    EXPECT_EQ(Xml::ReadAttributeInt(m_actor, "Absent", 9), 9);

    std::string text = "old";
    Xml::ReadAttributeString(text, m_actor, "Count", "dflt");
    EXPECT_EQ(text, " 12abc");
    // An absent attribute overwrites the target with the default instead of leaving the previous
    // text in it.
    Xml::ReadAttributeString(text, m_actor, "Absent", "dflt");
    EXPECT_EQ(text, "dflt");

    // A null node acts like one that lacks the child or attribute, so chained lookups need no
    // check in between.
    const pugi::xml_node none;
    EXPECT_FLOAT_EQ(Xml::ReadAttributeFloat(none, "Speed", 4.0f), 4.0f);
    EXPECT_EQ(Xml::ReadChildInt(none, "Int", 4), 4);
    EXPECT_TRUE(Xml::ReadChildBool(none, "Yes", true));
}

// Inside an index scope the answers must be exactly node.child's: every present name
// found (the first of repeated ones), every absent one null, other nodes untouched,
// and the outer scope back after a nested one ends.
TEST(XmlChildIndex, AnswersExactlyAsAPlainChildLookup)
{
    // The entry mixes a text node, a repeated name, a nested child and 40 fields numbered 0, 7, 14
    // up to 273.
    std::string xml = "<Entry>text<Dup>1</Dup><Dup>2</Dup><Inner><Deep/></Inner>";
    std::vector<std::string> present;
    for (int i = 0; i < 40; ++i) {
        present.push_back("Field" + std::to_string(i * 7));
        xml += "<" + present.back() + "/>";
    }
    xml += "</Entry>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    const pugi::xml_node entry = document.first_child();
    const pugi::xml_node inner = entry.child("Inner");

    // From here to the end of the test, lookups on entry run inside the index scope; entry.child
    // remains the plain reference answer.
    const Xml::ScopedChildIndex index(entry);
    for (const std::string& name : present) {
        // Node equality means the same node in the tree, so finding another element of equal name
        // would fail.
        EXPECT_EQ(Xml::Child(entry, name.c_str()), entry.child(name.c_str())) << name;
        EXPECT_TRUE(Xml::Child(entry, name.c_str())) << name;
    }
    // Of these 400 names 40 exist and 360 don't, which tests hits and misses side by side.
    for (int i = 0; i < 400; ++i) {
        const std::string name = "Field" + std::to_string(i);
        EXPECT_EQ(Xml::Child(entry, name.c_str()), entry.child(name.c_str())) << name;
    }
    EXPECT_EQ(Xml::Child(entry, "Dup").text().as_int(), 1);
    EXPECT_FALSE(Xml::Child(entry, "Deep")) << "only direct children";
    // The nameless text node must not match an empty name.
    EXPECT_FALSE(Xml::Child(entry, ""));
    {
        // The braces end the nested scope before the checks that follow, which rely on the outer
        // one working again.
        const Xml::ScopedChildIndex nested(inner);
        EXPECT_TRUE(Xml::Child(inner, "Deep"));
        EXPECT_TRUE(Xml::Child(entry, "Inner")) << "a node outside the scope reads plainly";
    }
    EXPECT_TRUE(Xml::Child(entry, "Inner"));
    EXPECT_EQ(Xml::ReadChildInt(entry, "Dup", 9), 1);
    EXPECT_EQ(Xml::ReadChildInt(entry, "Absent", 9), 9);
    EXPECT_FALSE(Xml::Child(pugi::xml_node(), "Dup"));
}

} // namespace
} // namespace zov
