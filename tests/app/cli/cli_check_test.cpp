// patchloom-run --check: every error of a command file in one go, in the words and at the lines
// of a run, and nothing carried out.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

// Drives patchloom-run with --check on command files written to a temporary folder and compares
// exit code, report and files left behind with what is expected. A test writes its target files
// and one command file, runs the check through the fixture, and reads the JSON report back as flat
// lines that compare in one step. The fixture remembers the path of the last command file, so
// WriteCmd has to come before Check. Some tests also do an ordinary run, to compare its error with
// the finding or to leave an unfinished state for the check to meet. Output that is not JSON fails
// the test but still gives an empty object, so the remaining comparisons go on.
QJsonObject Json(const ProgramResult& r) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
  return doc.object();
}

// "LINE kind: description" for each finding, for comparing in one go.
std::vector<std::string> Findings(const ProgramResult& r) {
  std::vector<std::string> lines;
  for (const QJsonValue& value : Json(r)["findings"].toArray()) {
    const QJsonObject finding = value.toObject();
    // A finding about the command file as a whole has lineNumber 0 and comes out as "0 error:
    // ...", as for a root path that is no folder.
    lines.push_back(std::to_string(finding["lineNumber"].toInt()) + " " +
                    finding["kind"].toString().toStdString() + ": " +
                    finding["description"].toString().toStdString());
  }
  return lines;
}

class CheckTest : public ::testing::Test {
 protected:
  // Writes to the same path each time, so a second call in a test replaces the first command file,
  // and the next Check reads the new text.
  std::string WriteCmd(const std::string& text) { return cmd_ = dir_.Write("cmd/main.tbt", text); }
  // Gives the path only. The folder exists once a test writes a file below it, and one test puts a
  // plain file there instead.
  std::string Root() const { return dir_.str() + "/site"; }

  // Builds the command line in the order --check, options, command file, root path.
  // Check({"--report=json"}) thus runs "--check --report=json cmd/main.tbt site", with both paths
  // in full. withRoot = false leaves the last argument out, for tests that need no target files.
  ProgramResult Check(std::vector<std::string> options, bool withRoot = true) {
    options.insert(options.begin(), "--check");
    options.push_back(cmd_);
    if (withRoot) options.push_back(Root());
    return program_.Run(options);
  }

  TempDir dir_;
  PatchloomRunProgram program_;
  // Set by WriteCmd and read by Check; expected texts use it too, because reports print the path
  // as it was given.
  std::string cmd_;
};

TEST_F(CheckTest, ThreeErrorsOnLines3And5And7AreAllReported) {
  WriteCmd(
      "Proc Demo\r\n"
      "#A# = \"a\"\r\n"
      "#B# = b\r\n"                                  // 3: not a string
      "Edit(\"List\", \"#A#\")\r\n"
      "Insert(Below, EOF, \"a.php\", \"END\")\r\n"  // 5: the position, at its end line
      "END\r\n"
      "AddField(\"T\", \"F\", \"int\")\r\n"         // 7: no varchar
      "End Proc\r\n");
  const ProgramResult r = Check({"--report=json"}, false);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Findings(r),
            (std::vector<std::string>{
                "3 error: A string expected", "6 error: Invalid Position Specifier (Below)",
                "7 error: Invalid Argument [ the 3rd argument in 'AddField' ] varchar Type "
                "Expected"}));
  const QJsonObject report = Json(r);
  EXPECT_EQ(report["status"].toString(), "problems");
  EXPECT_EQ(report["exitStatus"].toInt(), 1);
  EXPECT_TRUE(report["rootPath"].isNull());

  const ProgramResult text = Check({}, false);
  EXPECT_EQ(text.exitCode, 1);
  // In the text form the quoted line belongs to the reported number, so the position error shows
  // END and not the Insert statement. The closing line counts errors, blocks already present and
  // notes separately.
  EXPECT_EQ(text.out,
            cmd_ + ", line 3: A string expected\n    >>> #B# = b\n" + cmd_ +
                ", line 6: Invalid Position Specifier (Below)\n    >>> END\n" + cmd_ +
                ", line 7: Invalid Argument [ the 3rd argument in 'AddField' ] varchar Type "
                "Expected\n    >>> AddField(\"T\", \"F\", \"int\")\n"
                "3 errors, 0 blocks already present, 0 notes in " + cmd_ + "\n");
  EXPECT_EQ(text.err, "");
}

