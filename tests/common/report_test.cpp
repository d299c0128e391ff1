// The message and question handlers: what is installed receives the text; without a handler a
// question answers No or Cancel.
#include "common/report.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Report, HandlersReceiveTextAndRestore)
{
    std::vector<std::string> messages;
    MessageHandler previous = SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
    ReportMessage("cant open input file");
    EXPECT_EQ(messages, std::vector<std::string>{"cant open input file"});
    SetMessageHandler(previous);
    ReportMessage("not recorded");
    EXPECT_EQ(messages.size(), 1u);
}

TEST(Report, QuestionsWithoutHandlerDecline)
{
    QuestionHandler previous = SetQuestionHandler(nullptr);
    EXPECT_EQ(AskQuestion("overwrite?", QUESTION_YESNO), ANSWER_NO);
    EXPECT_EQ(AskQuestion("extract anyway?", QUESTION_YESNOCANCEL), ANSWER_CANCEL);
    SetQuestionHandler([](const std::string&, QuestionKind) { return ANSWER_YES; });
    EXPECT_EQ(AskQuestion("overwrite?", QUESTION_YESNO), ANSWER_YES);
    SetQuestionHandler(previous);
}
