/*
 * Gives SearchConnStr many forms of Config.inc and checks whether it finds a connection string,
 * the exact text it returns and the secrets it lists. The declaration rules run on a file system
 * in memory. File kinds and the size limit need real files in a temporary folder, and a read
 * failure comes from a file system that overrides two operations. The closing tests call the text
 * helpers directly, which shows the splitting and joining behaviour that the declaration rows also
 * display.
 */
#include "database/ConnStrSearcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "interpreter/DiskFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"
#include "support/CasePrint.h"
#include "support/TempDir.h"

namespace {

// Ends where the path begins; the rows add the path and then "; ", with the password part behind
// it if there is one.
constexpr const char* kJet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
// Starts with {file} because the test expands that to "File ( " and the path, leaving the closing
// bracket to the row.
constexpr const char* kNoDecl = "{file} ) does not contain STR_DB_PATH or STR_CONNECTION_STRING";

struct SearchCase {
  const char* name;
  const char* config;     // content of Config.inc; nullptr: no such file
  bool found;
  std::string expected;   // {root}: the root folder; {file}: "File ( " + the Config.inc path
  // Added to the root given to the search but not to the folder the file is put in; one row uses
  // it for a root that ends with a backslash.
  const char* rootSuffix = "";
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name << ": Config.inc " << CaseText(c.config) << (c.found ? ", found" : ", not found")
      << ", expected " << CaseText(c.expected) << ", root suffix " << CaseText(c.rootSuffix);
}

// Every declaration rule of Config.inc, one row each.
const SearchCase kCases[] = {
    {"MissingFile", nullptr, false, "{file} ) does not exist."},
    {"EmptyFile", "", false, kNoDecl},
    {"ConnectionString", "Const STR_CONNECTION_STRING = \"DSN=shop\"\r\n", true, "DSN=shop"},
    {"DbPathWithDrive", "Const STR_DB_PATH = \"C:\\Shop\\shop.mdb\"\r\n", true,
     std::string(kJet) + "C:\\Shop\\shop.mdb; "},
    {"DbPathAndPassword",
     "Const STR_DB_PATH = \"C:\\Shop\\shop.mdb\"\r\nConst STR_DB_PASSWORD = \"pw\"\r\n", true,
     std::string(kJet) + "C:\\Shop\\shop.mdb; Jet OLEDB:Database Password=\"pw\"; "},
    {"BlanksAndTabsBeforeConst", " \t Const STR_DB_PATH = \"Z:\\a.mdb\"", true,
     std::string(kJet) + "Z:\\a.mdb; "},
    {"PublicConstIgnored", "Public Const STR_DB_PATH = \"Z:\\a.mdb\"", false, kNoDecl},
    {"PrivateConstIgnored", "Private Const STR_DB_PATH = \"Z:\\a.mdb\"", false, kNoDecl},
    {"CommentedOutIgnored", "' Const STR_DB_PATH = \"Z:\\a.mdb\"", false, kNoDecl},
    {"LowerCaseConstIgnored", "const STR_DB_PATH = \"Z:\\a.mdb\"", false, kNoDecl},
    {"UpperCaseConstIgnored", "CONST STR_DB_PATH = \"Z:\\a.mdb\"", false, kNoDecl},
    {"LowerCaseNameIgnored", "Const str_db_path = \"Z:\\a.mdb\"", false, kNoDecl},
    {"TypeClauseIgnored", "Const STR_DB_PATH As String = \"Z:\\a.mdb\"", false, kNoDecl},
    {"NoEqualsIgnored", "Const STR_DB_PATH \"Z:\\a.mdb\"", false, kNoDecl},
    {"BlanksInsideNameRemoved", "Const STR_DB _PATH\t= \"Z:\\a.mdb\"", true,
     std::string(kJet) + "Z:\\a.mdb; "},
    {"ConstRightBeforeName", "ConstSTR_DB_PATH=\"Z:\\a.mdb\"", true,
     std::string(kJet) + "Z:\\a.mdb; "},
    {"PiecesJoinedWithAmpersand", "Const STR_DB_PATH = \"Z:\\Shop\\\" & \"shop.mdb\"", true,
     std::string(kJet) + "Z:\\Shop\\shop.mdb; "},
    {"BareValueIgnored", "Const STR_DB_PATH = 42", false, kNoDecl},
    {"QuotedCommentAppended", "Const STR_DB_PATH = \"Z:\\a.mdb\" ' see \"notes\"", true,
     std::string(kJet) + "Z:\\a.mdbnotes; "},
    {"DoubledQuoteJoinsParts", "Const STR_DB_PATH = \"Z:\\a\"\"b.mdb\"", true,
     std::string(kJet) + "Z:\\ab.mdb; "},
    {"UnpairedQuoteTakesTheRest", "Const STR_DB_PATH = \"Z:\\a.mdb", true,
     std::string(kJet) + "Z:\\a.mdb; "},
    {"EqualsSignsInConnectionStringKept",
     "Const STR_CONNECTION_STRING = \"Driver={PostgreSQL Unicode};Server=db;Port=5432\"", true,
     "Driver={PostgreSQL Unicode};Server=db;Port=5432"},
    {"SecondDbPathWins", "Const STR_DB_PATH = \"Z:\\a.mdb\"\r\nConst STR_DB_PATH = \"Z:\\b.mdb\"",
     true, std::string(kJet) + "Z:\\b.mdb; "},
    {"EmptySecondDbPathKeepsFirst",
     "Const STR_DB_PATH = \"Z:\\a.mdb\"\r\nConst STR_DB_PATH = \"\"", true,
     std::string(kJet) + "Z:\\a.mdb; "},
    {"ConnectionStringBeforeDbPath",
     "Const STR_CONNECTION_STRING = \"DSN=shop\"\r\nConst STR_DB_PATH = \"Z:\\a.mdb\"\r\n"
     "Const STR_DB_PASSWORD = \"pw\"",
     true, "DSN=shop"},
    {"ConnectionStringAfterDbPath",
     "Const STR_DB_PASSWORD = \"pw\"\r\nConst STR_DB_PATH = \"Z:\\a.mdb\"\r\n"
     "Const STR_CONNECTION_STRING = \"DSN=shop\"",
     true, "DSN=shop"},
    {"EmptyConnectionStringIgnored",
     "Const STR_CONNECTION_STRING = \"\"\r\nConst STR_DB_PATH = \"Z:\\a.mdb\"", true,
     std::string(kJet) + "Z:\\a.mdb; "},
    {"PasswordWithoutPathIgnored", "Const STR_DB_PASSWORD = \"pw\"", false, kNoDecl},
    {"OtherNamesIgnored", "Const STR_OTHER = \"x\"\r\nDim a\r\n", false, kNoDecl},
    {"RelativePathBehindRoot", "Const STR_DB_PATH = \"data\\shop.mdb\"", true,
     std::string(kJet) + "{root}\\data\\shop.mdb; "},
    {"LeadingBackslashBehindRoot", "Const STR_DB_PATH = \"\\data\\shop.mdb\"", true,
     std::string(kJet) + "{root}\\\\data\\shop.mdb; "},
    {"TwoLeadingBackslashesBehindRoot", "Const STR_DB_PATH = \"\\\\srv\\shop.mdb\"", true,
     std::string(kJet) + "{root}\\\\\\srv\\shop.mdb; "},
    {"AbsoluteUnixPathUnchanged", "Const STR_DB_PATH = \"/srv/shop.db\"", true,
     std::string(kJet) + "/srv/shop.db; "},
    {"RootEndingWithBackslashDoubled", "Const STR_DB_PATH = \"shop.mdb\"", true,
     std::string(kJet) + "{root}\\shop.mdb; ", "\\"},
    // LF and CR LF files give the same declarations; a lone CR ends no line.
    {"LfFile", "Const STR_DB_PATH = \"a.db\"\nConst STR_DB_PASSWORD = \"pw\"\n", true,
     std::string(kJet) + "{root}\\a.db; Jet OLEDB:Database Password=\"pw\"; "},
    {"LfFileNotStartingWithConst", "' settings\nConst STR_DB_PATH = \"a.db\"\n", true,
     std::string(kJet) + "{root}\\a.db; "},
    {"MixedLineEnds", "' x\r\nConst STR_DB_PATH = \"a.db\"\nConst STR_DB_PATH = \"b.db\"", true,
     std::string(kJet) + "{root}\\b.db; "},
    {"LoneCrFileIsOneLine", "Const STR_DB_PATH = \"a.db\"\rConst X = \"b\"\r", true,
     std::string(kJet) + "{root}\\a.dbb; "},
};

class SearchConnStrTest : public ::testing::TestWithParam<SearchCase> {};

// The name is what stands between "Const" and the first "=", without blanks and tabs, so "STR_DB
// _PATH" counts. The value is the text inside quotes, joined: "Z:\a.mdb" followed by a comment
// with "notes" in quotes gives Z:\a.mdbnotes. A non-empty connection string wins over a path in
// either order, and of several paths the last non-empty one wins. A path without a drive or
// leading slash is put behind the root and a backslash.
TEST_P(SearchConnStrTest, FindsWhatConfigIncDeclares) {
  const SearchCase& c = GetParam();
  MemoryFileSystem fs;
  const std::string project = "/w/project";
  fs.PutFolder(project);
  // A null pointer means no file and "" an empty one; the two give different reasons.
  if (c.config != nullptr) fs.Put(project + "/Config.inc", c.config);
  // With the suffix "\" the search asks for "/w/project\/Config.inc" and must still reach the file
  // put under the plain project path.
  const std::string root = project + c.rootSuffix;
  // For the missing file this gives "File ( /w/project/Config.inc ) does not exist."
  std::string expected = ReplaceAll(c.expected, "{file}", "File ( " + root + "/Config.inc");
  expected = ReplaceAll(expected, "{root}", root);

  const ConnStrSearch result = SearchConnStr(fs, root);
  EXPECT_EQ(result.found, c.found);
  // The same member holds the connection string when found and the reason when not, so one
  // comparison serves both kinds of row.
  EXPECT_EQ(result.text, expected);
}

INSTANTIATE_TEST_SUITE_P(ConfigInc, SearchConnStrTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Config.inc that exists but cannot be read fails in the read, not in the search. The other
// operations are the real ones.
class UnreadableConfig : public DiskFileSystem {
 public:
  // Reports a regular file whatever the path, so that the search gets past its check of the file
  // kind and on to ReadAll.
  FileKind KindAndStampOf(const std::string&, FileStamp&) override { return FileKind::kRegular; }
  std::string ReadAll(const std::string& path, std::uint64_t) override {
    // 13 is EACCES on Linux, which gives the "Permission denied" expected below. The call has to
    // throw, as no string is returned after it.
    RaiseFileError("Reading", path, 13);
  }
};

// The failure must keep its source, description and code, and must not be turned into a "not
// found" result.
TEST(SearchConnStr, ReadFailurePassesThrough) {
  UnreadableConfig fs;
  try {
    SearchConnStr(fs, "/p");
    // Without this, a search that returned normally would skip the catch block and let the test
    // pass.
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.source(), "FileSystem");
    EXPECT_EQ(e.description(), "Reading failed (/p/Config.inc): Permission denied");
    EXPECT_EQ(e.code(), 13);
  }
}

TEST(SearchConnStr, ConfigIncThatIsNoFileOrTooLargeIsNotRead) {
  TempDir dir;
  DiskFileSystem fs;
  // Each odd Config.inc gets a folder of its own, because the search takes a root folder and adds
  // the file name itself.
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_directory(dir.path() / "folder" / "Config.inc");
  std::filesystem::create_directory(dir.path() / "fifo");
  // Fatal on failure, since the loop below depends on the FIFO being there.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo" / "Config.inc").c_str(), 0600), 0);
  // A wrong file kind is a plain "not found" with a reason, while a file that is too large raises
  // an error further down. Opening a FIFO for reading normally blocks until a writer appears, so
  // the kind must be checked before the file is opened.
  for (const std::string& root : {dir.str() + "/folder", dir.str() + "/fifo"}) {
    const ConnStrSearch result = SearchConnStr(fs, root);  // would wait forever on the FIFO
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, "File ( " + root + "/Config.inc ) is not a regular file.");
  }