// Each command file holds one fault; the check reports it exactly as the run's report does:
// source, description, file, line number and line.
TEST_F(CheckTest, EachErrorInTheWordsAndAtTheLineOfARun) {
  dir_.Write("site/menu.php", "<ul>\r\n  //MENU\r\n</ul>\r\n");
  // Lies beside the site folder, so "..\outside.php" names a file that does exist, and the case is
  // about leaving the root, not about a missing target.
  dir_.Write("outside.php", "x\r\n");
  // Includes itself, which makes the circle for the "circle" case.
  dir_.Write("cmd/parts/loop.tbt", "% include \"loop.tbt\"\r\n");
  dir_.Write("cmd/parts/bad.tbt", "\r\nEdit(\"x\")\r\n");
  const struct {
    const char* name;
    std::string body;  // between "Proc P" and "End Proc"
  } cases[] = {
      {"unknown command", "Delete(\"a\")\r\n"},
      {"scanner", "#A# = \"open\r\n"},
      {"missing ')'", "Edit(\"a\" \"b\")\r\n"},
      {"position", "Insert(below, EOF, \"menu.php\", \"END\")\r\nx\r\nEND\r\n"},
      {"missing target", "Insert(Above, EOF, \"nix.php\", \"END\")\r\nx\r\nEND\r\n"},
      {"outside the root", "Insert(Above, EOF, \"..\\outside.php\", \"END\")\r\nx\r\nEND\r\n"},
      {"anchor nowhere", "Insert(Above, \"//MNEU\", \"menu.php\", \"END\")\r\nx\r\nEND\r\n"},
      {"included file missing", "% include \"parts\\nix.tbt\"\r\n"},
      {"circle", "% include \"parts\\loop.tbt\"\r\n"},
      {"in an included file", "% include \"parts\\bad.tbt\"\r\n"},
      {"Config.inc", "AddField(\"T\", \"F\", \"varchar(5)\")\r\n"},
      {"no end of block", "Insert(Above, EOF, \"menu.php\", \"END\")\r\nx\r\n"},
  };
  for (const auto& c : cases) {
    WriteCmd("Proc P\r\n" + c.body + "End Proc\r\n");
    // The run supplies the expected values, so no message is spelled out here. It is a dry run
    // because the check that follows has to see the same site. Only the run is given
    // --require-anchors: the check reports an anchor found nowhere as an error without it.
    const ProgramResult run = program_.Run(
        {"--report=json", "--dry-run", "--require-anchors", cmd_, Root()});
    ASSERT_EQ(run.exitCode, 1) << c.name << ": " << run.out;
    const QJsonObject error = Json(run)["error"].toObject();

    const ProgramResult check = Check({"--report=json"});
    EXPECT_EQ(check.exitCode, 1) << c.name;
    const QJsonArray findings = Json(check)["findings"].toArray();
    // Exactly one finding is required, both because findings[0] is read next and because a fault
    // must not bring follow-up errors with it.
    ASSERT_EQ(findings.size(), 1) << c.name << ": " << check.out;
    const QJsonObject finding = findings[0].toObject();
    EXPECT_EQ(finding["kind"].toString(), "error") << c.name;
    for (const char* key : {"source", "description", "commandFile", "lineNumber", "lineText"}) {
      EXPECT_EQ(finding[key], error[key]) << c.name << ", " << key << ": " << check.out;
    }
  }
}

