// window-memory: how much memory the window keeps after a large run. It makes FILES target files
// of about 300 KB and a command file of STATEMENTS Insert statements spread over them, runs it
// from the main window's Run button, closes the report and prints the resident set before the
// run, at its peak and after the report was closed, then the same for a second run of it:
//   QT_QPA_PLATFORM=offscreen build/tools/window-memory [FILES [STATEMENTS]]
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/MainWindow.h"
#include "app/PathPickers.h"
#include "backups/BackupStore.h"
#include "backups/DiskFolderOps.h"
#include "database/Database.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "qt/QtText.h"
#include "variables/MemorySettingsStore.h"
#include "WindowToolDoubles.h"

namespace {

// A figure of /proc/self/status in MB, such as VmRSS or VmHWM.
double StatusMb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + line.find(':') + 1) / 1024.0;
  }
  return -1;
}

// Lowers the peak figure to the present one, so that the next run's peak is its own.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const int files = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int statements = argc > 2 ? std::atoi(argv[2]) : 20000;

  QTemporaryDir dir;
  const std::string root = PathBytes(dir.path()) + "/site";
  std::system(("mkdir -p '" + root + "'").c_str());
  std::string line;
  std::string content;
  for (int i = 0; content.size() < 300 * 1024; ++i) {
    content += "    <li class=\"item\">line " + std::to_string(i) + " of the page</li>\r\n";
  }
  const auto writeTargets = [&] {
    for (int f = 0; f < files; ++f) Write(root + "/page" + std::to_string(f) + ".php", content);
  };
  // A command file holds at most 32767 lines: the statements go into included parts.
  constexpr int kStatementsPerPart = 10000;
  std::ostringstream cmd;
  cmd << "Proc Memory\r\n";
  for (int first = 0; first < statements; first += kStatementsPerPart) {
    std::ostringstream part;
    for (int s = first; s < std::min(statements, first + kStatementsPerPart); ++s) {
      part << "Insert(Above, EOF, \"page" << s % files << ".php\", \"END\")\r\n"
           << "<!-- block " << s << " -->\r\nEND\r\n";
    }
    const std::string name = "part" + std::to_string(first / kStatementsPerPart) + ".tbt";
    Write(PathBytes(dir.path()) + "/" + name, part.str());
    cmd << "% include \"" << name << "\"\r\n";
  }
  cmd << "End Proc\r\n";
  const std::string cmdFile = PathBytes(dir.path()) + "/memory.tbt";
  Write(cmdFile, cmd.str());

  MemorySettingsStore settings;
  NoDb db;
  NoPickers pickers;
  const BackupStore backups(PathBytes(dir.path()) + "/backups");
  DiskFileSystem fs;
  DiskFolderOps folders;
  MainWindow window(MainStartup{cmdFile, "", 1, 20},
                    MainServices{settings, db, pickers, backups, fs, folders});
  window.findChild<QLineEdit*>(QStringLiteral("tb_RootPath"))->setText(ToQt(root));
  window.show();
  app.processEvents();

  std::printf("%d files of %zu KB, %d Insert statements\n", files, content.size() / 1024,
              statements);
  for (int run = 1; run <= 2; ++run) {
    writeTargets();  // as before the first run, so that no block is found already
    const double before = StatusMb("VmRSS");
    ResetPeak();
    // The report closes as soon as it is shown.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        std::printf("report: %s\n", qPrintable(box->text()));
        box->close();
      } else if (modal) {
        std::printf("unexpected window %s\n", qPrintable(modal->objectName()));
        std::exit(1);
      }
    });
    closer.start(50);
    window.findChild<QPushButton*>(QStringLiteral("btnRunCmdFile"))->click();
    closer.stop();
    app.processEvents();
    std::printf("run %d: resident %.1f MB before, %.1f MB at the peak, %.1f MB after the report\n",
                run, before, StatusMb("VmHWM"), StatusMb("VmRSS"));
  }
  return 0;
}
