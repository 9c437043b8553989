#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "interpreter/PathNames.h"
#include "interpreter/RunDriver.h"
#include "interpreter/Scanner.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SourceStack.h"
#include "interpreter/TextLines.h"
#include "support/MemoryRunHarness.h"
#include "support/RunHarness.h"

namespace {

TEST(FolderOfPath, CutsAtTheLastOfThreeSeparators) {
  // Without a separator FolderOfPath gives nullopt, which becomes "." here, the working folder.
  // The path "/main.tbt" has one and gives an empty folder instead.
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\proj\\cmd\\main.tbt", "C:\\proj\\cmd"},
      {"C:main.tbt", "C"},
      {"/tmp/c/main.tbt", "/tmp/c"},
      {"/tmp/c\\sub\\a.tbt", "/tmp/c\\sub"},
      {"a/b:c", "a/b"},
      {"main.tbt", "."},
      {"/main.tbt", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOfPath(c.path, kIncludeSeparators).value_or("."), c.folder) << c.path;
  }
}

TEST(SourceStack, HandsOutLinesThroughIncludesInReadingOrder) {
  MemoryFileSystem fs;
  const MemoryFolder dir(fs, "/w");
  Scanner scanner;
  dir.Write("sub/a.tbt", "a1\r\na2");
  const std::string main = dir.Write("main.tbt", "m1\r\nm2\r\n");
  SourceStack stack;
  stack.ResetSrcStack(scanner);
  stack.PushSrcFile(fs, main);
  EXPECT_EQ(stack.CurSrcLineNo(), "0");
  EXPECT_FALSE(stack.HasPosition());
  EXPECT_EQ(stack.NextSrcLine(), "m1");
  stack.ExecInclude(fs, "sub\\a.tbt");
  // The file was written as sub/a.tbt and is found under backslashes; its name keeps the text made
  // by the include.
  EXPECT_EQ(stack.CurSrcFileName(), dir.str() + "\\sub\\a.tbt");
  EXPECT_EQ(stack.CurSrcLineNo(), "0");
  EXPECT_EQ(stack.NextSrcLine(), "a1");
  EXPECT_EQ(stack.NextSrcLine(), "a2");
  EXPECT_EQ(stack.CurSrcLineNo(), "2");
  EXPECT_EQ(stack.NextSrcLine(), "m2");  // a.tbt used up: back in main.tbt
  EXPECT_EQ(stack.CurSrcFileName(), main);
  EXPECT_EQ(stack.NextSrcLine(), "");    // a content ending with CR LF has a last, empty line
  EXPECT_EQ(stack.CurSrcLineNo(), "3");
  try {
    stack.NextSrcLine();
    FAIL() << "no failure at the end of the main file";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.source(), "Gen");
    EXPECT_EQ(e.description(), "Unexpected end Of file");
  }
  // The failed call has counted on from 3, which is why reports of an unexpected end name one line
  // past the last.
  EXPECT_EQ(stack.CurSrcLineNo(), "4");
}

TEST(SourceStack, LinesEndAtLfOrCrLfAndALoneCrStays) {
  MemoryFileSystem fs;
  const MemoryFolder dir(fs, "/w");
  SourceStack stack;
  // Cut up, this is "a" with LF, "b", CR and "c" with CR LF, a CR with CR LF, and an empty rest
  // without an end. Of two CRs before an LF just the second belongs to the line end.
  stack.PushSrcFile(fs, dir.Write("m.tbt", "a\nb\rc\r\n\r\r\n"));
  const struct {
    const char* line;
    std::string_view end;
  } expected[] = {{"a", kLf}, {"b\rc", kCrLf}, {"\r", kCrLf}, {"", ""}};
  for (const auto& e : expected) {
    EXPECT_EQ(stack.NextSrcLine(), e.line);
    EXPECT_EQ(stack.CurSrcLineEnd(), e.end) << e.line;
  }
}

// Whole runs: each failure of the stack as the user reads it in the report.
class IncludeReports : public ::testing::Test {
 protected:
  std::string Report(const std::string& mainContent) {
    h_.dir.Write("main.tbt", mainContent);
    EXPECT_EQ(h_.Process(main_, h_.dir.str()), RunOutcome::kFailed);
    return h_.LastBoxText();
  }
  std::string Dir() const { return h_.dir.str(); }

  RunHarness h_;
  // Built from h_, so h_ has to be declared before it. This path has the system's slash before the
  // name, unlike paths made by an include.
  const std::string main_ = (h_.dir.path() / "main.tbt").string();
};