TEST_F(CheckTest, AStatementThatFailsIsSkippedWithItsBlock) {
  WriteCmd(
      "// no Proc on the first line\r\n"
      "Insrt(Above, EOF, \"a.php\", \"END\")\r\n"   // 2: misspelt, with a block
      "#not a statement# x\r\n"
      "END\r\n"
      "Insert(Above, EOF, \"a.php\" \"END\")\r\n"    // 5: no comma, a block all the same
      "<?php\r\n"
      "END\r\n"
      "Frobnicate\r\n"                               // 8: unknown, no block
      "Edit(\"a\")\r\n"                              // 9: found although it follows
      "Insert(Above, EOF, \"a.php\", \"END\") x\r\n"  // 10: text after the statement
      "$x = 1;\r\n"
      "END\r\n"
      "#1 = \"x\"\r\n"                              // 13: fails at its first token
      "Edit(\"a\")\r\n"                             // 14: not taken for a block line
      "End Proc\r\n");
  const ProgramResult r = Check({"--report=json"}, false);
  EXPECT_EQ(Findings(r), (std::vector<std::string>{
                             "1 error: 'Proc' statement Expected",
                             "2 error: Unknown command( 'Insrt' )",
                             "5 error: ')' Expected",
                             "8 error: Unknown command( 'Frobnicate' )",
                             "9 error: Wrong Number of Argument in Edit",
                             "10 error: End of line expected",
                             "13 error: Invalid Character(\"1\") in Placeholder Name",
                             "14 error: Wrong Number of Argument in Edit",
                         }))
      << r.out;
}

// A block command whose arguments are wrong is reported at its own line: without its end text
// nobody knows where its block ends, so the lines after it are taken for the block only for as
// long as they are no statements, and the statements after it are found as they come.
TEST_F(CheckTest, AfterABlockWhoseEndIsUnknownTheCheckGoesOnAtTheNextLine) {
  const struct {
    const char* name;
    std::string body;  // from line 2 on, before "End Proc"
    std::vector<std::string> findings;
  } cases[] = {
      {"errors on lines 3, 5 and 7, the Insert on 5 without its end text",
       "#A# = \"a\"\r\n"
       "#B# = b\r\n"                                        // 3: not a string
       "Edit(\"List\", \"#A#\")\r\n"
       "Insert(Above, \"</head>\", \"index.php\")\r\n"      // 5: no end text
       "<meta name=\"robots\" content=\"noindex\">\r\n"
       "AddField(\"T\", \"F\")\r\n",                        // 7: no data type
       {"3 error: A string expected", "5 error: Wrong Number of Argument in Insert",
        "7 error: Wrong Number of Argument in AddField"}},
      {"the block and its end line are no statements; a misspelt position after them is found",
       "Remove(\"a.php\")\r\n"                                // 2: no end text
       "<?php echo 1; ?>\r\n"
       "\r\n"
       "// a comment in the block\r\n"
       "END\r\n"
       "Insert(Abov, EOF, \"a.php\", \"END\")\r\n"            // 7: its block ends on 9
       "x\r\n"
       "END\r\n",
       {"2 error: Wrong Number of Argument in Remove", "9 error: Invalid Position Specifier (Abov)"}},
      {"one argument too many",
       "Insert(Above, EOF, \"a.php\", \"x\", \"END\")\r\n"    // 2
       "y\r\n"
       "END\r\n"
       "Edit(\"a\")\r\n",                                      // 5
       {"2 error: Wrong Number of Argument in Insert", "5 error: Wrong Number of Argument in Edit"}},
      {"a statement that does not parse but names a command is one",
       "Insert(Above, EOF)\r\n"                                // 2
       "function f() {\r\n"
       "AddField(\"T\" \"F\")\r\n",                            // 4
       {"2 error: Wrong Number of Argument in Insert", "4 error: ')' Expected"}},
      {"a broken list whose end text is not known either",
       "Insert(Above, EOF, \"a.php\",\r\n"                     // 2
       "a.php\r\n"
       "Edit(\"a\")\r\n",                                      // 4
       {"2 error: A parameter Expected", "4 error: Wrong Number of Argument in Edit"}},
  };
  for (const auto& c : cases) {
    WriteCmd("Proc P\r\n" + c.body + "End Proc\r\n");
    const ProgramResult r = Check({"--report=json"}, false);
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_EQ(Findings(r), c.findings) << c.name << ": " << r.out;
  }
}

