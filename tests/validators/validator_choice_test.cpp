// Which files of a run are checked, with which validator, and what the run reports: the run in
// memory, with a validator that answers as told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MemoryRunHarness.h"
#include "targets/TargetValidation.h"

namespace {

// Records every job and answers each with the result set for its command.
class ToldValidator : public FileValidator {
 public:
  // Calls and jobs are counted apart: several files handed over together are one call with several
  // entries in `seen`.
  std::vector<ValidationResult> Validate(const std::vector<ValidationJob>& jobs,
                                         std::chrono::milliseconds timeLimit) override {
    ++calls;
    lastLimit = timeLimit;
    std::vector<ValidationResult> results;
    for (const ValidationJob& job : jobs) {
      // One text per job, as name, command and content, so that a test can compare the choice, the
      // order and the new content in one go. The content is copied into it and can be read after
      // the run.
      seen.push_back(job.fileName + ": " + job.command + ": " + std::string(job.content));
      ValidationResult result = answer;
      // Must be the folder that the prepared outputs below mention, or the run would find no path
      // of the copy to replace in them.
      result.copyPath = "/tmp/copy/1/" + job.fileName;
      results.push_back(result);
    }
    return results;
  }
  ValidationResult answer{ValidationResult::Status::kPassed, 0, "", "", ""};
  int calls = 0;
  std::chrono::milliseconds lastLimit{0};
  std::vector<std::string> seen;
};

struct ValidatedRun : MemoryRunHarness {
  // The body runs once the member exists, and the tests read the calls from this same object after
  // the run.
  ValidatedRun() { run.Provide<FileValidator>(validator); }
  ToldValidator validator;
};

// The first three blocks are put at the end of their files. The fourth looks for "none", which the
// empty c.php doesn't have, so that file is read and not changed.
const char* kTwoFiles =
    "Proc Two\n"
    "Insert(Above, EOF, \"inc\\a.PHP\", \"END\")\nx\nEND\n"
    "Insert(Above, EOF, \"b.js\", \"END\")\ny\nEND\n"
    "Insert(Above, EOF, \".htaccess\", \"END\")\nz\nEND\n"
    "Insert(Above, \"none\", \"c.php\", \"END\")\nw\nEND\n"
    "End Proc\n";

TEST(ValidatorChoice, TheExtensionOfTheFilesOwnNameChoosesInLowerCase) {
  // A dot counts only inside the file's own name: v1.2\README has its dot in the folder, .htaccess
  // has it at the start, and in "a." nothing follows it. All three give an empty extension.
  const struct {
    const char* name;
    const char* extension;
  } cases[] = {{"a.php", "php"}, {"inc\\A.PhP", "php"}, {"a.tar.gz", "gz"}, {".htaccess", ""},
               {"Makefile", ""}, {"v1.2\\README", ""}, {"a.", ""}, {"x/y.Json", "json"}};
  for (const auto& c : cases) EXPECT_EQ(ValidatorExtension(c.name), c.extension) << c.name;
}

TEST(ValidatorChoice, OnlyChangedFilesWithAValidatorAreChecked) {
  ValidatedRun h;
  h.Write("inc/a.PHP", "");
  h.Write("b.js", "");
  h.Write(".htaccess", "");
  h.Write("c.php", "");
  h.settings.Write("Validate", "php", "php -l %s");
  h.settings.Write("Validate", "js", "node --check %s");
  // A trap: .htaccess has no extension, so this entry must not be chosen for it. Had it been,
  // `seen` would hold a third job.
  h.settings.Write("Validate", "htaccess", "false %s");
  EXPECT_EQ(h.RunCmd(kTwoFiles), RunOutcome::kSuccess) << h.LastBoxText();
  // c.php is read but left unchanged: nothing to check.
  EXPECT_EQ(h.validator.seen,
            (std::vector<std::string>{"a.PHP: php -l %s: x\n", "b.js: node --check %s: y\n"}));
  EXPECT_EQ(h.validator.calls, 1);  // every file in one call, which runs them side by side
  // No TimeoutSeconds is set here, so this is the default.
  EXPECT_EQ(h.validator.lastLimit, std::chrono::seconds(30));
}

TEST(ValidatorChoice, TheFrontEndsValidatorsComeBeforeTheSettings) {
  ValidatedRun h;
  h.Write("inc/a.PHP", "");
  h.Write("b.js", "");
  h.Write(".htaccess", "");
  h.Write("c.php", "");
  h.settings.Write("Validate", "php", "php -l %s");
  h.settings.Write("Validate", "js", "node --check %s");
  h.settings.Write("Validate", "TimeoutSeconds", " 2.5 ");
  // The empty php command hides the one in the settings, so a.PHP isn't checked at all; the js
  // command replaces node. That leaves one job in `seen`.
  h.run.options.For<ValidationOptions>().commands = {{"php", ""}, {"js", "eslint %s"}};
  EXPECT_EQ(h.RunCmd(kTwoFiles), RunOutcome::kSuccess) << h.LastBoxText();
  EXPECT_EQ(h.validator.seen, (std::vector<std::string>{"b.js: eslint %s: y\n"}));
  // " 2.5 " is read without its blanks and with its fraction, as 2500 milliseconds.
  EXPECT_EQ(h.validator.lastLimit, std::chrono::milliseconds(2500));
}

TEST(ValidatorChoice, ARunWithoutValidatorsNeitherStartsNorReadsTheTimeLimit) {
  ValidatedRun h;
  h.Write("inc/a.PHP", "");
  h.Write("b.js", "");
  h.Write(".htaccess", "");
  h.Write("c.php", "");
  // Not a number, yet harmless as long as no file has a validator, since the limit is then not
  // needed.
  h.settings.Write("Validate", "TimeoutSeconds", "soon");
  EXPECT_EQ(h.RunCmd(kTwoFiles), RunOutcome::kSuccess) << h.LastBoxText();
  EXPECT_EQ(h.validator.calls, 0);
  // The first run has written these three, so they are emptied again; c.php was never changed.
  for (const char* name : {"inc/a.PHP", "b.js", ".htaccess"}) h.Write(name, "");
  h.settings.Write("Validate", "php", "php -l %s");
  EXPECT_EQ(h.RunCmd(kTwoFiles), RunOutcome::kFailed);
  // Only the first line of the box is compared, up to the carriage return.
  EXPECT_EQ(h.LastBoxText().substr(0, h.LastBoxText().find('\r')),
            "The setting TimeoutSeconds in the section Validate ( soon ) is not a number of "
            "seconds");
  // b.js has no validator itself, but the failure comes before anything is written.
  EXPECT_EQ(h.Read("b.js"), "");
}

TEST(ValidatorChoice, EachWayOfFailingIsNamedWithTheProjectsFile) {
  const std::string shown = "/w/project/inc/a.PHP";
  // In the first answer the empty lines go, both paths of the copy turn into the project's, and
  // the lines are joined with \r\n. In the last one, twelve lines of output are cut after the
  // tenth.
  const struct {
    ValidationResult answer;
    std::string description;
  } cases[] = {
      {{ValidationResult::Status::kFailed, 255, "\nParse error in /tmp/copy/1/a.PHP on line 2\n\n"
                                                "Errors parsing /tmp/copy/1/a.PHP\n", "", ""},
       "Validation failed (" + shown + "): php -l %s exited 255\r\nParse error in " + shown +
           " on line 2\r\nErrors parsing " + shown},
      {{ValidationResult::Status::kTimedOut, 0, "", "", ""},
       "Validation failed (" + shown + "): php -l %s did not finish within 30 seconds"},
      {{ValidationResult::Status::kCrashed, 0, "", "", ""},
       "Validation failed (" + shown + "): php -l %s was ended by a signal"},
      {{ValidationResult::Status::kNotStarted, 0, "", "", "No such file or directory"},
       "Validation failed (" + shown + "): php -l %s could not be started (No such file or "
                                       "directory)"},
      // Only the first lines are shown; the JSON report has them all.
      {{ValidationResult::Status::kFailed, 1, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", "", ""},
       "Validation failed (" + shown + "): php -l %s exited 1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"
                                       "\r\n8\r\n9\r\n10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // A new harness for each case, so that settings, written files and recorded jobs don't carry
    // over.
    ValidatedRun h;
    h.Write("inc/a.PHP", "<?php\n");
    h.settings.Write("Validate", "php", "php -l %s");
    h.validator.answer = c.answer;
    EXPECT_EQ(h.RunCmd("Proc P\nInsert(Above, EOF, \"inc\\a.PHP\", \"END\")\n$x = ;\nEND\n"
                       "End Proc\n"),
              RunOutcome::kFailed);
    const std::string box = h.LastBoxText();
    // The description ends at the first empty line of the box. An empty line kept from the
    // validator's output would cut the text short here and fail the comparison.
    EXPECT_EQ(box.substr(0, box.find("\r\n\r\n")), c.description);
    EXPECT_EQ(h.Read("inc/a.PHP"), "<?php\n");
    EXPECT_TRUE(h.commit.written.empty());
    const ValidationReport& report = h.run.Get<ValidationReport>();
    ASSERT_EQ(report.files.size(), 1u);
    // The report names the file as the command file does, with the backslash, while the message
    // shows the full path.
    EXPECT_EQ(report.files[0].name, "inc\\a.PHP");
    // The copy's path must be gone from the stored output too, not just from the box.
    EXPECT_EQ(report.files[0].result.output.find("/tmp/copy"), std::string::npos);
  }
}

}  // namespace
