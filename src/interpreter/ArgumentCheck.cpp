/*
 * Compares a statement's arguments with the count and kinds in its command's table row, raising
 * for a wrong count before looking at any kind.
 */
#include "interpreter/CommandTable.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"

namespace {

// Whether a token may stand where an argument of this kind is asked for; the message when not.
struct KindRule {
  ArgKind kind;
  bool (*accepts)(TokenKind token);
  const char* message;
};

constexpr KindRule kKindRules[] = {
    {ArgKind::kAny, [](TokenKind) { return true; }, ""},
    {ArgKind::kString, [](TokenKind t) { return t == tkString; }, "String Expected"},
    {ArgKind::kStringOrPlaceholder,
     [](TokenKind t) { return t == tkString || t == tkPlaceholder; }, "Variable/String Expected"},
};

const KindRule& RuleOf(ArgKind kind) {
  for (const KindRule& rule : kKindRules) {
    if (rule.kind == kind) return rule;
  }
  // A kind with no row here gets the kAny rule, which accepts every token, so that row must stay
  // first.
  return kKindRules[0];
}

}  // namespace

// The statement must have its command set: the pointer is dereferenced untested.
void CheckArguments(const Statement& stmt) {
  const CommandDef& row = *stmt.command;
  const std::string name(row.name);
  if (stmt.ArgCount() != row.args.count) RaiseWrongArgCount(name);
  for (std::size_t n = 1; n <= row.args.count; ++n) {
    // Arguments count from 1, kinds from 0: argument 2 is held against kinds[1] and reported as 2.
    const KindRule& rule = RuleOf(row.args.kinds[n - 1]);
    if (!rule.accepts(stmt.Arg(n).kind)) {
      RaiseInvalidArg(name, static_cast<std::int16_t>(n), rule.message);
    }
  }
}