// A block whose end line never comes: the failure names the statement whose block was open and
// the end text it waited for, in a check and in a run alike.
TEST_F(CheckTest, AnUnendedBlockNamesItsStatementAndEndText) {
  dir_.Write("site/a.php", "x\r\n");
  dir_.Write("cmd/part.tbt", "Remove(\"a.php\", \"//END\")\r\n");
  const struct {
    const char* name;
    std::string text;
    std::string description;
    int lineNumber;  // where the report stands: one past the main file's last (empty) line
  } cases[] = {
      {"in the main file",
       "Proc P\r\nEdit(\"a\", \"#A#\")\r\nInsert(Above, EOF, \"a.php\", \"END\")\r\nx\r\n",
       "Unexpected end Of file: no line holding \"END\" ended the block of the Insert statement "
       "on line 3",
       6},
      {"in an included file",
       "Proc P\r\n% include \"part.tbt\"\r\nx\r\n",
       "Unexpected end Of file: no line holding \"//END\" ended the block of the Remove statement "
       "on line 1 of " + dir_.str() + "/cmd/part.tbt",
       5},
  };
  for (const auto& c : cases) {
    WriteCmd(c.text);
    const ProgramResult check = Check({"--report=json"});
    EXPECT_EQ(Findings(check), (std::vector<std::string>{std::to_string(c.lineNumber) +
                                                         " error: " + c.description}))
        << c.name;
    const ProgramResult run = program_.Run({"--report=json", cmd_, Root()});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    const QJsonObject error = Json(run)["error"].toObject();
    EXPECT_EQ(error["description"].toString().toStdString(), c.description) << c.name;
    EXPECT_EQ(error["lineNumber"].toInt(), c.lineNumber) << c.name;
  }
  // The end of the main file outside any block is reported as it always was.
  WriteCmd("Proc P\r\n");
  EXPECT_EQ(Findings(Check({"--report=json"})),
            (std::vector<std::string>{"3 error: Unexpected end Of file"}));
}

// A part included twice holds its fault once, however often the check reads it; a part that
// includes itself under ever new names stops at the depth a run can open.
TEST_F(CheckTest, AFaultOfAPartIncludedTwiceIsReportedOnce) {
  const std::string part = dir_.Write("cmd/part.tbt", "Edit(\"a\")\r\n");
  WriteCmd("Proc P\r\n% include \"part.tbt\"\r\n% include \"part.tbt\"\r\nEnd Proc\r\n");
  const ProgramResult r = Check({"--report=json"}, false);
  EXPECT_EQ(Findings(r), (std::vector<std::string>{"1 error: Wrong Number of Argument in Edit"}));
  EXPECT_EQ(Json(r)["findings"].toArray()[0].toObject()["commandFile"].toString().toStdString(),
            dir_.str() + "/cmd/part.tbt");

  WriteCmd("Proc P\r\n% include \"main.tbt\"\r\n% include \"/main.tbt\"\r\nEnd Proc\r\n");
  const ProgramResult self = Check({"--report=json"}, false);
  EXPECT_EQ(self.exitCode, 1);
  const QJsonArray findings = Json(self)["findings"].toArray();
  ASSERT_FALSE(findings.isEmpty());
  EXPECT_LE(findings.size(), 501);
  EXPECT_EQ(findings[0].toObject()["description"].toString().toStdString(),
            "Circular reference in #include (" + dir_.str() + "/cmd/main.tbt)");
}

