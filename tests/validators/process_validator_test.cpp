// The validators' programs started for real: on a private copy, without a shell, with no input
// and a time limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "validators/ProcessFileValidator.h"

namespace {

using Status = ValidationResult::Status;
using namespace std::chrono_literals;

ValidationResult ValidateOne(const std::string& command, const std::string& content = "text\n",
                             const std::string& name = "a.php",
                             std::chrono::milliseconds limit = 20s) {
  ProcessFileValidator validator;
  std::vector<ValidationResult> results =
      validator.Validate({ValidationJob{name, content, command}}, limit);
  EXPECT_EQ(results.size(), 1u);
  return results.empty() ? ValidationResult{} : results.front();
}

TEST(ProcessValidator, TellsHowTheProgramEnded) {
  const struct {
    const char* command;
    Status status;
    int exitCode;
    const char* output;
  } cases[] = {
      {"sh -c 'cat \"$0\"' %s", Status::kPassed, 0, "text\n"},
      {"sh -c 'echo bad >&2; exit 3' %s", Status::kFailed, 3, "bad\n"},
      // Standard output and error in the order written.
      {"sh -c 'echo 1; echo 2 >&2; echo 3' %s", Status::kPassed, 0, "1\n2\n3\n"},
      // Nothing to read: a validator waiting for input ends at once.
      {"sh -c 'cat; echo end' %s", Status::kPassed, 0, "end\n"},
      {"sh -c 'kill -9 $$' %s", Status::kCrashed, 0, ""},
  };
  for (const auto& c : cases) {
    const ValidationResult r = ValidateOne(c.command);
    EXPECT_EQ(r.status, c.status) << c.command;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.command;
    EXPECT_EQ(r.output, c.output) << c.command;
  }
}

TEST(ProcessValidator, AProgramThatIsNotThereOrACommandWithoutPathIsNotStarted) {
  const ValidationResult missing = ValidateOne("/nonexistent/validator -l %s");
  EXPECT_EQ(missing.status, Status::kNotStarted);
  EXPECT_NE(missing.reason, "");
  const ValidationResult unmarked = ValidateOne("php -l");
  EXPECT_EQ(unmarked.status, Status::kNotStarted);
  EXPECT_EQ(unmarked.reason, "the command has no %s for the file");
}

TEST(ProcessValidator, AProgramPastTheTimeLimitIsKilled) {
  const ValidationResult r = ValidateOne("sh -c 'echo started; exec sleep 30' %s", "", "a.php", 300ms);
  EXPECT_EQ(r.status, Status::kTimedOut);
  EXPECT_EQ(r.output, "started\n");
}

TEST(ProcessValidator, TheCopyIsPrivateNamedAsTheFileAndGoneAfterwards) {
  // The file, its own folder and the temporary folder, as the validator sees them.
  const ValidationResult r = ValidateOne(
      "sh -c 'd=$(dirname \"$0\"); stat -c %a \"$0\" \"$d\" \"$(dirname \"$d\")\"' %s");
  EXPECT_EQ(r.status, Status::kPassed) << r.output;
  EXPECT_EQ(r.output, "600\n700\n700\n");
  const ValidationResult named = ValidateOne("sh -c 'basename \"$0\"' %s", "", "index.PHP");
  EXPECT_EQ(named.output, "index.PHP\n");
  EXPECT_EQ(std::filesystem::path(named.copyPath).filename(), "index.PHP");
  EXPECT_FALSE(std::filesystem::exists(named.copyPath));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(named.copyPath).parent_path()));
}

TEST(ProcessValidator, AFileNameIsNeverReadByAShell) {
  // Each would run `touch` if a shell read the command line with the name in it.
  for (const char* name :
       {"a;touch x.php", "$(touch x).php", "`touch x`.php", "a b'\".php",
        "a&&touch x|.php"}) {
    const ValidationResult r = ValidateOne("echo %s", "", name);
    EXPECT_EQ(r.status, Status::kPassed) << name;
    EXPECT_EQ(r.output, r.copyPath + "\n") << name;
    EXPECT_EQ(std::filesystem::path(r.copyPath).filename(), name);
  }
  EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST(ProcessValidator, EachJobGetsItsOwnCopyAndResultInOrder) {
  // More jobs than run at once, two of them with the same name.
  std::vector<std::string> texts;
  std::vector<ValidationJob> jobs;
  for (int i = 0; i < 9; ++i) texts.push_back("file " + std::to_string(i) + "\n");
  for (int i = 0; i < 9; ++i) {
    jobs.push_back(ValidationJob{i < 2 ? "same.js" : "f" + std::to_string(i) + ".js", texts[i],
                                 i == 5 ? "sh -c 'exit 5' %s" : "cat %s"});
  }
  ProcessFileValidator validator;
  const std::vector<ValidationResult> results = validator.Validate(jobs, 20s);
  ASSERT_EQ(results.size(), jobs.size());
  for (int i = 0; i < 9; ++i) {
    if (i == 5) {
      EXPECT_EQ(results[i].status, Status::kFailed);
      EXPECT_EQ(results[i].exitCode, 5);
    } else {
      EXPECT_EQ(results[i].status, Status::kPassed) << i;
      EXPECT_EQ(results[i].output, texts[i]) << i;
    }
  }
  EXPECT_NE(results[0].copyPath, results[1].copyPath);
}

TEST(ProcessValidator, AFewRunAtTheSameTime) {
  // Each job leaves its mark and passes only once it sees as many marks as run at once: run one
  // after the other, the first would wait in vain.
  TempDir marks;
  const std::string command =
      "sh -c 'touch \"$1/$(basename \"$0\")\"; for i in $(seq 100); do "
      "[ $(ls \"$1\" | wc -l) -ge " + std::to_string(ProcessFileValidator::kAtOnce) +
      " ] && exit 0; sleep 0.05; done; exit 1' %s " + marks.str();
  std::vector<ValidationJob> jobs;
  for (std::size_t i = 0; i < ProcessFileValidator::kAtOnce; ++i) {
    jobs.push_back(ValidationJob{"f" + std::to_string(i) + ".js", "", command});
  }
  ProcessFileValidator validator;
  for (const ValidationResult& r : validator.Validate(jobs, 20s)) {
    EXPECT_EQ(r.status, Status::kPassed) << r.output;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As in both programs, the processes are started with an application object in place.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
