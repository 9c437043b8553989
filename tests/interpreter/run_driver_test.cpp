#include <gtest/gtest.h>

#include "support/RunHarness.h"

TEST(RunDriver, SuccessReportNamesTheProcedure) {
  RunHarness h;
  const std::string cmd = h.dir.Write("main.tbt", "Proc AddLogin\r\nEnd Proc\r\n");
  EXPECT_EQ(h.Process(cmd, h.dir.str()), RunOutcome::kSuccess);
  ASSERT_EQ(h.ui.boxes.size(), 1u);
  EXPECT_EQ(h.ui.boxes[0].text, "'AddLogin' has been processed successfully.");
  EXPECT_EQ(h.ui.boxes[0].title, "Success");
  EXPECT_EQ(h.ui.boxes[0].style, 64);
}