TEST_F(CheckTest, WithARootPathBlocksAlreadyPresentAndAnchorsAfterTextAreReported) {
  dir_.Write("site/menu.php", "<ul>\r\n  <li>Home</li>\r\n  //MENU\r\n</ul>\r\n");
  dir_.Write("site/theme.php", "<?php wp_head(); ?>\r\n// <li>Old</li>\r\n");
  WriteCmd(
      "Proc P\r\n"
      "Insert(Above, \"//MENU\", \"menu.php\", \"END\")\r\n<li>Home</li>\r\nEND\r\n"
      "Insert(Above, \"wp_head();\", \"theme.php\", \"END\")\r\n<li>Old</li>\r\nEND\r\n"
      "Insert(Above, \"//MENU\", \"menu.php\", \"END\")\r\n<li>New</li>\r\nEND\r\n"
      "End Proc\r\n");
  const ProgramResult r = Check({"--report=json"});
  // No finding here is an error, yet the exit code is 1: blocks already present and notes count as
  // problems too.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Findings(r),
            (std::vector<std::string>{
                "4 duplicate: the file ( \"menu.php\" ) already contains the code to insert, "
                "found at line 2",
                "7 duplicate: the file ( \"theme.php\" ) already contains the code to insert, "
                "found at line 2, after other text: `// <li>Old</li>`",
                "7 note: Insert at line 5 of " + cmd_ +
                    ": the anchor \"wp_head();\" stands after other text on line 1 of "
                    "theme.php; \"<?php \" was put before each line of the block",
            }))
      << r.out;
  // Nothing was written, though the check went on as if each block had been inserted.
  EXPECT_EQ(dir_.Read("site/menu.php"), "<ul>\r\n  <li>Home</li>\r\n  //MENU\r\n</ul>\r\n");

  WriteCmd("Proc P\r\nInsert(Above, \"//MENU\", \"menu.php\", \"END\")\r\n<li>New</li>\r\nEND\r\n"
           "End Proc\r\n");
  const ProgramResult clean = Check({});
  EXPECT_EQ(clean.exitCode, 0);
  EXPECT_EQ(clean.out, "No problems found in " + cmd_ + "\n");
  const QJsonObject json = Json(Check({"--report=json"}));
  EXPECT_EQ(json["status"].toString(), "clean");
  EXPECT_EQ(json["findings"].toArray().size(), 0);
}

TEST_F(CheckTest, ARootPathThatIsNoFolderIsReportedAndTheRestCheckedWithoutIt) {
  // Puts a plain file at the path that Check passes as the root folder.
  dir_.Write("site", "a file\r\n");
  WriteCmd("Proc P\r\nInsert(Above, EOF, \"a.php\", \"END\")\r\nx\r\nEND\r\n"
           "Insert(Below, EOF, \"a.php\", \"END\")\r\nx\r\nEND\r\nEnd Proc\r\n");
  const ProgramResult r = Check({"--report=json"});
  EXPECT_EQ(Findings(r), (std::vector<std::string>{
                             "0 error: Root path is not a folder (" + Root() + ")",
                             "7 error: Invalid Position Specifier (Below)"}))
      << r.out;
}

// Placeholders that a variable list would show take the command file's values and --set, never
// a value remembered by an earlier run.
TEST_F(CheckTest, VariableListsTakeTheCommandFilesValues) {
  dir_.Write("site/menu.php", "x\r\n");
  program_.configHome().Write("Patchloom/Patchloom.conf",
                              "[Variables]\n%23File%23=remembered.php\n");
  WriteCmd("Proc P\r\n#File# = \"menu.php\"\r\nEdit(\"Files\", \"#File#\")\r\n"
           "Insert(Above, EOF, #File#, \"END\")\r\nx2\r\nEND\r\nEnd Proc\r\n");
  EXPECT_EQ(Check({}).exitCode, 0) << Check({}).out;
  const ProgramResult set = Check({"--report=json", "--set", "#File#=other.php"});
  EXPECT_EQ(Findings(set), (std::vector<std::string>{"6 error: File does not exist (" + Root() +
                                                      "/other.php)"}));
  EXPECT_EQ(program_.configHome().Read("Patchloom/Patchloom.conf"),
            "[Variables]\n%23File%23=remembered.php\n");
}

