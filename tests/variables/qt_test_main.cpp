// The main of the variables test binaries: the settings store and the windows need a Qt
// application object, and window tests run on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef PATCHLOOM_WIDGET_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
