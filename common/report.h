// How core operations speak to the user: one message per failure, and the few questions an
// operation must ask. Programs bind these to their message boxes; tests bind a recorder.
#pragma once

#include <functional>
#include <string>

// QUESTION_YESNO_DEFAULT_NO: No is the default button, for a question whose Yes destroys data.
enum QuestionKind { QUESTION_YESNO, QUESTION_YESNOCANCEL, QUESTION_YESNO_DEFAULT_NO };
enum AnswerKind { ANSWER_OK, ANSWER_YES, ANSWER_NO, ANSWER_CANCEL };

using MessageHandler = std::function<void(const std::string& text)>;
using QuestionHandler = std::function<AnswerKind(const std::string& text, QuestionKind kind)>;

// Shows text in the program's message box (OK button, exclamation icon).
void ReportMessage(const std::string& text);
// Asks a question (question-mark icon). Without a handler the answer is No (or Cancel).
AnswerKind AskQuestion(const std::string& text, QuestionKind kind);

// Installs the handlers; each returns the previous one so a scope can restore it.
MessageHandler SetMessageHandler(MessageHandler handler);
QuestionHandler SetQuestionHandler(QuestionHandler handler);
