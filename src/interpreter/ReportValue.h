#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ReportField;

/// A value of the machine-readable report (patchloom-run's JSON), as a command's report part
/// builds it without a JSON library: null, a truth value, a whole number, a text (the run's
/// bytes), a list, or fields with names.
struct ReportValue {
  enum class Kind { kNull, kBool, kNumber, kText, kList, kFields };
  // A named field of its own type rather than a pair: a pair of a type not yet complete is
  // refused by some standard libraries inside the type's own definition.
  using Fields = std::vector<ReportField>;

  Kind kind = Kind::kNull;
  bool truth = false;
  std::int64_t number = 0;
  std::string text;
  std::vector<ReportValue> items;
  Fields fields;

  static ReportValue Null();
  static ReportValue Bool(bool value);
  static ReportValue Number(std::int64_t value);
  static ReportValue Text(std::string value);
  static ReportValue List(std::vector<ReportValue> values);
  static ReportValue Object(Fields values);
};

/// One field of an object: its name (`first`) and its value (`second`).
struct ReportField {
  ReportField(std::string name, ReportValue value)
      : first(std::move(name)), second(std::move(value)) {}
  std::string first;
  ReportValue second;
};

inline ReportValue ReportValue::Null() { return {}; }

inline ReportValue ReportValue::Bool(bool value) {
  ReportValue v;
  v.kind = Kind::kBool;
  v.truth = value;
  return v;
}

inline ReportValue ReportValue::Number(std::int64_t value) {
  ReportValue v;
  v.kind = Kind::kNumber;
  v.number = value;
  return v;
}

inline ReportValue ReportValue::Text(std::string value) {
  ReportValue v;
  v.kind = Kind::kText;
  v.text = std::move(value);
  return v;
}

inline ReportValue ReportValue::List(std::vector<ReportValue> values) {
  ReportValue v;
  v.kind = Kind::kList;
  v.items = std::move(values);
  return v;
}

inline ReportValue ReportValue::Object(Fields values) {
  ReportValue v;
  v.kind = Kind::kFields;
  v.fields = std::move(values);
  return v;
}
