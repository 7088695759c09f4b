/*
 * Feeds the file index with listings of loose files and packs built in memory, then asks what each
 * path resolves to. PackOf turns names and contents into pack bytes, Add hands a listing to the
 * directory with callbacks that give disk paths and open packs, and Where and Matching turn
 * lookups and searches into strings that compare easily. Loose files are never opened, so their
 * disk paths need not exist. Where a test adds two listings to one directory, their order is part
 * of what it checks.
 */
#include "FileDirectory.h"
#include "ZipFileSourceMemory.h"

#include "LogCapture.h"
#include "ZipPackBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ZipPackBuilder;

std::shared_ptr<ZipFileSource> MemorySource(const std::string& label, const std::string& bytes)
{
    SharedByteArray block(new uint8_t[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return std::make_shared<ZipFileSourceMemory>(label, block, bytes.size());
}

// The map hands names over in byte order, whatever order the test writes them in, and that becomes
// the order of adding to the pack. Contents of even length are deflated and the others stored, so
// "root" (4 bytes) is compressed and "png" (3 bytes) is not.
std::string PackOf(const std::map<std::string, std::string>& files)
{
    ZipPackBuilder builder;
    for (const auto& [name, data] : files) {
        builder.Add(name, data, data.size() % 2 == 0);
    }
    return builder.Build();
}

// A listing whose packs live in memory: packs maps a pack's relative path to its bytes.
struct Listing
{
    std::vector<std::string> files;
    std::map<std::string, std::string> packs;
    std::string diskFolder;
};

// The first callback gives the disk path of a loose file, the second opens a pack. A pack that is
// listed but has no bytes in packs yields null, like one that cannot be opened. The check inside
// shows that the origin given here arrives with each pack.
void Add(FileDirectory& directory, const Listing& listing, uint32_t origin = 0)
{
    directory.AddFiles(
        listing.files, [&](std::string_view path) { return listing.diskFolder + "/" + std::string(path); },
        [&](std::string_view path, uint32_t packOrigin) -> std::shared_ptr<ZipFileSource> {
            EXPECT_EQ(packOrigin, origin);
            const auto found = listing.packs.find(std::string(path));
            return found == listing.packs.end() ? nullptr : MemorySource(found->first, found->second);
        },
        origin);
}

// What a read of the path would give: "disk:<source>" for a loose file,
// "zip:<content>" for a pack entry, "none" when the path is not indexed.
std::string Where(const FileDirectory& directory, std::string_view path)
{
    const FileEntry* entry = directory.FindFile(path);
    if (entry == nullptr) {
        return "none";
    }
    // sourcePath tells the two kinds of entry apart: it is set for a loose file and empty for a
    // pack entry, which is read through the pack that owns it.
    if (!entry->sourcePath.empty()) {
        return (entry->zCompressed ? "zdisk:" : "disk:") + entry->sourcePath;
    }
    SharedByteArray bytes;
    if (entry->zip.owner == nullptr || !entry->zip.owner->ReadEntry(entry->zip, bytes)) {
        return "unreadable";
    }
    return "zip:" + std::string(reinterpret_cast<const char*>(bytes.get()), entry->zip.uncompressedSize);
}

std::vector<std::string> Matching(const FileDirectory& directory, std::string_view folder, const char* pattern,
                                  bool recursive)
{
    std::vector<std::string> out;
    directory.GetMatching(folder, pattern, recursive, out);
    return out;
}

// A name with an empty, "." or ".." part would make a folder its own
// sub-folder ("a//b.png" lists "a/" under "a"), and a recursive search would
// never end: such entries are skipped, each with a logged error, and the rest
// of the pack is mounted.
TEST(FileDirectory, PackEntriesWithEmptyOrDotPartsAreSkipped)
{
    // Either slash separates parts, so a doubled or leading backslash is refused just like a
    // doubled or leading /.
    const char* refused[] = {"a//b.png", "a\\\\b", "./x", "../x", "a/./c", "a/../c",
                             "/abs",     "\\lead", "a/.", "..",   "."};
    // A single backslash inside a name is accepted and kept: the listing below shows a\single.png
    // unchanged.
    std::map<std::string, std::string> files{{"a/ok.png", "ok"}, {"a\\single.png", "kept"}};
    for (const char* name : refused) {
        files[name] = "refused";
    }
    FileDirectory directory;
    Listing bundle;
    // The same bytes are mounted twice, since a pack's entries appear below the folder that holds
    // the pack: once under Packs/ and once at the root.
    bundle.files = {"Packs/p.brelk", "p.brelk"};
    bundle.packs["Packs/p.brelk"] = PackOf(files);
    bundle.packs["p.brelk"] = PackOf(files);
    {
        test::LogCapture log;
        Add(directory, bundle);
        // Eleven names refused in each of two packs make 22 lines, and nothing else may be logged.
        EXPECT_EQ(log.m_lines.size(), 2 * std::size(refused));
    }
    EXPECT_EQ(Matching(directory, "", "*", true),
              (std::vector<std::string>{"Packs/a/ok.png", "Packs/a\\single.png", "a/ok.png", "a\\single.png"}));
    for (const char* name : refused) {
        EXPECT_EQ(Where(directory, name), "none") << name;
        EXPECT_EQ(Where(directory, std::string("Packs/") + name), "none") << name;
    }
    EXPECT_EQ(Where(directory, "a/ok.png"), "zip:ok");

    // Loose names are held to the same rule.
    directory.AddFile("Data//x.xml", "/d/x.xml", false);
    directory.AddFile("Data/./x.xml", "/d/x.xml", false);
    EXPECT_EQ(Where(directory, "Data//x.xml"), "none");
    // A refused name must not leave its parent folder behind as an empty record.
    EXPECT_EQ(directory.FindFolder("Data"), nullptr);
}

TEST(FileDirectory, IndexesLooseFilesZFilesAndPackEntries)
{
    FileDirectory directory;
    Listing bundle;
    bundle.diskFolder = "/b";
    bundle.files = {"Data/x.xml.z", "Packs/p.brelk", "a.txt", "Data/y.xml", "top.brelk"};
    // Inside a pack nothing is unwrapped: a nested pack is an ordinary entry and a .z name keeps
    // its suffix, while the loose Data/x.xml.z is indexed without it.
    bundle.packs["Packs/p.brelk"] =
        PackOf({{"a/b.png", "png"}, {"a/", ""}, {"inner.brelk", "nested"}, {"Data/c.xml.z", "not decoded"}});
    bundle.packs["top.brelk"] = PackOf({{"Root/r.txt", "root"}});
    Add(directory, bundle);

    EXPECT_EQ(Where(directory, "Data/x.xml"), "zdisk:/b/Data/x.xml.z");
    EXPECT_EQ(Where(directory, "Data/x.xml.z"), "none");
    EXPECT_EQ(Where(directory, "Packs/p.brelk"), "none");
    EXPECT_EQ(Where(directory, "Packs/a/b.png"), "zip:png");
    EXPECT_EQ(Where(directory, "Packs/inner.brelk"), "zip:nested");
    EXPECT_EQ(Where(directory, "Packs/Data/c.xml.z"), "zip:not decoded");
    EXPECT_EQ(Where(directory, "Packs/Data/c.xml"), "none");
    EXPECT_EQ(Where(directory, "Root/r.txt"), "zip:root");
    EXPECT_EQ(Where(directory, "Packs/a/"), "none") << "folder entries are not files";
    EXPECT_EQ(Where(directory, "Packs/a"), "none");
    // Loose files give Data/x.xml, a.txt and Data/y.xml; the pack in Packs gives three, as its a/
    // entry is no file; top.brelk gives one: 3 + 3 + 1 = 7. The packs themselves are not counted.
    EXPECT_EQ(directory.GetFileCount(), 7u);

    EXPECT_EQ(Matching(directory, "Packs/a", "*", false), std::vector<std::string>{"Packs/a/b.png"});
    EXPECT_NE(directory.FindFolder("Packs/a"), nullptr);
    EXPECT_EQ(directory.FindFolder("Packs/a/b.png"), nullptr);
}

// A loose file beats a pack entry whichever came first, and between two of the same kind the later
// wins: Data/c.xml is in p, q and x, so x supplies it.
TEST(FileDirectory, LooseFilesWinOverPackEntriesAndLaterOverEarlier)
{
    Listing bundle;
    bundle.diskFolder = "/bundle";
    bundle.files = {"Data/a.xml", "Data/z.xml.z", "Data/z.xml", "p.brelk", "q.brelk"};
    bundle.packs["p.brelk"] = PackOf({{"Data/b.xml", "bundle pack p"}, {"Data/c.xml", "bundle pack p"}});
    bundle.packs["q.brelk"] = PackOf({{"Data/c.xml", "bundle pack q"}});
    Listing extra;
    extra.diskFolder = "/dlc/Extra";
    extra.files = {"Data/b.xml", "Data/d.xml", "x.brelk"};
    extra.packs["x.brelk"] =
        PackOf({{"Data/a.xml", "content pack"}, {"Data/c.xml", "content pack x"}, {"Data/e.xml", "content pack"}});

    FileDirectory directory;
    Add(directory, bundle);
    Add(directory, extra, 1);

    const struct
    {
        const char* path;
        const char* expected;
        const char* rule;
    } cases[] = {
        {"Data/a.xml", "disk:/bundle/Data/a.xml", "a loose bundle file beats a content pack added later"},
        {"Data/b.xml", "disk:/dlc/Extra/Data/b.xml", "a loose content file beats a bundle pack added earlier"},
        {"Data/c.xml", "zip:content pack x", "among packs, the one mounted last wins"},
        {"Data/d.xml", "disk:/dlc/Extra/Data/d.xml", "only in the content folder"},
        {"Data/e.xml", "zip:content pack", "only in a content pack"},
        {"Data/z.xml", "disk:/bundle/Data/z.xml", "within a list, the later of a plain and a .z file wins"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Where(directory, c.path), c.expected) << c.rule;
    }

    // Each path is listed once, at its first place.
    EXPECT_EQ(
        Matching(directory, "Data", "*.xml", false),
        (std::vector<std::string>{"Data/a.xml", "Data/z.xml", "Data/b.xml", "Data/c.xml", "Data/d.xml", "Data/e.xml"}));
}

TEST(FileDirectory, DamagedPackKeepsTheOlderVersions)
{
    Listing bundle;
    bundle.diskFolder = "/bundle";
    bundle.files = {"Data/a.xml", "ok.brelk"};
    bundle.packs["ok.brelk"] = PackOf({{"Data/b.xml", "from ok"}});
    Listing extra;
    extra.diskFolder = "/dlc/Extra";
    extra.files = {"bad.brelk", "missing.brelk"};
    ZipPackBuilder damaged;
    damaged.Add("Data/b.xml", "from bad", false);
    damaged.Add("Data/new.xml", "from bad", false);
    // One encrypted entry makes the directory turn down the whole pack, so the two plain entries
    // before it must leave no trace either. The other listed pack, missing.brelk, has no bytes and
    // fails to open.
    damaged.Add("Data/secret.xml", "encrypted", false).flags = 1;
    extra.packs["bad.brelk"] = damaged.Build();

    FileDirectory directory;
    Add(directory, bundle);
    Add(directory, extra, 2);
    EXPECT_EQ(Where(directory, "Data/b.xml"), "zip:from ok");
    EXPECT_EQ(Where(directory, "Data/new.xml"), "none");
    EXPECT_EQ(Matching(directory, "", "*", true), (std::vector<std::string>{"Data/a.xml", "Data/b.xml"}));
}

TEST(FileDirectory, MatchingWalksFoldersInFirstAddedOrder)
{
    FileDirectory directory;
    for (const char* path : {"UI/b.png", "UI/Icons/x.png", "UI/a.png", "UI/Icons/Small/s.png", "UI/c.txt",
                             "UI/Icons.png", "UI/b.png", "Other/o.png"}) {
        directory.AddFile(path, std::string("/d/") + path, false);
    }

    // The walk enters a sub-folder at the point where that was first added: Icons arrived between
    // b.png and a.png, so its whole subtree is listed there. The second UI/b.png gets no second
    // place.
    EXPECT_EQ(
        Matching(directory, "UI", "*.png", true),
        (std::vector<std::string>{"UI/b.png", "UI/Icons/x.png", "UI/Icons/Small/s.png", "UI/a.png", "UI/Icons.png"}));
    EXPECT_EQ(Matching(directory, "UI/", "*.png", false),
              (std::vector<std::string>{"UI/b.png", "UI/a.png", "UI/Icons.png"}));
    EXPECT_EQ(Matching(directory, "UI", "Icons*", false), std::vector<std::string>{"UI/Icons.png"})
        << "a sub-folder is never a match";
    EXPECT_EQ(Matching(directory, "UI", "?.png", true),
              (std::vector<std::string>{"UI/b.png", "UI/Icons/x.png", "UI/Icons/Small/s.png", "UI/a.png"}));
    // The root holds just the folders UI and Other, so a search that stays at the top finds
    // nothing.
    EXPECT_EQ(Matching(directory, "", "*", false), std::vector<std::string>{});
    // The pattern is compared with the file name alone, so o* finds o.png below Other.
    EXPECT_EQ(Matching(directory, "", "o*", true), std::vector<std::string>{"Other/o.png"});
    EXPECT_TRUE(Matching(directory, "Missing", "*", true).empty());
    EXPECT_TRUE(Matching(directory, "UI/Ic", "*", true).empty());

    std::vector<std::string> folders;
    directory.GetFolders("UI", folders);
    EXPECT_EQ(folders, std::vector<std::string>{"UI/Icons"});
    folders.clear();
    directory.GetFolders("", folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"UI", "Other"}));

    const DirRecord* root = directory.FindFolder("");
    ASSERT_NE(root, nullptr);
    // Files and IsFolders run in parallel, one flag for each name, so their sizes must agree.
    EXPECT_EQ(root->Files.size(), root->IsFolders.size());
    EXPECT_EQ(directory.FindFolder("UI/"), directory.FindFolder("UI"));
    EXPECT_EQ(directory.FindFolder("UI//"), nullptr) << "only one trailing separator is ignored";
}

TEST(FileDirectory, FolderEntriesFromOutsideAreCopied)
{
    FileDirectory directory;
    {
        std::string folder = "Made/Up";
        std::string child = "Made/Up/file.txt";
        directory.AddFolderEntry(folder, child, false);
        directory.AddToParentFolder(std::string("Made/Other.txt"));
        // Overwriting the characters at the same length, then letting the strings die, would spoil
        // the listing if the directory had kept views of them. The path given to AddToParentFolder
        // was a temporary that is already gone.
        folder.assign(folder.size(), '#');
        child.assign(child.size(), '#');
    }
    EXPECT_EQ(Matching(directory, "Made", "*", true), (std::vector<std::string>{"Made/Up/file.txt", "Made/Other.txt"}));
    EXPECT_EQ(directory.FindFile("Made/Up/file.txt"), nullptr) << "a listing entry is not a readable file";
}

} // namespace
} // namespace zov
