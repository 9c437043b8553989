// window-stalls: the longest time the window's thread takes no events while a review of FILES
// files opens and is looked at, and how long until its first picture:
//   QT_QPA_PLATFORM=offscreen build/tools/window-stalls [FILES [KB]]
// Each file of about KB kilobytes gets a block inserted at its end, as a run's Insert does.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ReviewDlg.h"
#include "targets/InsertStatistics.h"
#include "targets/TargetFileTable.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::size_t kb = argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : 30;

  std::string old;
  for (int i = 0; old.size() < kb * 1024; ++i) {
    old += "    <li class=\"item\">line " + std::to_string(i) + " of the page</li>\r\n";
  }
  const std::string changed = old + "<!-- block -->\r\n";
  std::vector<std::string> names;
  for (int f = 0; f < count; ++f) names.push_back("pages\\page" + std::to_string(f) + ".php");
  std::vector<WrittenTargetFile> files;
  for (const std::string& name : names) {
    files.push_back(WrittenTargetFile{name, old, changed});
    files.back().parts.Get<InsertCounts>().inserted = 1;
  }

  // A tick every 5 ms: the gaps between ticks are the stalls.
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  qint64 shown = -1;
  // Looks at the review for two seconds, then closes it.
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* review = QApplication::activeModalWidget();
    if (review == nullptr) return;
    if (shown < 0) shown = clock.elapsed();
    if (clock.elapsed() - shown > 2000) review->close();
  });
  clock.start();
  ticks.start(5);
  watcher.start(10);
  const qint64 before = clock.elapsed();
  last = before;
  ShowReview(files);
  std::printf("%d files of %zu KB: shown after %lld ms; the longest stall of the window's thread "
              "%lld ms\n",
              count, old.size() / 1024, static_cast<long long>(shown - before),
              static_cast<long long>(longest));
  return 0;
}
