#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

/// A question a command asks the user, such as a dialog's: the command's folder derives it from
/// QuestionWith<Answer>, with the inputs the front end shows as members, and asks it through
/// AskUser (UserInteraction.h). The interpreter knows no question but this base.
class Question {
 public:
  virtual ~Question() = default;

  /// What is asked, as the failure names it when no front end answers: "the NAME window".
  virtual std::string_view What() const = 0;
};

/// A question whose answer is of type Answer; the handler that answers it sets `answer`.
template <typename Answer>
class QuestionWith : public Question {
 public:
  using AnswerType = Answer;
  std::optional<Answer> answer;
};

/// The front end's answerers, one for each type of question it knows. A question of a type
/// without one stays unanswered, and the run fails on it.
class QuestionHandlers {
 public:
  /// Answers every question of type Q with handler(q), a Q::AnswerType; the handler may change
  /// what the question's members refer to (a variable list, for instance).
  template <typename Q, typename Handler>
  void On(Handler handler) {
    handlers_[std::type_index(typeid(Q))] = [handler = std::move(handler)](Question& question) {
      Q& typed = static_cast<Q&>(question);
      typed.answer = handler(std::as_const(typed));
    };
  }

  /// Answers every question of the type with handler(question), which sets its answer: for a
  /// front end that learns of the type from a declaration rather than by name.
  void On(const std::type_info& type, std::function<void(Question&)> handler) {
    handlers_[std::type_index(type)] = std::move(handler);
  }

  /// Whether a handler for the question's type is registered.
  bool Knows(const Question& question) const {
    return handlers_.count(std::type_index(typeid(question))) != 0;
  }

  /// Hands the question to the handler of its type; false when there is none.
  bool Answer(Question& question) const {
    const auto it = handlers_.find(std::type_index(typeid(question)));
    if (it == handlers_.end()) return false;
    it->second(question);
    return true;
  }

 private:
  std::unordered_map<std::type_index, std::function<void(Question&)>> handlers_;
};