TEST_F(IncludeReports, MissingMainFileIsReportedWithoutPosition) {
  const std::string path = Dir() + "/none.tbt";
  EXPECT_EQ(h_.Process(path, Dir()), RunOutcome::kFailed);
  // No line had been read when the file was missed, so the report ends after the description.
  EXPECT_EQ(h_.LastBoxText(), "File does not exist (" + path + ")");
  EXPECT_EQ(h_.ui.boxes.back().title, "Error");
  EXPECT_EQ(h_.ui.boxes.back().style, 48);
}

// The path is joined with a backslash and shown with "/".
TEST_F(IncludeReports, MissingIncludeNamesTheJoinedPath) {
  EXPECT_EQ(Report("Proc P\r\n% include \"sub\\a.tbt\"\r\nEnd Proc\r\n"),
            "File does not exist (" + Dir() + "/sub/a.tbt)\r\n\r\n>>> % include \"sub\\a.tbt\""
            "\r\n\r\n" + main_ + ", line 2");
}

TEST_F(IncludeReports, AFolderOrAFifoIsNoFileAndIsNotOpened) {
  std::filesystem::create_directory(h_.dir.path() / "sub");
  ASSERT_EQ(::mkfifo((h_.dir.path() / "fifo.tbt").c_str(), 0600), 0);
  for (const std::string name : {"sub", "fifo.tbt"}) {
    EXPECT_EQ(Report("Proc P\r\n% include \"" + name + "\"\r\nEnd Proc\r\n"),
              "File is not a regular file (" + Dir() + "/" + name + ")\r\n\r\n>>> % include \"" +
                  name + "\"\r\n\r\n" + main_ + ", line 2");
  }
  const std::string fifo = Dir() + "/fifo.tbt";
  EXPECT_EQ(h_.Process(fifo, Dir()), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "File is not a regular file (" + fifo + ")");
}

TEST_F(IncludeReports, SelfIncludeIsCircular) {
  // Opened as <dir>/main.tbt, the file includes itself as <dir>\main.tbt: another path text,
  // so the circle is caught one level deeper, where the text repeats.
  EXPECT_EQ(Report("Proc P\r\n% include \"main.tbt\"\r\nEnd Proc\r\n"),
            "Circular reference in #include (" + Dir() + "/main.tbt)\r\n\r\n>>> % include "
            "\"main.tbt\"\r\n\r\n" + Dir() + "/main.tbt, line 2");
  const std::string sameText = Dir() + "\\main.tbt";
  EXPECT_EQ(h_.Process(sameText, Dir()), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "Circular reference in #include (" + Dir() +
                                  "/main.tbt)\r\n\r\n>>> % include \"main.tbt\"\r\n\r\n" + Dir() +
                                  "/main.tbt, line 2");
}

TEST_F(IncludeReports, CircleThroughASecondFileIsCaughtAtItsInclude) {
  // main.tbt is opened as <dir>\main.tbt so that the include path text matches it.
  h_.dir.Write("a.tbt", "// a\r\n% include \"main.tbt\"\r\n");
  h_.dir.Write("main.tbt", "Proc P\r\n% include \"a.tbt\"\r\nEnd Proc\r\n");
  const std::string mainText = Dir() + "\\main.tbt";
  EXPECT_EQ(h_.Process(mainText, Dir()), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "Circular reference in #include (" + Dir() +
                                  "/main.tbt)\r\n\r\n>>> % include \"main.tbt\"\r\n\r\n" + Dir() +
                                  "/a.tbt, line 2");
}

TEST_F(IncludeReports, IncludingTheSameFileTwiceInARowIsNoCircle) {
  // Files that are open at the moment count for a circle; the first a.tbt has been used up and
  // left when the second include is carried out.
  h_.dir.Write("a.tbt", "#A# = \"1\"\r\n");
  const std::string path =
      h_.dir.Write("main.tbt", "Proc P\r\n% include \"a.tbt\"\r\n% include \"a.tbt\"\r\nEnd Proc");
  EXPECT_EQ(h_.Process(path, Dir()), RunOutcome::kSuccess);
}