  // Sparse: larger than the limit, without taking room on the disk.
  const std::string big =
      dir.Write("big/Config.inc", "Const STR_CONNECTION_STRING = \"DSN=x\"\r\n");
  // One byte over the limit. truncate fills the added length with zero bytes and leaves the
  // declaration at the start intact.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxConfigIncBytes + 1)), 0);
  try {
    SearchConnStr(fs, dir.str() + "/big");
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.description(), "File is larger than 16 MiB (" + dir.str() + "/big/Config.inc)");
  }
  // Shortens the same file by one byte to exactly the limit, which must still be read and give its
  // declaration.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxConfigIncBytes)), 0);
  EXPECT_EQ(SearchConnStr(fs, dir.str() + "/big").text, "DSN=x");
}

// The lists are compared in order and with their repeats, so "pw" is expected twice in the first
// case. Each list ends with the whole connection string. In the second case the lone CR joins both
// lines, so the path becomes "a.dbpw" and the password is listed although it was never declared on
// a line of its own.
TEST(SearchConnStr, NamesEverySecretTheFileHolds) {
  const struct {
    const char* config;
    std::vector<std::string> secrets;  // {root}: the root folder
  } cases[] = {
      {"Const STR_DB_PATH = \"a.db\"\nConst STR_DB_PASSWORD = \"pw\"\n",
       {"pw", "pw", std::string(kJet) + "{root}\\a.db; Jet OLEDB:Database Password=\"pw\"; "}},
      // One line to the search: the password is no declaration but still a secret.
      {"Const STR_DB_PATH = \"a.db\"\rConst STR_DB_PASSWORD = \"pw\"\r",
       {"pw", std::string(kJet) + "{root}\\a.dbpw; "}},
      {"Const STR_CONNECTION_STRING = \"DSN=x;\" & \"PWD=y\"\r\n",
       {"DSN=x;", "DSN=x;PWD=y", "DSN=x;PWD=y"}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.Put("/w/project/Config.inc", c.config);
    std::vector<std::string> expected;
    for (const std::string& secret : c.secrets) {
      expected.push_back(ReplaceAll(secret, "{root}", "/w/project"));
    }
    // The content is added to the message because all cases share one test and a failure would not
    // show which one it was.
    EXPECT_EQ(SearchConnStr(fs, "/w/project").secrets, expected) << c.config;
  }
}

// The path goes in as given, with no root in front, and even an empty one yields a string. An
// empty password leaves out the whole password part; otherwise it stands in quotes, so a blank
// inside it is kept.
TEST(BuildJetConnStr, ExactTexts) {
  EXPECT_EQ(BuildJetConnStr("C:\\Shop\\shop.mdb", ""),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Shop\\shop.mdb; ");
  EXPECT_EQ(BuildJetConnStr("C:\\Shop\\shop.mdb", "se cret"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Shop\\shop.mdb; "
            "Jet OLEDB:Database Password=\"se cret\"; ");
  EXPECT_EQ(BuildJetConnStr("", ""), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=; ");
}

// The outputs start with a marker text to show that a failed split leaves both as they were.
TEST(ConnStrSearcherHelpers, SplitAtFirst) {
  std::string before = "untouched";
  std::string after = "untouched";
  EXPECT_FALSE(SplitAtFirst("a b", "Const", before, after));
  EXPECT_EQ(before, "untouched");
  EXPECT_EQ(after, "untouched");

  // Only the first separator cuts, so "x=1=2" keeps "1=2" behind it. Connection strings depend on
  // this, as their values contain further equals signs.
  EXPECT_TRUE(SplitAtFirst("x=1=2", "=", before, after));
  EXPECT_EQ(before, "x");
  EXPECT_EQ(after, "1=2");

  // A text equal to the separator still counts as found, and both outputs are overwritten with
  // empty strings.
  EXPECT_TRUE(SplitAtFirst("Const", "Const", before, after));
  EXPECT_EQ(before, "");
  EXPECT_EQ(after, "");

  // The match is case-sensitive, in line with the rows where "const" and "CONST" declare nothing.
  EXPECT_FALSE(SplitAtFirst("const", "Const", before, after));
}

TEST(ConnStrSearcherHelpers, RemoveBlanksAndJoinQuotedParts) {
  // Blanks and tabs go wherever they stand, but CR and LF stay.
  EXPECT_EQ(RemoveBlanks(" \tA B\t C \r\n"), "ABC\r\n");
  EXPECT_EQ(JoinQuotedParts("none"), "");
  // Cut at the quotes, the text gives a blank, a, " & ", b and a blank; the second and fourth
  // pieces are inside quotes and make "ab".
  EXPECT_EQ(JoinQuotedParts(" \"a\" & \"b\" "), "ab");
  // A quote that is never closed takes everything up to the end.
  EXPECT_EQ(JoinQuotedParts("\"open"), "open");
  // Four quotes are two empty pairs, so a doubled quote does not stand for a quote character as it
  // would in Basic.
  EXPECT_EQ(JoinQuotedParts("\"\"\"\""), "");
}

}  // namespace