// A check opens no database and writes nothing: no target file, no settings, no backup, and it
// does not undo an unfinished run either.
TEST_F(CheckTest, OpensNoDatabaseAndWritesNothing) {
  dir_.Write("site/menu.php", "x\r\n");
  dir_.Write("site/shop.db", "not opened");
  // Names shop.db as the database, so the AddField below has one that it could open. The check
  // needs this file: without a Config.inc the same kind of statement is an error.
  dir_.Write("site/Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  WriteCmd("Proc P\r\n#T# = \"T\"\r\nEdit(\"Table\", \"#T#\")\r\n"
           "AddField(#T#, \"F\", \"varchar(5)\")\r\n"
           "Insert(Above, EOF, \"menu.php\", \"END\")\r\ny\r\nEND\r\nEnd Proc\r\n");
  // A run cut off at its first rename, which the next run undoes; a check leaves it so.
  const std::string cut = dir_.Write(
      "cmd/cut.tbt", "Proc Cut\r\nInsert(Above, EOF, \"menu.php\", \"END\")\r\nz\r\nEND\r\nEnd Proc\r\n");
  // strace kills the program with SIGKILL as it makes a rename call, so it gets no chance to clean
  // up. The outcome is not looked at here; the snapshots below show that something was left
  // behind.
  program_.RunUnder("/usr/bin/strace",
                    {"-f", "-qq", "-o", "/dev/null", "-e",
                     "inject=rename,renameat,renameat2:signal=KILL:when=1"},
                    {cut, Root()});
  // Both snapshots are taken after the cut-off run and before the check, so they hold the
  // unfinished state that the check must leave alone.
  const auto site = Snapshot(Root());
  const auto config = Snapshot(program_.configHome().path());
  // With an empty settings folder the comparison at the end would prove little about the
  // unfinished run.
  ASSERT_FALSE(config.empty());

  // Lies outside the site folder, so writing the trace does not change the snapshot of the root.
  const std::string trace = dir_.str() + "/trace";
  // LeakSanitizer cannot work in a traced program: under the sanitizers it is left out there.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The extra option is appended, so options already set for the sanitizer stay in force. A
  // missing variable is replaced by an empty text, since a std::string must not be built from a
  // null pointer.
  const ProgramResult r = program_.RunUnder(
      "/usr/bin/env",
      {"ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0",
       "/usr/bin/strace", "-f", "-qq", "-o", trace, "-e",
       "trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,link,"
       "linkat,symlink,symlinkat"},
      {"--check", cmd_, Root()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string calls = dir_.Read("trace");
  std::size_t start = 0;
  for (std::size_t end; (end = calls.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string call = calls.substr(start, end - start);
    // Calls on paths outside the two test folders, such as loading shared libraries, are passed
    // over.
    const bool ours = call.find(dir_.str()) != std::string::npos ||
                      call.find(program_.configHome().str()) != std::string::npos;
    if (!ours) continue;
    EXPECT_EQ(call.find("shop.db"), std::string::npos) << call;
    const bool opens = call.find("open") != std::string::npos;
    // An open with O_RDONLY and no O_CREAT passes. One with O_WRONLY, or a mkdir, rename or unlink
    // in the test folders, fails unless its line contains "trace".
    const bool reads = opens && call.find("O_RDONLY") != std::string::npos &&
                       call.find("O_CREAT") == std::string::npos;
    EXPECT_TRUE(reads || call.find("trace") != std::string::npos) << call;
  }
  EXPECT_EQ(Snapshot(Root()), site);
  EXPECT_EQ(Snapshot(program_.configHome().path()), config);
  // The test itself put three files there: menu.php, shop.db and Config.inc. More than three
  // entries means the killed run got far enough to leave something to undo.
  EXPECT_GT(site.size(), 3u) << "the cut-off run left its temporary file";
}

TEST_F(CheckTest, APlaceholderLimitIsReportedWhereARunStops) {
  WriteCmd("Proc P\r\n#A# = \"1\"\r\n#B# = \"2\"\r\n#C# = \"3\"\r\nEnd Proc\r\n");
  EXPECT_EQ(Findings(Check({"--report=json", "--max-placeholders=2"}, false)),
            (std::vector<std::string>{
                "3 error: Index Overflow: the placeholder #B# did not fit: one run holds at most "
                "2 placeholders, %SelfPath% included"}));
}

TEST_F(CheckTest, UsageErrors) {
  // Exit code 2 marks a wrong command line, as opposed to 1 for problems found in a command file.
  EXPECT_EQ(program_.Run({"--check"}).exitCode, 2);
  const ProgramResult three = program_.Run({"--check", "a", "b", "c"});
  EXPECT_EQ(three.exitCode, 2);
  // rfind with position 0 can match only at the start, so this tests the first line of the message
  // and allows further text after it.
  EXPECT_EQ(three.err.rfind("patchloom-run: --check takes COMMAND_FILE and an optional ROOT_PATH\n",
                            0),
            0u)
      << three.err;
  EXPECT_EQ(program_.Run({"--check", "--list-backups", "a"}).exitCode, 2);
}

}  // namespace
