#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// A value of the machine-readable report (patchloom-run's JSON), as a command's report part
/// builds it without a JSON library: null, a truth value, a whole number, a text (the run's
/// bytes), a list, or fields with names.
struct ReportValue {
  enum class Kind { kNull, kBool, kNumber, kText, kList, kFields };
  using Fields = std::vector<std::pair<std::string, ReportValue>>;

  Kind kind = Kind::kNull;
  bool truth = false;
  std::int64_t number = 0;
  std::string text;
  std::vector<ReportValue> items;
  Fields fields;

  static ReportValue Null() { return {}; }
  static ReportValue Bool(bool value) {
    ReportValue v;
    v.kind = Kind::kBool;
    v.truth = value;
    return v;
  }
  static ReportValue Number(std::int64_t value) {
    ReportValue v;
    v.kind = Kind::kNumber;
    v.number = value;
    return v;
  }
  static ReportValue Text(std::string value) {
    ReportValue v;
    v.kind = Kind::kText;
    v.text = std::move(value);
    return v;
  }
  static ReportValue List(std::vector<ReportValue> values) {
    ReportValue v;
    v.kind = Kind::kList;
    v.items = std::move(values);
    return v;
  }
  static ReportValue Object(Fields values) {
    ReportValue v;
    v.kind = Kind::kFields;
    v.fields = std::move(values);
    return v;
  }
};
