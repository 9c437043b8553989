/*
 * Gives the database tests their tools: short-lived QtSql connections that prepare or inspect a
 * database, and a connector whose connections write what they are asked into a shared DbLog. The
 * SQLite and ODBC helpers go through WithConnection, which opens a connection under a fresh name,
 * hands it to a callback and removes it. RecordingConnector wraps an optional real connector, so a
 * test can watch calls without a database or while one does the work.
 * ExpectDryRunRefusesEveryChange ties in the connector of the command line program and tries to
 * write behind its back.
 */
#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <algorithm>
#include <stdexcept>

#include "app/cli/CliDatabase.h"
#include "qt/QtText.h"

namespace {

// Runs `body` on a QtSql connection of its own through the driver, removed afterwards.
template <typename Body>
void WithConnection(const QString& driver, const std::string& databaseName, Body body) {
  static int counter = 0;
  const QString name = QStringLiteral("test-db-%1").arg(++counter);
  {
    // The inner block ends the life of `db` before removeDatabase runs: Qt warns, and leaves
    // queries unusable, when a connection is removed while a QSqlDatabase still refers to it.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    db.setDatabaseName(ToQt(databaseName));
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    body(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

template <typename Body>
void WithSqlite(const std::string& path, Body body) {
  WithConnection(QStringLiteral("QSQLITE"), path, body);
}

// Notes each call in the shared log first and then forwards it, so a call that throws further in
// is still on record. Without an inner connection the calls end here.
class RecordingConnection : public DbConnection {
 public:
  RecordingConnection(std::shared_ptr<DbLog> log, std::unique_ptr<DbConnection> inner,
                      const std::function<void(const std::string&)>& failExecute)
      : log_(std::move(log)), inner_(std::move(inner)), failExecute_(failExecute) {
    ++log_->created;
    // The new connection is counted before the maximum is taken: a second one created while the
    // first lives makes live 2 and maxLive 2, while one after another keeps maxLive at 1.
    log_->maxLive = std::max(log_->maxLive, ++log_->live);
  }
  ~RecordingConnection() override { --log_->live; }

  void SetMode(int mode) override {
    log_->modes.push_back(mode);
    if (inner_) inner_->SetMode(mode);
  }
  void Open(const std::string& connStr, const std::string& user,
            const std::string& password) override {
    log_->opened.push_back(connStr);
    if (inner_) inner_->Open(connStr, user, password);
  }
  void Execute(const std::string& sql) override {
    log_->executed.push_back(sql);
    // A hook that throws keeps the statement from the inner connection, though `executed` already
    // holds it.
    if (failExecute_) failExecute_(sql);
    if (inner_) inner_->Execute(sql);
  }
  std::optional<DbColumn> FindColumn(const std::string& table,
                                     const std::string& column) override {
    log_->lookedUp.push_back(table + "." + column);
    // With nothing behind it, the connection reports every column as absent.
    return inner_ ? inner_->FindColumn(table, column) : std::nullopt;
  }

 private:
  std::shared_ptr<DbLog> log_;
  std::unique_ptr<DbConnection> inner_;
  std::function<void(const std::string&)> failExecute_;
};

}  // namespace

void MakeSqliteFile(const std::string& path, const std::vector<std::string>& statements) {
  WithSqlite(path, [&](QSqlDatabase& db) {
    // No transaction is opened, so the statements before a failing one stay in effect.
    for (const std::string& sql : statements) {
      QSqlQuery query(db);
      if (!query.exec(ToQt(sql))) {
        throw std::runtime_error(sql + ": " + query.lastError().text().toStdString());
      }
    }
  });
}

std::vector<std::string> SqliteColumns(const std::string& path, const std::string& table) {
  std::vector<std::string> columns;
  WithSqlite(path, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(ToQt(table)))) {
      throw std::runtime_error("PRAGMA table_info failed");
    }
    while (query.next()) {
      // In a table_info row, value 1 is the name, 2 the declared type and 3 the NOT NULL flag.
      std::string column = query.value(1).toString().toStdString() + " " +
                           query.value(2).toString().toStdString();
      if (query.value(3).toInt() != 0) column += " NOT NULL";
      columns.push_back(column);
    }
  });
  return columns;
}

std::vector<std::string> ExecOdbc(const std::string& connStr,
                                  const std::vector<std::string>& statements) {
  std::vector<std::string> rows;
  WithConnection(QStringLiteral("QODBC"), connStr, [&](QSqlDatabase& db) {
    for (const std::string& sql : statements) {
      QSqlQuery query(db);
      if (!query.exec(ToQt(sql))) {
        throw std::runtime_error(sql + ": " + query.lastError().text().toStdString());
      }
      // Cleared for each statement, so a last statement without rows gives an empty result even
      // after a SELECT.
      rows.clear();
      while (query.next()) {
        std::string row;
        for (int i = 0; i < query.record().count(); ++i) {
          row += (i ? "|" : "") + query.value(i).toString().toStdString();
        }
        rows.push_back(row);
      }
    }
  });
  return rows;
}

std::vector<std::string> ExecThroughEveryOpenConnection(const std::string& sql) {
  std::vector<std::string> outcomes;
  for (const QString& name : QSqlDatabase::connectionNames()) {
    // `false` keeps QtSql from opening a closed connection just because it is looked up.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen()) continue;
    QSqlQuery query(db);
    outcomes.push_back(query.exec(ToQt(sql)) ? "" : FromQt(query.lastError().text()));
  }
  return outcomes;
}

void ExpectDryRunRefusesEveryChange(const std::string& connStr, const std::string& table,
                                    const std::string& refusal) {
  CliOptions options;
  options.dryRun = true;
  const std::unique_ptr<DbConnection> connection =
      MakeCliDbConnector(options, nullptr)->CreateConnection();
  // Asks for write access on purpose: the refusal must come from the dry run, not from a modest
  // mode.
  connection->SetMode(kDbModeReadWrite);
  connection->Open(connStr, "", "");
  // The last text is spelled as std::string because the elements of the braced list must share one
  // type for the loop to compile.
  for (const std::string& sql : {"ALTER TABLE " + table + " ADD login varchar(50) NULL",
                                 "INSERT INTO " + table + " VALUES (1)",
                                 std::string("CREATE TABLE other_table (x integer)")}) {
    const std::vector<std::string> outcomes = ExecThroughEveryOpenConnection(sql);
    // Exactly one outcome shows that the connection under test is the one being tried. ASSERT also
    // leaves the function before outcomes[0] is read from an empty list.
    ASSERT_EQ(outcomes.size(), 1u) << sql;
    EXPECT_NE(outcomes[0].find(refusal), std::string::npos) << sql << ": " << outcomes[0];
  }
}

std::unique_ptr<DbConnection> RecordingConnector::CreateConnection() {
  // Each connection gets its own copy of failExecute, so the hook must be set before the
  // connection is created.
  return std::make_unique<RecordingConnection>(
      log_, inner_ ? inner_->CreateConnection() : nullptr, failExecute);
}