TEST_F(IncludeReports, ChangingPathTextIsStoppedByTheDepthLimit) {
  // d/x.tbt includes itself as ..\d\x.tbt: a new path text at every level.
  h_.dir.Write("d/x.tbt", "% include \"..\\d\\x.tbt\"\r\n");
  const std::string path = h_.dir.Write("main.tbt", "Proc P\r\n% include \"d\\x.tbt\"\r\nEnd Proc");
  EXPECT_EQ(h_.Process(path, Dir()), RunOutcome::kFailed);
  // Slot 100, the last one, holds x.tbt reached through 99 steps of ..\d; its include fails.
  std::string deepest = Dir() + "/d";
  for (int i = 0; i < 99; ++i) deepest += "/../d";
  deepest += "/x.tbt";
  EXPECT_EQ(h_.LastBoxText(), "Too complex nested include statements\r\n\r\n>>> % include "
                              "\"..\\d\\x.tbt\"\r\n\r\n" + deepest + ", line 1");
}

TEST_F(IncludeReports, AbsoluteIncludeNameIsStillPutBehindTheFolder) {
  EXPECT_EQ(Report("Proc P\r\n% include \"C:\\x.tbt\"\r\nEnd Proc\r\n"),
            "File does not exist (" + Dir() + "/C:/x.tbt)\r\n\r\n>>> % include \"C:\\x.tbt\""
            "\r\n\r\n" + main_ + ", line 2");
}

TEST_F(IncludeReports, UnexpectedEndOfFileIsOnePastTheLastLine) {
  // Ten lines ending with CR LF make eleven, the last one empty; the failure is at line 12 and
  // shows no line text, so three empty lines stand between description and position.
  std::string content = "Proc P\r\n";
  for (int i = 0; i < 9; ++i) content += "// " + std::to_string(i) + "\r\n";
  EXPECT_EQ(Report(content), "Unexpected end Of file\r\n\r\n\r\n\r\n" + main_ + ", line 12");
}

TEST_F(IncludeReports, UnexpectedEndOfFileKeepsTheLastLineText) {
  EXPECT_EQ(Report("Proc P\r\n// last"),
            "Unexpected end Of file\r\n\r\n>>> // last\r\n\r\n" + main_ + ", line 3");
}

TEST_F(IncludeReports, EmptyMainFileFailsAtLineOne) {
  // An empty content holds no line, not even an empty one, so the very first read fails.
  EXPECT_EQ(Report(""), "Unexpected end Of file\r\n\r\n\r\n\r\n" + main_ + ", line 1");
}

TEST_F(IncludeReports, EmptyIncludedFileIsLeftAtOnce) {
  h_.dir.Write("empty.tbt", "");
  const std::string path =
      h_.dir.Write("main.tbt", "Proc P\r\n% include \"empty.tbt\"\r\nEnd Proc");
  EXPECT_EQ(h_.Process(path, Dir()), RunOutcome::kSuccess);
}

TEST_F(IncludeReports, BareMainFileNameIncludesFromTheWorkingFolder) {
  h_.dir.Write("inc.tbt", "#A# = \"1\"\r\n");
  h_.dir.Write("main.tbt", "Proc Bare\r\n% include \"inc.tbt\"\r\nEnd Proc");
  const auto previous = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back once the run is over. For
  // the bare name main.tbt the include is looked up there.
  std::filesystem::current_path(h_.dir.path());
  const RunOutcome outcome = h_.Process("main.tbt", Dir());
  std::filesystem::current_path(previous);
  EXPECT_EQ(outcome, RunOutcome::kSuccess) << h_.LastBoxText();
}

// A command file may be as long as memory allows, and every report names the right line beyond
// 32,767 and 65,535; a limit, when set, fails the run cleanly at the first line past it.
TEST_F(IncludeReports, LongCommandFilesKeepTheirLineNumbersUnlessALimitIsSet) {
  const auto fileOf = [](int lines) {
    std::string content = "Proc P\r\n";
    content.reserve(static_cast<std::size_t>(lines) * 4 + 32);
    for (int i = 2; i < lines; ++i) content += "//\r\n";
    return content + "#A# = x\r\n";  // the last line, an error
  };
  for (const int lines : {32768, 65536, 70000}) {
    EXPECT_EQ(Report(fileOf(lines)), "A string expected\r\n\r\n>>> #A# = x\r\n\r\n" + main_ +
                                         ", line " + std::to_string(lines));
  }
  h_.run.options.maxCommandLines = 32767;
  EXPECT_EQ(Report(fileOf(32768)), "Command file too long: more than 32767 lines (" + main_ +
                                       ")\r\n\r\n>>> //\r\n\r\n" + main_ + ", line 32767");
  std::string exactly = fileOf(32767);
  exactly.replace(exactly.rfind("#A# = x"), 7, "End Proc");
  h_.dir.Write("main.tbt", exactly);
  EXPECT_EQ(h_.Process(main_, Dir()), RunOutcome::kSuccess) << h_.LastBoxText();
}

}  // namespace
