// The message and question interface of core operations: a process-wide pair of handlers that
// the program binds to its message boxes and tests bind to recorders.
#include "common/report.h"

#include <utility>

namespace {

MessageHandler& CurrentMessageHandler()
{
    static MessageHandler handler;
    return handler;
}

QuestionHandler& CurrentQuestionHandler()
{
    static QuestionHandler handler;
    return handler;
}

} // namespace

void ReportMessage(const std::string& text)
{
    if (CurrentMessageHandler())
        CurrentMessageHandler()(text);
}

AnswerKind AskQuestion(const std::string& text, QuestionKind kind)
{
    if (CurrentQuestionHandler())
        return CurrentQuestionHandler()(text, kind);
    return kind == QUESTION_YESNOCANCEL ? ANSWER_CANCEL : ANSWER_NO;
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return std::exchange(CurrentMessageHandler(), std::move(handler));
}

QuestionHandler SetQuestionHandler(QuestionHandler handler)
{
    return std::exchange(CurrentQuestionHandler(), std::move(handler));
}
